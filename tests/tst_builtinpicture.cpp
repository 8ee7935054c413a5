/*
 * Checks the picture that drawBuiltInPicture paints, pixel by pixel, and that the copy stored in
 * the program equals it. From left to right it holds four framed colour scales, a colour wheel
 * and, beyond a white column, a gradient field. initTestCase draws the picture once into
 * m_picture, which the pixel tests share and only read, so it has to run first; QTest sees to that
 * by its name. Tables name single pixels, and loops cover what has to hold over whole rows, such
 * as uniform bands and blended seams.
 */
#include "builtinpicture.h"
#include "colorvalue.h"
#include "scalepicture.h"
#include "seethrough.h"

#include <QImage>
#include <QResource>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace {

// A ColorValue packs red + 256 * green + 65536 * blue, so white is 2^24 - 1.
constexpr ColorValue White = 16777215;
constexpr ColorValue Black = 0;

// Takes the two limits in either order and counts both as inside, so one check serves channels
// that rise and channels that fall.
bool isBetween(int value, int a, int b)
{
    return value >= std::min(a, b) && value <= std::max(a, b);
}

// The tolerance holds for each channel by itself, not for their sum.
bool channelsWithin(ColorValue actual, int red, int green, int blue, int tolerance)
{
    return std::abs(redOf(actual) - red) <= tolerance
        && std::abs(greenOf(actual) - green) <= tolerance
        && std::abs(blueOf(actual) - blue) <= tolerance;
}

// Failure text for QVERIFY2, which prints no values of its own: the packed number and its three
// channels, for example 78846 (254, 51, 1).
QByteArray describe(ColorValue value)
{
    return QByteArray::number(value) + " (" + QByteArray::number(redOf(value)) + ", "
        + QByteArray::number(greenOf(value)) + ", " + QByteArray::number(blueOf(value)) + ")";
}

} // namespace

class tst_BuiltInPicture : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this slot once before the others and runs the rest in the order they are
    // declared here, whatever the order of their definitions below.
    void initTestCase();
    void storedPictureIsTheDrawnOne();

    void size();
    void pointReads_data();
    void pointReads();
    void whitePixels_data();
    void whitePixels();
    void frameBorders_data();
    void frameBorders();

    void eighteenBands_data();
    void eighteenBands();
    void eighteenSampleRun();
    void yellowPairHasNoSeam();
    void seams_data();
    void seams();
    void eighteenBandBodiesAreUniform();

    void rampScales_data();
    void rampScales();
    void rampRowsAreUniform_data();
    void rampRowsAreUniform();

    void wheelRim_data();
    void wheelRim();
    void wheelFade_data();
    void wheelFade();
    void wheelEdgeIsSoft();

    void gradientFieldLiesBeyondWhiteColumn();

    void drawBenchmark();

private:
    // One object serves the whole run, so a test that changed this picture would affect those
    // after it.
    ScalePicture m_picture;
};

void tst_BuiltInPicture::initTestCase()
{
    m_picture = ScalePicture(drawBuiltInPicture());
}

// Draws afresh, as the format can be read from the QImage; the size is then checked on m_picture
// too, so that the wrapper is known to pass it on.
void tst_BuiltInPicture::size()
{
    const QImage image = drawBuiltInPicture();
    QCOMPARE(image.width(), 991);
    QCOMPARE(image.height(), 289);
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(m_picture.width(), 991);
    QCOMPARE(m_picture.height(), 289);
}

void tst_BuiltInPicture::pointReads_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<ColorValue>("expected");

    // 254 + 51 * 256 + 1 * 65536 = 78846.
    QTest::newRow("first band at its sampling row") << 33 << 8 << 78846;
    QTest::newRow("below the picture") << 33 << 300 << -1;
    // Rows run from 0 to 288 and columns from 0 to 990, so 289 and 991 are the first positions
    // outside. A position outside reads as -1, which no colour can equal, as colours run from 0 to
    // 16777215.
    QTest::newRow("just below the last row") << 33 << 289 << -1;
    QTest::newRow("left of the picture") << -1 << 8 << -1;
    QTest::newRow("just right of the last column") << 991 << 8 << -1;
    QTest::newRow("bottom-left corner") << 0 << 288 << 16777215;
}

