#include "colorvalue.h"
#include "mediansampler.h"
#include "pixelsource.h"
#include "runningmedian.h"

#include <QTest>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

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

// A picture of colours drawn at random from a seed. With few levels the channels keep to values
// beside the edges of 16-level bins and the ends, so that ties and values either side of a bin's
// edge are the rule; with holes, about one pixel in seven inside it reads as no pixel.
class RandomPicture : public PixelSource
{
public:
    enum Kind { AnyLevel, FewLevels, Holes };

    RandomPicture(int width, int height, Kind kind) : m_width(width), m_height(height)
    {
        static constexpr int Few[] = { 0, 1, 15, 16, 17, 31, 32, 128, 240, 254, 255 };
        std::mt19937 random(std::uint32_t(width * 1000 + height * 10 + kind));
        const auto level = [&] {
            return kind == FewLevels ? Few[random() % std::size(Few)] : int(random() % 256);
        };
        for (int i = 0; i < width * height; ++i) {
            const int red = level();
            const int green = level();
            const int blue = level();
            m_pixels.push_back(kind == Holes && random() % 7 == 0 ? NoPixel
                                                                  : colorValue(red, green, blue));
        }
    }

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    ColorValue pixel(std::int64_t x, std::int64_t y) const override
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
            return NoPixel;
        }
        return m_pixels[std::size_t(y * m_width + x)];
    }

private:
    int m_width;
    int m_height;
    std::vector<ColorValue> m_pixels;
};

// A picture of the given width (up to the largest 32-bit number) whose colours come from a
// formula, so that it needs no memory: the channels wander across every level and bin.
class FormulaPicture : public PixelSource
{
public:
    FormulaPicture(int width, int height) : m_width(width), m_height(height) { }

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    ColorValue pixel(std::int64_t x, std::int64_t y) const override
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
            return NoPixel;
        }
        const std::uint64_t mixed = (std::uint64_t(x) * 2654435761u) ^ (std::uint64_t(y) * 40503u);
        return colorValue(int(x % 256), int((mixed >> 7) % 256), int((x / 3 + 5 * y) % 256));
    }

private:
    int m_width;
    int m_height;
};

struct Rectangle
{
    std::int64_t left;
    std::int64_t top;
    std::int64_t width;
    std::int64_t height;
};

// medianColor() at every point of within, row by row.
std::vector<ColorValue> pointByPoint(const PixelSource &picture, int radius,
                                     const Rectangle &within)
{
    std::vector<ColorValue> colors;
    for (std::int64_t y = within.top; y < within.top + within.height; ++y) {
        for (std::int64_t x = within.left; x < within.left + within.width; ++x) {
            colors.push_back(medianColor(picture, x, y, radius).value);
        }
    }
    return colors;
}

// Reads every point of area, row by row from the top (or from the bottom, each row right to
// left), from medians made for it, and compares it with medianColor()'s colours, given for the
// points of within, which holds the area; the first difference, or an empty text.
QString firstDifference(const PixelSource &picture, int radius, const Rectangle &area,
                        int stripWidth, const Rectangle &within,
                        const std::vector<ColorValue> &colors, bool backwards)
{
    RunningMedian medians(picture, radius, area.left, area.top, area.width, area.height,
                          stripWidth);
    for (std::int64_t row = 0; row < area.height; ++row) {
        for (std::int64_t column = 0; column < area.width; ++column) {
            const std::int64_t x = area.left + (backwards ? area.width - 1 - column : column);
            const std::int64_t y = area.top + (backwards ? area.height - 1 - row : row);
            const ColorValue expected = colors[std::size_t((y - within.top) * within.width
                                                           + (x - within.left))];
            const ColorValue value = medians.value(x, y);
            if (value != expected) {
                return QStringLiteral("strip width %1%2: (%3, %4) reads %5, not %6")
                        .arg(stripWidth)
                        .arg(backwards ? QStringLiteral(", read backwards") : QString())
                        .arg(x)
                        .arg(y)
                        .arg(value, 0, 16)
                        .arg(expected, 0, 16);
            }
        }
    }
    return QString();
}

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
    void runningMedianIsMedianColor_data();
    void runningMedianIsMedianColor();
    void aWideAreaIsComputedInBandsOfStrips();
    void areasAndPointsAtTheLimits_data();
    void areasAndPointsAtTheLimits();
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

void tst_MedianSampler::runningMedianIsMedianColor_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("radius");

    struct Size
    {
        const char *name;
        int width;
        int height;
    };
    // The larger ones are wider than the squares of the smaller radii and smaller than the
    // square of 50.
    const Size sizes[] = { { "1 x 1", 1, 1 },  { "1 x 9", 1, 9 },     { "9 x 1", 9, 1 },
                           { "6 x 4", 6, 4 },  { "23 x 17", 23, 17 }, { "40 x 30", 40, 30 } };
    const char *kinds[] = { "any level", "few levels", "holes" };
    for (const Size &size : sizes) {
        for (int kind = RandomPicture::AnyLevel; kind <= RandomPicture::Holes; ++kind) {
            for (const int radius : { 0, 1, 2, 7, 50 }) {
                QTest::addRow("%s, %s, radius %d", size.name, kinds[kind], radius)
                        << size.width << size.height << kind << radius;
            }
        }
    }
}

