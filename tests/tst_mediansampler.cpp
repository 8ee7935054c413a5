#include "colorvalue.h"
#include "mediansampler.h"
#include "pixelsource.h"

#include <QTest>

namespace {

// An 11 x 11 picture whose pixel at (x, y) has red x + 11 y (0 to 120), green 120 minus that
// and blue 9: every pixel differs, and red and green sort in opposite orders, so a median taken
// per channel is no single pixel's colour. reads() counts the reads, inside or not.
class CountingPicture : public PixelSource
{
public:
    static constexpr int Side = 11;

    int width() const override { return Side; }
    int height() const override { return Side; }
    ColorValue pixel(std::int64_t x, std::int64_t y) const override
    {
        ++m_reads;
        if (x < 0 || y < 0 || x >= Side || y >= Side) {
            return NoPixel;
        }
        const int red = int(x + Side * y);
        return colorValue(red, 120 - red, 9);
    }

    qint64 reads() const { return m_reads; }

private:
    mutable qint64 m_reads = 0;
};

// A 3 x 3 patch of one colour with a single noisy pixel in its middle.
class NoisyPatch : public PixelSource
{
public:
    int width() const override { return 3; }
    int height() const override { return 3; }
    ColorValue pixel(std::int64_t x, std::int64_t y) const override
    {
        if (x < 0 || y < 0 || x >= 3 || y >= 3) {
            return NoPixel;
        }
        return x == 1 && y == 1 ? colorValue(255, 0, 0) : colorValue(100, 150, 200);
    }
};

} // namespace

class tst_MedianSampler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void median_data();
    void median();
    void noiseIsOutvoted();
    void radiusIsHeldToItsRange_data();
    void radiusIsHeldToItsRange();
    void rowsOutsideThePictureAreNotRead();
};

void tst_MedianSampler::median_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<int>("spread");

    QTest::newRow("radius 0 is the one pixel") << 3 << 2 << 0 << 25 << 95 << 9 << 0;
    // Red 0, 1, 11, 12 and green 108, 109, 119, 120: the lower of the two middle values.
    QTest::newRow("four pixels in the corner: the lower middle value of each channel")
            << 0 << 0 << 1 << 1 << 109 << 9 << 12;
    // Red 96-98, 107-109, 118-120: the fifth of nine.
    QTest::newRow("bottom-right corner, nine pixels") << 10 << 10 << 2 << 108 << 12 << 9 << 24;
    QTest::newRow("49 pixels, sorted") << 5 << 5 << 3 << 60 << 60 << 9 << 72;
    QTest::newRow("81 pixels, counted") << 5 << 5 << 4 << 60 << 60 << 9 << 96;
    QTest::newRow("the whole picture") << 5 << 5 << 5 << 60 << 60 << 9 << 120;
    // Columns 0-5 of every row: 66 values, red at sorted index 32 is 57 and green 62.
    QTest::newRow("66 pixels at the left edge, an even count counted")
            << 0 << 5 << 5 << 57 << 62 << 9 << 115;
    QTest::newRow("largest radius around a corner") << 0 << 0 << 50 << 60 << 60 << 9 << 120;
    QTest::newRow("the square's corner just inside") << -2 << 12 << 2 << 110 << 10 << 9 << 0;
}

void tst_MedianSampler::median()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, radius);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(int, spread);

    const MedianColor color = medianColor(CountingPicture(), x, y, radius);
    QCOMPARE(redOf(color.value), red);
    QCOMPARE(greenOf(color.value), green);
    QCOMPARE(blueOf(color.value), blue);
    QCOMPARE(color.spread, spread);
}

void tst_MedianSampler::noiseIsOutvoted()
{
    const NoisyPatch patch;
    QCOMPARE(medianColor(patch, 1, 1, 0), (MedianColor{ colorValue(255, 0, 0), 0 }));
    // The spread gives the noisy pixel away: blue differs by 200.
    QCOMPARE(medianColor(patch, 1, 1, 1), (MedianColor{ colorValue(100, 150, 200), 200 }));
}

void tst_MedianSampler::radiusIsHeldToItsRange_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("spread");

    QTest::newRow("one pixel outside") << 11 << 0 << 0 << int(NoPixel) << -1;
    QTest::newRow("square wholly right of the picture") << 14 << 5 << 3 << int(NoPixel) << -1;
    QTest::newRow("square wholly above the picture") << 5 << -4 << 3 << int(NoPixel) << -1;
    QTest::newRow("far outside at the 32-bit limit")
            << 2147483647 << -2147483647 - 1 << 50 << int(NoPixel) << -1;
    QTest::newRow("a negative radius reads the one pixel")
            << 1 << 0 << -4 << colorValue(1, 119, 9) << 0;
    // Radius 50 from column 61 starts at column 11, one past the picture; 51 would reach in.
    QTest::newRow("a radius over 50 reads 50") << 61 << 5 << 51 << int(NoPixel) << -1;
}

void tst_MedianSampler::radiusIsHeldToItsRange()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, radius);
    QFETCH(int, value);
    QFETCH(int, spread);

    QCOMPARE(medianColor(CountingPicture(), x, y, radius), (MedianColor{ value, spread }));
}

void tst_MedianSampler::rowsOutsideThePictureAreNotRead()
{
    // A square far below the picture costs no reads at all, whatever its size; one that
    // overlaps reads only its rows inside the picture.
    const CountingPicture picture;
    medianColor(picture, 5, 1000, 50);
    QCOMPARE(picture.reads(), 0);
    medianColor(picture, 5, 12, 2);
    QCOMPARE(picture.reads(), 5);
}

QTEST_GUILESS_MAIN(tst_MedianSampler)
#include "tst_mediansampler.moc"