void tst_BuiltInPicture::pointReads()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(ColorValue, expected);

    QCOMPARE(m_picture.pixel(x, y), expected);
}

void tst_BuiltInPicture::whitePixels_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");

    // The scales' frames take up columns 7 to 59, 67 to 119, 127 to 179 and 188 to 240. The rows
    // below probe the white between them, partly right beside a border, where a frame shifted by
    // one column would show.
    QTest::newRow("left margin, top") << 0 << 0;
    QTest::newRow("left margin, middle") << 3 << 144;
    QTest::newRow("left margin, last column") << 6 << 200;
    QTest::newRow("gap after 18-color, middle") << 63 << 144;
    QTest::newRow("gap after 18-color, first column") << 60 << 8;
    QTest::newRow("gap after 18-color, last row") << 63 << 288;
    QTest::newRow("gap after 72-color, middle") << 123 << 144;
    QTest::newRow("gap after 72-color, last row") << 123 << 288;
    QTest::newRow("gap after 25-color, middle") << 184 << 144;
    QTest::newRow("gap after 25-color, last column") << 187 << 50;
    QTest::newRow("gap before the wheel") << 243 << 144;
    QTest::newRow("gap before the wheel, last row") << 243 << 288;
    // The disc spans 390 - 143.5 = 246.5 to 390 + 143.5 = 533.5, so columns 246 and 534 are the
    // nearest ones it leaves white.
    QTest::newRow("beside the wheel's left edge") << 246 << 144;
    QTest::newRow("beside the wheel's right edge") << 534 << 144;
    QTest::newRow("above the wheel") << 390 << 0;
    QTest::newRow("gap after the wheel") << 540 << 144;
    QTest::newRow("gap after the wheel, last row") << 540 << 288;
    QTest::newRow("column before the field, top") << 545 << 0;
    QTest::newRow("column before the field, middle") << 545 << 144;
    QTest::newRow("column before the field, last row") << 545 << 288;
}

void tst_BuiltInPicture::whitePixels()
{
    QFETCH(int, x);
    QFETCH(int, y);

    QCOMPARE(m_picture.pixel(x, y), White);
}

void tst_BuiltInPicture::frameBorders_data()
{
    QTest::addColumn<int>("leftBorder");
    QTest::addColumn<int>("rightBorder");
    QTest::addColumn<int>("middle");

    // Each frame is 53 columns wide, borders included, which leaves 51 inner columns; the middle
    // is the left border + 26.
    QTest::newRow("18-color") << 7 << 59 << 33;
    QTest::newRow("72-color") << 67 << 119 << 93;
    QTest::newRow("25-color") << 127 << 179 << 153;
    QTest::newRow("100-color") << 188 << 240 << 214;
}