void tst_MedianSampler::runningMedianIsMedianColor()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, kind);
    QFETCH(int, radius);

    const RandomPicture picture(width, height, RandomPicture::Kind(kind));
    // Every point whose square reaches the picture, and a ring of points beyond whose squares
    // do not.
    const int margin = radius + 2;
    const Rectangle around{ -margin, -margin, width + 2 * margin, height + 2 * margin };
    const std::vector<ColorValue> colors = pointByPoint(picture, radius, around);
    struct Area
    {
        const char *name;
        Rectangle rectangle;
    };
    const Area areas[] = {
        { "the picture and beyond every edge", around },
        { "the picture", { 0, 0, width, height } },
        { "touching the top and the left", { 0, 0, (width + 1) / 2, (height + 1) / 2 } },
        { "touching the bottom and the right",
          { width / 2, height / 2, width - width / 2, height - height / 2 } },
        { "one row", { 0, height / 2, width, 1 } },
        { "one column beyond the right edge", { width + radius / 2, 0, 1, height } },
        { "one point", { width / 2, height / 2, 1, 1 } },
    };
    // One strip for all columns, and strips of a few columns or of one. Read backwards, every
    // row is a band of its own; one strip is enough to show that.
    for (const int stripWidth : { RunningMedian::DefaultStripWidth, 3, 1 }) {
        for (const Area &area : areas) {
            for (const bool backwards : { false, true }) {
                if (backwards && stripWidth != RunningMedian::DefaultStripWidth) {
                    continue;
                }
                const QString difference = firstDifference(picture, radius, area.rectangle,
                                                           stripWidth, around, colors, backwards);
                QVERIFY2(difference.isEmpty(),
                         qPrintable(QStringLiteral("%1, %2").arg(area.name, difference)));
            }
        }
    }
}

void tst_MedianSampler::aWideAreaIsComputedInBandsOfStrips()
{
    // 70,004 columns: five strips of the default width, and bands of 59 rows, so that the
    // second band starts inside the picture. Every row is read; the points compared are those
    // at the strips' edges and a spread of others.
    const FormulaPicture picture(70000, 64);
    constexpr int Radius = 2;
    const Rectangle area{ -Radius, -Radius, 70000 + 2 * Radius, 64 + 2 * Radius };
    RunningMedian medians(picture, Radius, area.left, area.top, area.width, area.height);
    std::vector<std::int64_t> columns;
    for (std::int64_t column = area.left; column < area.left + area.width; column += 97) {
        columns.push_back(column);
    }
    for (std::int64_t edge = area.left; edge < area.left + area.width;
         edge += RunningMedian::DefaultStripWidth) {
        columns.insert(columns.end(), { edge - 1, edge, edge + 1 });
    }
    columns.push_back(area.left + area.width - 1);
    for (std::int64_t y = area.top; y < area.top + area.height; ++y) {
        for (const std::int64_t x : columns) {
            if (x >= area.left) {
                QCOMPARE(medians.value(x, y), medianColor(picture, x, y, Radius).value);
            }
        }
    }
}

void tst_MedianSampler::areasAndPointsAtTheLimits_data()
{
    QTest::addColumn<int>("pictureWidth");
    QTest::addColumn<qint64>("left");
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("x");
    QTest::addColumn<int>("radius");

    constexpr qint64 Int64Max = std::numeric_limits<qint64>::max();
    constexpr qint64 Int64Min = std::numeric_limits<qint64>::min();
    // Columns past the largest 32-bit number, where a square's column overflows an int.
    QTest::newRow("a picture as wide as 32 bits go: its last column")
            << INT_MAX << qint64(INT_MAX) - 60 << qint64(200) << qint64(INT_MAX) - 1 << 50;
    QTest::newRow("a picture as wide as 32 bits go: a square reaching in from beyond")
            << INT_MAX << qint64(INT_MAX) - 60 << qint64(200) << qint64(INT_MAX) + 49 << 50;
    QTest::newRow("a picture as wide as 32 bits go: a square just beyond")
            << INT_MAX << qint64(INT_MAX) - 60 << qint64(200) << qint64(INT_MAX) + 50 << 50;
    QTest::newRow("an area from the smallest 64-bit number, a point in reach")
            << 40 << Int64Min << Int64Max << qint64(-2) << 7;
    QTest::newRow("an area from the smallest 64-bit number, its first point")
            << 40 << Int64Min << Int64Max << Int64Min << 7;
    QTest::newRow("an area as wide as 64 bits go, from the picture's left")
            << 40 << qint64(-7) << Int64Max << qint64(39) << 7;
    QTest::newRow("an area as wide as 64 bits go, its last point")
            << 40 << qint64(-7) << Int64Max << qint64(-8) + Int64Max << 7;
    QTest::newRow("an area near the largest 64-bit number")
            << 40 << Int64Max - 10 << qint64(11) << Int64Max << 7;
}

void tst_MedianSampler::areasAndPointsAtTheLimits()
{
    QFETCH(int, pictureWidth);
    QFETCH(qint64, left);
    QFETCH(qint64, width);
    QFETCH(qint64, x);
    QFETCH(int, radius);

    const FormulaPicture picture(pictureWidth, 3);
    RunningMedian medians(picture, radius, left, 0, width, 3);
    // medianColor() adds the radius to the point: far beyond the picture the answer is known.
    const bool nearThePicture = x > -1000 && x < qint64(pictureWidth) + 1000;
    for (int y = 0; y < 3; ++y) {
        const ColorValue expected =
                nearThePicture ? medianColor(picture, x, y, radius).value : NoPixel;
        QCOMPARE(medians.value(x, y), expected);
    }
}

QTEST_GUILESS_MAIN(tst_MedianSampler)
#include "tst_mediansampler.moc"