void tst_BuiltInPicture::frameBorders()
{
    QFETCH(int, leftBorder);
    QFETCH(int, rightBorder);
    QFETCH(int, middle);

    // The side borders are read in the corners, right beside them and half way down, so a gap
    // where two borders meet would be found.
    for (const int y : {0, 1, 144, 287, 288}) {
        QCOMPARE(m_picture.pixel(leftBorder, y), Black);
        QCOMPARE(m_picture.pixel(rightBorder, y), Black);
    }
    // The corners were read above; these columns cover the top and bottom borders between them.
    for (const int x : {leftBorder + 1, middle, rightBorder - 1}) {
        QCOMPARE(m_picture.pixel(x, 0), Black);
        QCOMPARE(m_picture.pixel(x, 288), Black);
    }

    // The border is one pixel wide: the inner area starts right next to it.
    for (const int y : {1, 144, 287}) {
        QVERIFY(m_picture.pixel(leftBorder + 1, y) != Black);
        QVERIFY(m_picture.pixel(rightBorder - 1, y) != Black);
        QVERIFY(m_picture.pixel(middle, y) != Black);
    }
    // The same for the top and bottom borders: rows 1 and 287 already belong to the colours.
    for (const int x : {leftBorder + 1, middle, rightBorder - 1}) {
        QVERIFY(m_picture.pixel(x, 1) != Black);
        QVERIFY(m_picture.pixel(x, 287) != Black);
    }
    // Outside the frame the white begins at once, so the border is not two pixels wide in that
    // direction either.
    QCOMPARE(m_picture.pixel(leftBorder - 1, 144), White);
    QCOMPARE(m_picture.pixel(rightBorder + 1, 144), White);
}

void tst_BuiltInPicture::eighteenBands_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<ColorValue>("expected");

    // Sampling rows are 8 + 16 * band, from 8 to 280. Bands 8 and 9 share one yellow, so 18 bands
    // show 17 different colours.
    QTest::newRow("band 0 (254,51,1)") << 8 << 78846;
    QTest::newRow("band 1 (254,77,0)") << 24 << 19966;
    QTest::newRow("band 2 (254,104,0)") << 40 << 26878;
    QTest::newRow("band 3 (254,131,0)") << 56 << 33790;
    QTest::newRow("band 4 (254,157,0)") << 72 << 40446;
    QTest::newRow("band 5 (254,184,0)") << 88 << 47358;
    QTest::newRow("band 6 (254,211,0)") << 104 << 54270;
    QTest::newRow("band 7 (254,237,0)") << 120 << 60926;
    QTest::newRow("band 8 (254,254,0)") << 136 << 65278;
    QTest::newRow("band 9 (254,254,0)") << 152 << 65278;
    QTest::newRow("band 10 (237,250,8)") << 168 << 588525;
    QTest::newRow("band 11 (210,244,22)") << 184 << 1504466;
    QTest::newRow("band 12 (184,237,35)") << 200 << 2354616;
    QTest::newRow("band 13 (157,230,48)") << 216 << 3204765;
    QTest::newRow("band 14 (130,223,61)") << 232 << 4054914;
    QTest::newRow("band 15 (104,217,75)") << 248 << 4970856;
    QTest::newRow("band 16 (77,210,88)") << 264 << 5821005;
    QTest::newRow("band 17 (51,204,102)") << 280 << 6736947;
}

void tst_BuiltInPicture::eighteenBands()
{
    QFETCH(int, row);
    QFETCH(ColorValue, expected);

    QCOMPARE(m_picture.pixel(33, row), expected);
    // The sampling row lies in the band's uniform part, so the whole inner width agrees.
    QCOMPARE(m_picture.pixel(8, row), expected);
    // Columns 8 and 58 are the first and last inside the frame.
    QCOMPARE(m_picture.pixel(58, row), expected);
}

void tst_BuiltInPicture::eighteenSampleRun()
{
    // The last band runs on to the bottom border, one row longer than the others.
    QCOMPARE(m_picture.pixel(33, 273), 6736947);
    QCOMPARE(m_picture.pixel(33, 287), 6736947);
    QCOMPARE(m_picture.pixel(58, 287), 6736947);
    // The first band starts right under the top border, with no blend before it.
    QCOMPARE(m_picture.pixel(33, 1), 78846);
    QCOMPARE(m_picture.pixel(58, 1), 78846);
}

void tst_BuiltInPicture::yellowPairHasNoSeam()
{
    // The yellow starts halfway along row 128 (end of the seam from band 7) and lasts until
    // halfway along row 159 (start of the seam into band 10), with no seam between 8 and 9.
    const ColorValue yellow = colorValue(254, 254, 0);
    for (const int x : {38, 58}) {
        QCOMPARE(m_picture.pixel(x, 128), yellow);
    }
    // A seam between bands 8 and 9 would begin in row 143, inside this range, and show up as a
    // change of colour.
    for (int row = 129; row <= 158; ++row) {
        for (const int x : {8, 33, 37, 38, 58}) {
            QCOMPARE(m_picture.pixel(x, row), yellow);
        }
    }
    for (const int x : {8, 33, 37}) {
        QCOMPARE(m_picture.pixel(x, 159), yellow);
    }
    // Column 48 lies past column 37, where the yellow of this row ends, so the blend has begun
    // here.
    QVERIFY(m_picture.pixel(48, 159) != yellow);
}

void tst_BuiltInPicture::seams_data()
{
    QTest::addColumn<int>("seamRow");
    QTest::addColumn<ColorValue>("before");
    QTest::addColumn<ColorValue>("after");

    // Seam rows are 15 + 16 * band, counted by the band above. Row 143 is missing because bands 8
    // and 9 have the same colour and nothing to blend.
    QTest::newRow("0 into 1") << 15 << 78846 << 19966;
    QTest::newRow("1 into 2") << 31 << 19966 << 26878;
    QTest::newRow("2 into 3") << 47 << 26878 << 33790;
    QTest::newRow("3 into 4") << 63 << 33790 << 40446;
    QTest::newRow("4 into 5") << 79 << 40446 << 47358;
    QTest::newRow("5 into 6") << 95 << 47358 << 54270;
    QTest::newRow("6 into 7") << 111 << 54270 << 60926;
    QTest::newRow("7 into 8") << 127 << 60926 << 65278;
    QTest::newRow("9 into 10") << 159 << 65278 << 588525;
    QTest::newRow("10 into 11") << 175 << 588525 << 1504466;
    QTest::newRow("11 into 12") << 191 << 1504466 << 2354616;
    QTest::newRow("12 into 13") << 207 << 2354616 << 3204765;
    QTest::newRow("13 into 14") << 223 << 3204765 << 4054914;
    QTest::newRow("14 into 15") << 239 << 4054914 << 4970856;
    QTest::newRow("15 into 16") << 255 << 4970856 << 5821005;
    QTest::newRow("16 into 17") << 271 << 5821005 << 6736947;
}

void tst_BuiltInPicture::seams()
{
    QFETCH(int, seamRow);
    QFETCH(ColorValue, before);
    QFETCH(ColorValue, after);

    // The blend starts at column 38 of the seam row and ends at column 37 of the next one.
    QCOMPARE(m_picture.pixel(58, seamRow - 1), before);
    // Left of column 38 the seam row still shows the upper band.
    QCOMPARE(m_picture.pixel(8, seamRow), before);
    QCOMPARE(m_picture.pixel(33, seamRow), before);
    QCOMPARE(m_picture.pixel(37, seamRow), before);
    // From column 38 on, the row after the seam row already shows the lower band, so the blend
    // covers parts of two rows.
    QCOMPARE(m_picture.pixel(38, seamRow + 1), after);
    QCOMPARE(m_picture.pixel(58, seamRow + 1), after);
    QCOMPARE(m_picture.pixel(8, seamRow + 2), after);
    QCOMPARE(m_picture.pixel(33, seamRow + 2), after);

    // This pixel is number 46 of the blend, counted from 0, close to its end but not there yet.
    const ColorValue blended = m_picture.pixel(33, seamRow + 1);
    QVERIFY2(blended != before && blended != after, describe(blended));
    // Checked channel by channel, because comparing the packed numbers would let blue outweigh the
    // other two.
    QVERIFY2(isBetween(redOf(blended), redOf(before), redOf(after))
                 && isBetween(greenOf(blended), greenOf(before), greenOf(after))
                 && isBetween(blueOf(blended), blueOf(before), blueOf(after)),
             describe(blended));

    // In reading order the 51 blend pixels move steadily from one colour to the other.
    ColorValue previous = before;
    for (int i = 0; i < 51; ++i) {
        // The blend wraps round like text in lines of 51 columns. Pixel 0 has offset 30, column 38
        // of the seam row; pixel 20 is column 58; pixel 21 has offset 51, column 8 of the next
        // row; pixel 50 has offset 80, column 37.
        const int offset = 30 + i;
        const ColorValue current = m_picture.pixel(8 + offset % 51, seamRow + offset / 51);
        const QByteArray where = "blend pixel " + QByteArray::number(i) + ": " + describe(current);
        // The limits close in from the previous pixel to the final colour, so a step back or past
        // the end fails, while standing still is allowed. A channel that is equal in both bands
        // may not move at all.
        QVERIFY2(isBetween(redOf(current), redOf(previous), redOf(after))
                     && isBetween(greenOf(current), greenOf(previous), greenOf(after))
                     && isBetween(blueOf(current), blueOf(previous), blueOf(after)),
                 where);
        // Narrows the range for the next pixel; with before kept as the limit, a blend that wavers
        // would pass.
        previous = current;
    }
    // Part way through, the blend is away from both ends.
    QVERIFY(m_picture.pixel(8, seamRow + 1) != before);
    // This is pixel 21 of the 51, the first after the wrap.
    QVERIFY(m_picture.pixel(8, seamRow + 1) != after);
}

void tst_BuiltInPicture::eighteenBandBodiesAreUniform()
{
    for (int band = 0; band < 18; ++band) {
        // Rows 15 + 16 * band and 16 + 16 * band are left out, since the seams run through them.
        // Each row is compared with its own first pixel, so this proves evenness across the frame;
        // the colours themselves come from the other tests.
        for (int row = 1 + 16 * band; row <= 14 + 16 * band; ++row) {
            const ColorValue first = m_picture.pixel(8, row);
            for (int x = 9; x <= 58; ++x) {
                QCOMPARE(m_picture.pixel(x, row), first);
            }
        }
    }
}

void tst_BuiltInPicture::rampScales_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<ColorValue>("expected");

    // 72 colours: 33 warm bands of 4 rows, a pure yellow block, 33 cool bands of 4 rows.
    QTest::newRow("72 first band, top") << 93 << 1 << colorValue(254, 51, 1);
    QTest::newRow("72 first band, bottom") << 93 << 4 << colorValue(254, 51, 1);
    // Green climbs from 51 to 254 in 32 steps of 6.34, so the second band has 57 and the last but
    // one 248.
    QTest::newRow("72 second band") << 93 << 5 << colorValue(254, 57, 0);
    QTest::newRow("72 next-to-last warm band") << 93 << 128 << colorValue(254, 248, 0);
    QTest::newRow("72 last warm band, top") << 93 << 129 << colorValue(254, 254, 0);
    QTest::newRow("72 last warm band, bottom") << 93 << 132 << colorValue(254, 254, 0);
    // The block has 255 in red and green, one more than the bands on both sides, so its edges can
    // be told apart by value.
    QTest::newRow("72 yellow, top") << 93 << 133 << colorValue(255, 255, 0);
    QTest::newRow("72 yellow, bottom") << 93 << 155 << colorValue(255, 255, 0);
    QTest::newRow("72 first cool band, top") << 93 << 156 << colorValue(254, 254, 0);
    QTest::newRow("72 first cool band, bottom") << 93 << 159 << colorValue(254, 254, 0);
    QTest::newRow("72 second cool band") << 93 << 160 << colorValue(248, 252, 3);
    QTest::newRow("72 last cool band, top") << 93 << 284 << colorValue(51, 204, 102);
    QTest::newRow("72 last cool band, bottom") << 93 << 287 << colorValue(51, 204, 102);

    // 25 colours: 25 warm bands over rows 1-143, 20 pale bands over rows 144-258, then white.
    QTest::newRow("25 first band, top") << 153 << 1 << colorValue(254, 51, 1);
    QTest::newRow("25 first band, bottom") << 153 << 5 << colorValue(254, 51, 1);
    QTest::newRow("25 second band") << 153 << 6 << colorValue(254, 59, 0);
    QTest::newRow("25 next-to-last warm band") << 153 << 137 << colorValue(254, 242, 0);
    QTest::newRow("25 last warm band, top") << 153 << 138 << colorValue(254, 250, 0);
    QTest::newRow("25 last warm band, bottom") << 153 << 143 << colorValue(254, 250, 0);
    // The pale bands follow the same rule with 115 rows over 20 bands: the last starts at 144 +
    // 109 = 253.
    QTest::newRow("25 first pale band, top") << 153 << 144 << colorValue(254, 254, 6);
    QTest::newRow("25 first pale band, bottom") << 153 << 148 << colorValue(254, 254, 6);
    QTest::newRow("25 second pale band") << 153 << 149 << colorValue(254, 254, 19);
    QTest::newRow("25 next-to-last pale band") << 153 << 252 << colorValue(255, 255, 239);
    QTest::newRow("25 last pale band, top") << 153 << 253 << colorValue(255, 255, 252);
    QTest::newRow("25 last pale band, bottom") << 153 << 258 << colorValue(255, 255, 252);
    QTest::newRow("25 white, top") << 153 << 259 << colorValue(255, 255, 255);
    QTest::newRow("25 white, bottom") << 153 << 287 << colorValue(255, 255, 255);

    // 100 colours: 26, 24 and 40 bands over rows 1-75, 76-143 and 144-258, then white.
    QTest::newRow("100 first band, top") << 214 << 1 << colorValue(51, 153, 102);
    QTest::newRow("100 first band, bottom") << 214 << 2 << colorValue(51, 153, 102);
    QTest::newRow("100 second band") << 214 << 3 << colorValue(51, 155, 102);
    QTest::newRow("100 next-to-last of first section") << 214 << 72 << colorValue(50, 202, 102);
    QTest::newRow("100 end of first section, top") << 214 << 73 << colorValue(50, 204, 102);
    QTest::newRow("100 end of first section, bottom") << 214 << 75 << colorValue(50, 204, 102);
    // Each section counts its bands from its own first row: 76 + 68 * 23 / 24, fraction dropped,
    // puts the last band of this one at 141.
    QTest::newRow("100 start of second section, top") << 214 << 76 << colorValue(48, 206, 104);
    QTest::newRow("100 start of second section, bottom") << 214 << 77 << colorValue(48, 206, 104);
    QTest::newRow("100 second band of second section") << 214 << 78 << colorValue(46, 208, 106);
    QTest::newRow("100 next-to-last of second section") << 214 << 140 << colorValue(3, 251, 149);
    QTest::newRow("100 end of second section, top") << 214 << 141 << colorValue(1, 253, 151);
    QTest::newRow("100 end of second section, bottom") << 214 << 143 << colorValue(1, 253, 151);
    QTest::newRow("100 start of third section, top") << 214 << 144 << colorValue(3, 255, 154);
    QTest::newRow("100 start of third section, bottom") << 214 << 145 << colorValue(3, 255, 154);
    QTest::newRow("100 second band of third section") << 214 << 146 << colorValue(9, 255, 157);
    QTest::newRow("100 next-to-last of third section") << 214 << 255 << colorValue(247, 255, 251);
    QTest::newRow("100 end of third section, top") << 214 << 256 << colorValue(253, 255, 254);
    QTest::newRow("100 end of third section, bottom") << 214 << 258 << colorValue(253, 255, 254);
    QTest::newRow("100 white, top") << 214 << 259 << colorValue(255, 255, 255);
    QTest::newRow("100 white, bottom") << 214 << 287 << colorValue(255, 255, 255);
}

void tst_BuiltInPicture::rampScales()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(ColorValue, expected);

    QCOMPARE(m_picture.pixel(x, y), expected);
}

void tst_BuiltInPicture::rampRowsAreUniform_data()
{
    QTest::addColumn<int>("firstInner");
    QTest::addColumn<int>("lastInner");

    // Unlike the 18-color scale, these three change colour at row edges, with no blend running
    // along a row.
    QTest::newRow("72-color") << 68 << 118;
    QTest::newRow("25-color") << 128 << 178;
    QTest::newRow("100-color") << 189 << 239;
}

void tst_BuiltInPicture::rampRowsAreUniform()
{
    QFETCH(int, firstInner);
    QFETCH(int, lastInner);

    // Takes in the whole inner height, the plain yellow or white blocks included, with no rows
    // left out for seams.
    for (int row = 1; row <= 287; ++row) {
        const ColorValue first = m_picture.pixel(firstInner, row);
        for (int x = firstInner + 1; x <= lastInner; ++x) {
            QCOMPARE(m_picture.pixel(x, row), first);
        }
    }
}

void tst_BuiltInPicture::wheelRim_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");

    // Each point lies within a quarter degree of its angle and about 3 pixels inside the rim
    // (the centre is (390, 144.5), the radius 143.5; angles grow counter-clockwise, 90 is up).
    QTest::newRow("0 degrees") << 530 << 144 << 254 << 4 << 5;
    // The offsets are 122 columns and 70.5 rows, which gives an angle of 30.02 degrees and a
    // distance of 140.9.
    QTest::newRow("30 degrees") << 512 << 74 << 254 << 81 << 0;
    QTest::newRow("60 degrees") << 460 << 23 << 254 << 153 << 0;
    QTest::newRow("90 degrees") << 390 << 4 << 255 << 203 << 1;
    QTest::newRow("120 degrees") << 320 << 23 << 255 << 252 << 0;
    QTest::newRow("150 degrees") << 268 << 74 << 0 << 255 << 0;
    QTest::newRow("180 degrees") << 250 << 144 << 0 << 254 << 48;
    QTest::newRow("210 degrees") << 268 << 215 << 1 << 255 << 216;
    QTest::newRow("240 degrees") << 320 << 266 << 0 << 163 << 254;
    QTest::newRow("270 degrees") << 390 << 285 << 1 << 26 << 253;
    QTest::newRow("300 degrees") << 460 << 266 << 141 << 5 << 255;
    QTest::newRow("330 degrees") << 512 << 215 << 255 << 4 << 255;
}

void tst_BuiltInPicture::wheelRim()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);

    const ColorValue actual = m_picture.pixel(x, y);
    // Two steps per channel leave room for rounding in the angle and the fade, while neighbouring
    // table points differ by far more.
    QVERIFY2(channelsWithin(actual, red, green, blue, 2), describe(actual));
}

void tst_BuiltInPicture::wheelFade_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<int>("tolerance");

    // The centre falls between rows 144 and 145, so both are half a pixel from it and equally
    // white.
    QTest::newRow("centre") << 390 << 144 << 255 << 255 << 255 << 2;
    QTest::newRow("centre, row below") << 390 << 145 << 255 << 255 << 255 << 2;
    // A quarter of the radius is 35.9 pixels, hence column 390 + 36 = 426. Green drops by about 60
    // with each quarter: 255, 196, 134, 72.
    QTest::newRow("quarter radius at 0 degrees") << 426 << 144 << 255 << 196 << 195 << 5;
    QTest::newRow("half radius at 0 degrees") << 462 << 144 << 254 << 134 << 133 << 5;
    QTest::newRow("three quarters at 0 degrees") << 498 << 144 << 254 << 72 << 70 << 5;
}

void tst_BuiltInPicture::wheelFade()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(int, tolerance);

    const ColorValue actual = m_picture.pixel(x, y);
    // The tolerance is a column of its own, since the points on the way out are allowed more than
    // the centre.
    QVERIFY2(channelsWithin(actual, red, green, blue, tolerance), describe(actual));
}

void tst_BuiltInPicture::wheelEdgeIsSoft()
{
    // At 180 degrees the rim is (0, 254, 48); the outermost disc pixel is part way to white.
    const ColorValue edge = m_picture.pixel(247, 144);
    // Green says nothing here, as 254 on the rim is almost white's 255; red and blue have a long
    // way to go. The limits are strict, so a hard edge in either colour fails.
    QVERIFY2(redOf(edge) > 0 && redOf(edge) < 255, describe(edge));
    QVERIFY2(blueOf(edge) > 48 && blueOf(edge) < 255, describe(edge));
    QCOMPARE(m_picture.pixel(246, 144), White);

    // At 0 degrees the rim is (254, 4, 5).
    const ColorValue rightEdge = m_picture.pixel(533, 144);
    // On this side red is nearly the same in rim and white, so green is the one to read.
    QVERIFY2(greenOf(rightEdge) > 4 && greenOf(rightEdge) < 255, describe(rightEdge));
    QCOMPARE(m_picture.pixel(534, 144), White);
}

void tst_BuiltInPicture::gradientFieldLiesBeyondWhiteColumn()
{
    for (const int y : {0, 144, 288}) {
        QCOMPARE(m_picture.pixel(545, y), White);
    }
    // The corners of the field, columns 546 to 990 and rows 0 to 288, must differ from white, so
    // it starts right after the column and reaches the picture's edges.
    for (const int x : {546, 990}) {
        for (const int y : {0, 288}) {
            QVERIFY2(m_picture.pixel(x, y) != White, describe(m_picture.pixel(x, y)));
        }
    }
}

void tst_BuiltInPicture::drawBenchmark()
{
    // QBENCHMARK may repeat its block to get a steady time, so the drawing stands inside it, and
    // the image is checked so that its result is used.
    QBENCHMARK {
        const QImage image = drawBuiltInPicture();
        QVERIFY(!image.isNull());
    }
}

// Ties the stored bytes to the drawing code: a change in drawBuiltInPicture fails here until the
// stored picture matches again.
void tst_BuiltInPicture::storedPictureIsTheDrawnOne()
{
    const QImage drawn = drawBuiltInPicture();
    const QImage stored = builtInPicture();
    // Checked before the comparison, so that a wrong format is reported as such.
    QCOMPARE(stored.format(), QImage::Format_RGB32);
    QVERIFY(stored == drawn);
    // Read in place from the program's data, not copied out of it.
    const QResource resource(QStringLiteral(":/builtin/builtin-picture.rgb"));
    // constBits does not detach, whereas bits could copy the pixels first and return another
    // address. Equal addresses also mean that the resource holds the plain pixels, so it has to
    // stay uncompressed.
    QCOMPARE(static_cast<const void *>(stored.constBits()),
             static_cast<const void *>(resource.data()));

    // What the picture control shows: the visible 545 columns, white drawn see-through.
    const QImage shown = builtInSeeThroughImage();
    // Columns 0 to 544 are shown, which leaves out the white column 545 and the field behind it.
    // The height asked for below is 300, but the result stops at the picture's 289 rows.
    QCOMPARE(shown.size(), QSize(545, 289));
    QVERIFY(shown == seeThroughImage(ScalePicture(drawn), QSize(545, 300)));
    // The bottom-left corner is white in the picture and becomes 0 here, alpha included.
    QCOMPARE(shown.pixel(0, 288), 0u);
    // qRgb sets alpha to 255, so a coloured pixel has to stay fully opaque.
    QCOMPARE(shown.pixel(33, 8), qRgb(254, 51, 1));
}

// Creates a QCoreApplication only; drawing into a QImage needs no window or screen.
QTEST_GUILESS_MAIN(tst_BuiltInPicture)
#include "tst_builtinpicture.moc"
