#include "areafinder.h"
#include "barevidence.h"
#include "figurevaluemap.h"
#include "rangefit.h"
#include "scalepicture.h"
#include "stairedbar.h"
#include "stripfinder.h"
#include "stripprofile.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTransform>

#include <cmath>
#include <functional>

namespace {

TickLabel tick(const QString &text, double value, double position)
{
    TickLabel label;
    label.text = text;
    label.value = value;
    label.position = position;
    return label;
}

// A white figure with a framed vertical strip from row 40 to row 239 in columns 100 to 119,
// colour i of colors filling an equal share of its rows, top first.
QImage stripFigure(const std::vector<QColor> &colors, bool horizontal = false)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const int length = 200;
    for (int i = 0; i < length; ++i) {
        const QColor color = colors[std::size_t(i * int(colors.size()) / length)];
        if (horizontal) {
            painter.fillRect(QRect(100 + i, 40, 1, 20), color);
        } else {
            painter.fillRect(QRect(100, 40 + i, 20, 1), color);
        }
    }
    painter.setPen(Qt::black);
    painter.drawRect(horizontal ? QRect(99, 39, 201, 21) : QRect(99, 39, 21, 201));
    return image;
}

std::vector<QColor> greys(int from, int to)
{
    std::vector<QColor> colors;
    for (int i = 0; i < 200; ++i) {
        const int level = from + (to - from) * i / 199;
        colors.push_back(QColor(level, level, level));
    }
    return colors;
}

// The strip figure with an end triangle below the strip in its last colour, no frame line
// between them: the outline turns inward right below the strip's last row.
QImage withTriangle(const std::vector<QColor> &colors)
{
    QImage image = stripFigure(colors);
    QPainter painter(&image);
    painter.fillRect(QRect(99, 240, 22, 1), Qt::white);
    for (int row = 0; row < 10; ++row) {
        painter.fillRect(QRect(100 + row, 240 + row, 20 - 2 * row, 1), Qt::black);
        painter.fillRect(QRect(101 + row, 240 + row, 18 - 2 * row, 1), colors.back());
    }
    return image;
}

// The strip figure with a flat end triangle below the strip, as a figure of low resolution
// draws one: its outline turns in a pixel a row, the first row's edge pixels half outline.
QImage withFlatTriangle(const std::vector<QColor> &colors)
{
    QImage image = stripFigure(colors);
    QPainter painter(&image);
    const QColor end = colors.back();
    const QColor half((end.red()) / 2, end.green() / 2, end.blue() / 2);
    painter.fillRect(QRect(99, 240, 22, 1), Qt::white);
    painter.fillRect(QRect(99, 240, 1, 1), Qt::black);
    painter.fillRect(QRect(120, 240, 1, 1), Qt::black);
    painter.fillRect(QRect(100, 240, 20, 1), half);
    painter.fillRect(QRect(101, 240, 18, 1), end);
    for (int row = 1; row < 10; ++row) {
        painter.fillRect(QRect(99 + row, 240 + row, 22 - 2 * row, 1), Qt::black);
        painter.fillRect(QRect(100 + row, 240 + row, 20 - 2 * row, 1), end);
    }
    return image;
}

// The strip figure with tick marks beside both sides two rows below its top end.
QImage withMirroredTicks(const std::vector<QColor> &colors)
{
    QImage image = stripFigure(colors);
    QPainter painter(&image);
    painter.fillRect(QRect(94, 42, 5, 2), Qt::black);
    painter.fillRect(QRect(121, 42, 5, 2), Qt::black);
    return image;
}

// A picture kept beside the tests (a crop of a real figure, stored without loss), as the finder
// reads it.
QImage keptPicture(const QString &path)
{
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// A grey map whose first rows are black, inside a black frame whose line across that end carries
// a tick mark drawn out past the strip on both sides, and one of its corners smoothed.
QImage withTickOnBlackEnd()
{
    std::vector<QColor> colors = greys(0, 255);
    std::fill(colors.begin(), colors.begin() + 3, QColor(Qt::black));
    QImage image = stripFigure(colors);
    {
        QPainter painter(&image);
        painter.fillRect(QRect(95, 39, 30, 1), Qt::black);
    }
    image.setPixel(120, 39, qRgb(27, 27, 27));
    return image;
}

// A grey map whose bottom rows are black, in a black frame, running into a black end triangle
// below; the strip's right edge falls part-way into a pixel, so its last column blends the strip
// with the frame: the frame lies a column farther out on that side.
QImage withBlendedSideAndBlackTriangle()
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 40; y < 240; ++y) {
        const int level = y >= 236 ? 0 : 255 * (239 - y) / 199;
        for (int x = 100; x < 120; ++x) {
            image.setPixel(x, y, qRgb(level, level, level));
        }
        image.setPixel(120, y, qRgb(level / 2, level / 2, level / 2));
        image.setPixel(99, y, qRgb(0, 0, 0));
        image.setPixel(121, y, qRgb(0, 0, 0));
    }
    for (int x = 99; x <= 121; ++x) {
        image.setPixel(x, 39, qRgb(0, 0, 0));
    }
    for (int k = 0; k <= 10; ++k) {
        for (int x = 99 + k; x <= 121 - k; ++x) {
            image.setPixel(x, 240 + k, qRgb(0, 0, 0));
        }
    }
    return image;
}

// The vertical strip figure framed by black lines four pixels wide.
QImage withHeavyFrame(const std::vector<QColor> &colors)
{
    QImage image = stripFigure(colors);
    QPainter painter(&image);
    const QRect strip(100, 40, 20, 200);
    const QRect outer = strip.adjusted(-4, -4, 4, 4);
    painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), 4), Qt::black);
    painter.fillRect(QRect(outer.left(), strip.bottom() + 1, outer.width(), 4), Qt::black);
    painter.fillRect(QRect(outer.left(), strip.top(), 4, strip.height()), Qt::black);
    painter.fillRect(QRect(strip.right() + 1, strip.top(), 4, strip.height()), Qt::black);
    return image;
}

// A strip without a frame on a grey background, as 3D viewers draw their bars: its colour map
// changes slowly but for its top rows, drawn from a coarse table (a big step every row), and a
// white tick mark is drawn over the strip's last column in its first row.
QImage coarseEndFigure()
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(82, 87, 110));
    QPainter painter(&image);
    for (int i = 0; i < 200; ++i) {
        const int level = i < 4 ? 250 - 30 * i : 130 - (i - 4) * 100 / 196;
        painter.fillRect(QRect(100, 40 + i, 20, 1), QColor(level, level, 60));
    }
    painter.fillRect(QRect(119, 40, 8, 1), Qt::white);
    return image;
}

// The figure as a JPEG of quality 75 stores it.
QImage compressed(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 75);
    return QImage::fromData(bytes, "JPEG").convertToFormat(QImage::Format_RGB32);
}

// Blue through white to red, as a diverging map runs.
std::vector<QRgb> diverging()
{
    std::vector<QRgb> colors;
    for (int i = 0; i < 200; ++i) {
        const int t = i * 255 / 199;
        colors.push_back(i < 100 ? qRgb(2 * t, 2 * t, 255) : qRgb(255, 510 - 2 * t, 510 - 2 * t));
    }
    return colors;
}

// A heat map in the diverging colours filling rect, framed in black: each column takes the
// colour of its share of the width, a band of pure white included.
void drawHeatMap(QImage &image, const QRect &rect)
{
    const std::vector<QRgb> colors = diverging();
    QPainter painter(&image);
    for (int x = rect.left(); x <= rect.right(); ++x) {
        const std::size_t at = std::size_t((x - rect.left()) * 199 / std::max(1, rect.width() - 1));
        painter.fillRect(QRect(x, rect.top(), 1, rect.height()), QColor(colors[at]));
    }
    painter.setPen(Qt::black);
    painter.drawRect(rect.adjusted(-1, -1, 0, 0));
}

// A colour map steep in green: what a step's worth of lag shows in.
QRgb steepMap(double fraction)
{
    return qRgb(int(std::lround(255 * fraction)),
                int(std::lround(255 * std::sin(3.14159265358979 * fraction))), 128);
}

// A bar of the given length along a horizontal or vertical strip 20 pixels thick, painted as a
// staircase of steps the way colour boxes are: step i covers its share of the length and has
// the map's colour where it begins, at the low end (the left of a horizontal bar, the bottom of
// a vertical one). With blends, the first pixel of each step after the first is halfway between
// its colour and the one before, as an antialiased edge is; noise adds up to 3 levels to each
// channel of each pixel, as a compressed picture does.
struct Staircase
{
    QImage image;
    FoundBar bar;
};

Staircase staircase(int steps, int length, bool vertical, bool blends, bool noise = false)
{
    Staircase figure;
    figure.image =
            QImage(vertical ? 60 : length + 40, vertical ? length + 40 : 60, QImage::Format_RGB32);
    figure.image.fill(Qt::white);
    const QRect rect = vertical ? QRect(20, 20, 20, length) : QRect(20, 20, length, 20);
    std::uint32_t seed = 12345;
    for (int along = 0; along < length; ++along) {
        const int step = int(std::int64_t(along) * steps / length);
        QRgb color = steepMap(double(step) / steps);
        if (blends && step > 0 && int(std::int64_t(along - 1) * steps / length) != step) {
            const QRgb before = steepMap(double(step - 1) / steps);
            color = qRgb((qRed(color) + qRed(before)) / 2, (qGreen(color) + qGreen(before)) / 2,
                         (qBlue(color) + qBlue(before)) / 2);
        }
        for (int across = 0; across < 20; ++across) {
            QRgb pixel = color;
            if (noise) {
                seed = seed * 1103515245u + 12345u;
                const int shift = int((seed >> 16) % 7) - 3;
                pixel = qRgb(std::clamp(qRed(color) + shift, 0, 255),
                             std::clamp(qGreen(color) - shift, 0, 255), qBlue(color));
            }
            const int x = vertical ? rect.left() + across : rect.left() + along;
            const int y = vertical ? rect.bottom() - along : rect.top() + across;
            figure.image.setPixel(x, y, pixel);
        }
    }
    figure.bar.strip = { rect, vertical ? Qt::Vertical : Qt::Horizontal };
    figure.bar.from = vertical ? QPoint(29, rect.bottom()) : QPoint(rect.left(), 29);
    figure.bar.to = vertical ? QPoint(29, rect.top()) : QPoint(rect.right(), 29);
    return figure;
}

std::vector<QColor> ramp(int count)
{
    std::vector<QColor> colors;
    for (int i = 0; i < count; ++i) {
        colors.push_back(QColor::fromHsv(240 * i / std::max(1, count - 1), 220, 230));
    }
    return colors;
}

// Level i of a map of n levels, low end first: red rises by at least four levels from one level
// to the next up to 64 levels.
QRgb levelColor(int i, int n)
{
    const double t = (i + 0.5) / n;
    return qRgb(int(std::lround(255 * t)), int(std::lround(200 * std::sin(3.14159265358979 * t))),
                int(std::lround(255 * (1 - t))));
}

// A figure of a vertical colour bar (columns 30 to 49, from row 30 down, its low end at the
// bottom) painted as plotting programs paint a stepped bar: block i of the colours (low end
// first) covers rows i * length / n to (i + 1) * length / n of the real line, and a row an edge
// falls inside blends the two blocks by their shares. A black frame, tick marks out to the
// right at every fifth of the length. Dithered, every channel of every pixel moves by a level at
// random, as one renderer's smoothing leaves it; horizontal, the figure turned a quarter (its
// low end at the left).
QImage paintedBar(const std::vector<QRgb> &colors, int length, bool dithered = false,
                  bool horizontal = false)
{
    const int n = int(colors.size());
    QImage image(100, length + 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::uint32_t seed = 4321;
    const auto jitter = [&](int channel) {
        if (!dithered) {
            return channel;
        }
        seed = seed * 1103515245u + 12345u;
        return std::clamp(channel + int((seed >> 16) % 3) - 1, 0, 255);
    };
    for (int row = 0; row < length; ++row) {
        // From the top: the high end.
        const double start = double(row) * n / length;
        const double end = double(row + 1) * n / length;
        const int block = int(start);
        const double share = (std::min(end, block + 1.0) - start) / (end - start);
        const QRgb a = colors[std::size_t(n - 1 - block)];
        const QRgb b = colors[std::size_t(std::max(0, n - 2 - block))];
        const auto mix = [&](int p, int q) {
            return int(std::lround(p * share + q * (1 - share)));
        };
        for (int x = 30; x < 50; ++x) {
            image.setPixel(x, 30 + row,
                           qRgb(jitter(mix(qRed(a), qRed(b))), jitter(mix(qGreen(a), qGreen(b))),
                                jitter(mix(qBlue(a), qBlue(b)))));
        }
    }
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawRect(QRect(29, 29, 21, length + 1));
    for (int tick = 0; tick <= 5; ++tick) {
        painter.fillRect(QRect(51, 30 + tick * (length - 1) / 5, 5, 1), Qt::black);
    }
    painter.end();
    return horizontal ? image.transformed(QTransform().rotate(-90)) : image;
}

// The n levels of the map, low end first.
std::vector<QRgb> levels(int n)
{
    std::vector<QRgb> colors;
    for (int i = 0; i < n; ++i) {
        colors.push_back(levelColor(i, n));
    }
    return colors;
}

} // namespace

class tst_FigureSteps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitTicks_data();
    void fitTicks();
    void fitTicksWithUnreadMarks_data();
    void fitTicksWithUnreadMarks();
    void strips_data();
    void strips();
    void areas_data();
    void areas();
    void compressedCells();
    void stripSteps_data();
    void stripSteps();
    void stepCounts_data();
    void stepCounts();
    void dataAreas_data();
    void dataAreas();
    void compressedEnds_data();
    void compressedEnds();
    void noStrip_data();
    void noStrip();
    void steppedValues();
    void continuousValues();
    void withheldColors_data();
    void withheldColors();
    void stairedBar_data();
    void stairedBar();
};

void tst_FigureSteps::fitTicks_data()
{
    QTest::addColumn<std::vector<TickLabel>>("ticks");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<bool>("logarithmic");
    QTest::addColumn<double>("at100");
    // How close the line's value at position 100 comes to at100.
    QTest::addColumn<double>("precision");

    QTest::newRow("two labels give a line") << std::vector{ tick("0", 0, 200), tick("10", 10, 100) }
                                            << true << false << 10.0 << 1e-9;
    QTest::newRow("falling positions, rising values")
            << std::vector{ tick("-5", -5, 250), tick("0", 0, 200), tick("5", 5, 150) } << true
            << false << 10.0 << 1e-9;
    // The least-squares line through (200, 0), (151, 5) and (100, 10), worked out by hand.
    QTest::newRow("a label a pixel off still fits")
            << std::vector{ tick("0", 0, 200), tick("5", 5, 151), tick("10", 10, 100) } << true
            << false << 10.0326 << 1e-4;
    QTest::newRow("a label three pixels off does not")
            << std::vector{ tick("0", 0, 200), tick("5", 5, 153), tick("10", 10, 100) } << false
            << false << 0.0 << 0.0;
    QTest::newRow("powers of ten in equal steps are logarithmic")
            << std::vector{ tick("10⁻²", 0.01, 300), tick("10⁻¹", 0.1, 200), tick("10⁰", 1, 100) }
            << true << true << 1.0 << 1e-9;
    QTest::newRow("one misread label among five is left out")
            << std::vector{ tick("0", 0, 300), tick("2", 2, 250), tick("4", 4, 200),
                            tick("8", 8, 150), tick("8", 8, 100) }
            << true << false << 8.0 << 1e-9;
    QTest::newRow("one misread label among four gives nothing")
            << std::vector{ tick("0", 0, 250), tick("2", 2, 200), tick("9", 9, 150),
                            tick("6", 6, 100) }
            << false << false << 0.0 << 0.0;
    // Leaving out the first label makes the rest agree exactly; leaving out the second leaves
    // them within a pixel and a quarter.
    QTest::newRow("an end label off: the far better of two choices is left out")
            << std::vector{ tick("0", 0, 303.5), tick("1", 1, 250), tick("2", 2, 200),
                            tick("3", 3, 150),   tick("4", 4, 100), tick("5", 5, 50),
                            tick("6", 6, 0) }
            << true << false << 4.0 << 1e-9;
    QTest::newRow("two labels off, either as good to leave out, give nothing")
            << std::vector{ tick("0", 0, 300), tick("1", 1, 252), tick("2", 2, 200),
                            tick("3", 3, 148), tick("4", 4, 100) }
            << false << false << 0.0 << 0.0;
    QTest::newRow("a single label gives nothing")
            << std::vector{ tick("5", 5, 100) } << false << false << 0.0 << 0.0;
    QTest::newRow("two labels of one value give nothing")
            << std::vector{ tick("5", 5, 100), tick("5", 5, 200) } << false << false << 0.0 << 0.0;
    QTest::newRow("powers of ten read without raising their exponents give nothing")
            << std::vector{ tick("100", 100, 300), tick("101", 101, 200), tick("102", 102, 100) }
            << false << false << 0.0 << 0.0;
    QTest::newRow("labels that lost their decimal point give nothing")
            << std::vector{ tick("-039", -39, 221), tick("292", 292, 175), tick("623", 623, 128) }
            << false << false << 0.0 << 0.0;
}

void tst_FigureSteps::fitTicks()
{
    QFETCH(std::vector<TickLabel>, ticks);
    QFETCH(bool, fits);
    QFETCH(bool, logarithmic);
    QFETCH(double, at100);
    QFETCH(double, precision);

    const auto line = ::fitTicks(ticks);
    QCOMPARE(line.has_value(), fits);
    if (line) {
        QCOMPARE(line->logarithmic, logarithmic);
        QVERIFY2(std::abs(line->valueAt(100) - at100) <= precision * std::max(1.0, std::abs(at100)),
                 qPrintable(QString::number(line->valueAt(100), 'g', 17)));
    }
}

// Marks of labels beside the bar that could not be read, with the labels that could.
void tst_FigureSteps::fitTicksWithUnreadMarks_data()
{
    QTest::addColumn<std::vector<TickLabel>>("ticks");
    QTest::addColumn<std::vector<double>>("marks");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("expected");
    // How close the line's value at position comes to expected, as a share of it.
    QTest::addColumn<double>("precision");

    // Decades 145 pixels apart from 70 on; the two labels read are a pixel off each, and
    // alone they put 10³ at 1050. With the marks at the ends, within half a percent.
    QTest::newRow("the marks of unread end labels tighten a line of two")
            << std::vector{ tick("10¹", 10, 216), tick("10²", 100, 359) }
            << std::vector{ 70.0, 505.0 } << true << 505.0 << 1000.0 << 0.005;
    QTest::newRow("a mark half a step between labels is no label of theirs")
            << std::vector{ tick("0", 0, 300), tick("10", 10, 200), tick("20", 20, 100) }
            << std::vector{ 250.0 } << true << 100.0 << 20.0 << 1e-9;
    // Labels at 301 and 200 of a line through 300 and 200: a mark three steps beyond them
    // is too far from what they say to be taken; the line stays theirs.
    QTest::newRow("a mark more than a step beyond the labels is left alone")
            << std::vector{ tick("0", 0, 301), tick("10", 10, 200) } << std::vector{ 0.0 } << true
            << 100.0 << 10.0 * 201 / 101 << 1e-9;
    QTest::newRow("marks alone make no line")
            << std::vector{ tick("5", 5, 100) } << std::vector{ 50.0, 150.0 } << false << 0.0 << 0.0
            << 0.0;
}

void tst_FigureSteps::fitTicksWithUnreadMarks()
{
    QFETCH(std::vector<TickLabel>, ticks);
    QFETCH(std::vector<double>, marks);
    QFETCH(bool, fits);
    QFETCH(double, position);
    QFETCH(double, expected);
    QFETCH(double, precision);

    const auto line = ::fitTicks(ticks, marks);
    QCOMPARE(line.has_value(), fits);
    if (line) {
        QVERIFY2(std::abs(line->valueAt(position) - expected) <= precision * std::abs(expected),
                 qPrintable(QString::number(line->valueAt(position), 'g', 17)));
    }
}

void tst_FigureSteps::strips_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("steps");

    QTest::newRow("continuous vertical")
            << stripFigure(ramp(200)) << QRect(100, 40, 20, 200) << true << 0;
    QTest::newRow("continuous horizontal")
            << stripFigure(ramp(200), true) << QRect(100, 40, 200, 20) << false << 0;
    QTest::newRow("eight steps") << stripFigure(ramp(8)) << QRect(100, 40, 20, 200) << true << 8;
    QTest::newRow("three steps") << stripFigure(ramp(3)) << QRect(100, 40, 20, 200) << true << 3;

    // 64 colours over 200 rows repeat each colour three or four times: a map drawn with 64
    // colours is a stepped map of 64 levels, and counted as one.
    QTest::newRow("a map of fewer colours than rows")
            << stripFigure(ramp(64)) << QRect(100, 40, 20, 200) << true << 64;
    // Half a level per row: no two neighbouring rows differ by more than a level or two.
    QTest::newRow("a slow grey map")
            << stripFigure(greys(64, 160)) << QRect(100, 40, 20, 200) << true << 0;
    // Its darkest rows differ from the black frame by a level or two.
    QTest::newRow("a grey map whose black end meets its black frame")
            << stripFigure(greys(1, 255)) << QRect(100, 40, 20, 200) << true << 0;
    QTest::newRow("a black end whose frame line carries a tick mark")
            << withTickOnBlackEnd() << QRect(100, 40, 20, 200) << true << 0;
    QTest::newRow("a black end with a blended side, into a black end triangle")
            << withBlendedSideAndBlackTriangle() << QRect(100, 40, 20, 200) << true << 0;
    QTest::newRow("an end triangle in the end colour")
            << withTriangle(ramp(200)) << QRect(100, 40, 20, 200) << true << 0;
    QTest::newRow("a flat end triangle in the end colour")
            << withFlatTriangle(ramp(200)) << QRect(100, 40, 20, 200) << true << 0;
    QTest::newRow("tick marks on both sides near an end")
            << withMirroredTicks(ramp(200)) << QRect(100, 40, 20, 200) << true << 0;
    // The row under the mark is left to it; the big steps below are the map's own, not a blend
    // with a frame.
    QTest::newRow("a coarse end without a frame, a mark over its first row")
            << coarseEndFigure() << QRect(100, 41, 20, 199) << true << 0;
}

void tst_FigureSteps::areas_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QList<QRgb>>("colors");
    QTest::addColumn<QRect>("area");

    const std::vector<QRgb> divergingColors = diverging();
    const QList<QRgb> colors(divergingColors.begin(), divergingColors.end());
    QImage figure(420, 300, QImage::Format_RGB32);
    figure.fill(Qt::white);
    {
        QPainter painter(&figure);
        painter.fillRect(QRect(380, 40, 20, 200), Qt::gray);
    }

    // The white middle of the map crosses the whole plot and parts it in two.
    QImage parted = figure;
    drawHeatMap(parted, QRect(40, 40, 200, 200));
    QTest::newRow("a heat map parted by its white middle")
            << parted << colors << QRect(40, 40, 200, 200);

    // Two plots side by side in one map: the one beside the bar is its area, not the larger one
    // farther off, nor both with the frames and the gap between them.
    QImage panels = figure;
    drawHeatMap(panels, QRect(30, 40, 170, 200));
    drawHeatMap(panels, QRect(230, 40, 120, 200));
    QTest::newRow("two plots side by side") << panels << colors << QRect(230, 40, 120, 200);

    // A frame four lines thick, and data in the map's darkest blue beside it.
    QImage heavy = figure;
    drawHeatMap(heavy, QRect(40, 40, 200, 200));
    {
        QPainter painter(&heavy);
        painter.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(38, 38, 204, 204));
    }
    QTest::newRow("a heavy frame") << heavy << colors << QRect(40, 40, 200, 200);

    // The plot ends ten pixels before the bar.
    QImage close = figure;
    drawHeatMap(close, QRect(40, 40, 330, 200));
    QTest::newRow("a plot close beside the bar") << close << colors << QRect(40, 40, 330, 200);

    // A grey map whose black end fills the plot's left side up to its black frame, two lines
    // thick all round; a light grey fills the right side.
    QList<QRgb> greys;
    for (int level = 0; level < 256; ++level) {
        greys.push_back(qRgb(level, level, level));
    }
    QImage dark = figure;
    {
        QPainter painter(&dark);
        for (int x = 40; x < 240; ++x) {
            const int level = std::clamp((x - 80) * 200 / 120, 0, 200);
            painter.fillRect(QRect(x, 40, 1, 200), QColor(level, level, level));
        }
        painter.fillRect(QRect(38, 38, 204, 2), Qt::black);
        painter.fillRect(QRect(38, 240, 204, 2), Qt::black);
        painter.fillRect(QRect(38, 38, 2, 204), Qt::black);
        painter.fillRect(QRect(240, 38, 2, 204), Qt::black);
    }
    QTest::newRow("black data against its black frame") << dark << greys << QRect(40, 40, 200, 200);

    // White grid lines drawn over a heat map in the map's blue half, one and two pixels wide,
    // every 50 pixels from 16 pixels inside its edge: the cells along the edges are narrower.
    QImage grid = figure;
    {
        QPainter painter(&grid);
        for (int y = 40; y < 240; ++y) {
            for (int x = 40; x < 240; ++x) {
                grid.setPixel(x, y, divergingColors[std::size_t((x + 2 * y) % 90)]);
            }
        }
        for (int at = 56; at < 240; at += 50) {
            const int width = at % 100 == 56 ? 2 : 1;
            painter.fillRect(QRect(at, 40, width, 200), Qt::white);
            painter.fillRect(QRect(40, at, 200, width), Qt::white);
        }
    }
    QTest::newRow("a grid drawn over the data") << grid << colors << QRect(40, 40, 200, 200);

    // A heat map drawn as a vector graphic and rendered: cells three pixels wide with seams a
    // pixel wide between them, the cell's colour a third of the way to the white background; the
    // map runs from blue to red, so that no seam is a colour of it.
    QList<QRgb> purples;
    for (int level = 0; level < 256; ++level) {
        purples.push_back(qRgb(level, 0, 255 - level));
    }
    QImage seams = figure;
    for (int y = 40; y < 240; ++y) {
        for (int x = 40; x < 240; ++x) {
            const QRgb cell = purples.at((x / 4 * 5 + y / 4 * 3) % 256);
            const bool seam = x % 4 == 2 || y % 4 == 2;
            const auto blend = [&](int channel) {
                return seam ? channel + (255 - channel) / 3 : channel;
            };
            seams.setPixel(x, y, qRgb(blend(qRed(cell)), blend(qGreen(cell)), blend(qBlue(cell))));
        }
    }
    QTest::newRow("seams between the cells") << seams << purples << QRect(40, 40, 200, 200);

    // A plot's margin in the light grey a map ends in, around the data and crossed by white grid
    // lines, a white line between it and the data: the margin is no data.
    QList<QRgb> toGrey;
    for (int t = 0; t < 256; ++t) {
        toGrey.push_back(qRgb(t * 235 / 255, t * t * 235 / 65025, 255 - t * 20 / 255));
    }
    QImage margin = figure;
    {
        QPainter painter(&margin);
        painter.fillRect(QRect(40, 40, 200, 200), QColor(235, 235, 235));
        for (int at = 100; at < 240; at += 50) {
            painter.fillRect(QRect(at, 40, 2, 200), Qt::white);
            painter.fillRect(QRect(40, at, 200, 2), Qt::white);
        }
        for (int y = 60; y < 220; ++y) {
            for (int x = 60; x < 220; ++x) {
                const bool edge = x == 60 || y == 60 || x == 219 || y == 219;
                margin.setPixel(x, y, edge ? qRgb(255, 255, 255) : toGrey.at((x + y) % 150));
            }
        }
    }
    QTest::newRow("a margin in the map's light grey, crossed by grid lines")
            << margin << toGrey << QRect(61, 61, 158, 158);
}

void tst_FigureSteps::compressedCells()
{
    // A heat map of 5 x 5 cells of a rainbow map, neighbours far apart in it, framed in black
    // and stored as a JPEG of quality 75: the blurred edges between the cells are in no
    // colour of the map.
    std::vector<QRgb> rainbow;
    for (int i = 0; i < 256; ++i) {
        rainbow.push_back(QColor::fromHsv(270 * i / 255, 255, 255).rgb());
    }
    QImage figure(420, 300, QImage::Format_RGB32);
    figure.fill(Qt::white);
    {
        QPainter painter(&figure);
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 5; ++column) {
                const std::size_t index = std::size_t((row * 97 + column * 151) % 256);
                painter.fillRect(QRect(40 + 40 * column, 40 + 40 * row, 40, 40),
                                 QColor(rainbow[index]));
            }
        }
        painter.fillRect(QRect(38, 38, 204, 2), Qt::black);
        painter.fillRect(QRect(38, 240, 204, 2), Qt::black);
        painter.fillRect(QRect(38, 38, 2, 204), Qt::black);
        painter.fillRect(QRect(240, 38, 2, 204), Qt::black);
        painter.fillRect(QRect(380, 40, 20, 200), Qt::gray);
    }
    BarStrip strip;
    strip.rect = QRect(380, 40, 20, 200);
    const std::optional<QRect> found = findArea(compressed(figure), strip, rainbow, true);
    QVERIFY(found);
    const QRect area(40, 40, 200, 200);
    QVERIFY2(std::abs(found->left() - area.left()) <= 2 && std::abs(found->top() - area.top()) <= 2
                     && std::abs(found->right() - area.right()) <= 2
                     && std::abs(found->bottom() - area.bottom()) <= 2,
             qPrintable(QStringLiteral("area %1, %2, %3 x %4")
                                .arg(found->x())
                                .arg(found->y())
                                .arg(found->width())
                                .arg(found->height())));
}

void tst_FigureSteps::areas()
{
    QFETCH(QImage, image);
    QFETCH(QList<QRgb>, colors);
    QFETCH(QRect, area);

    BarStrip strip;
    strip.rect = QRect(380, 40, 20, 200);
    const std::optional<QRect> found =
            findArea(image, strip, std::vector<QRgb>(colors.begin(), colors.end()));
    QVERIFY(found);
    QCOMPARE(*found, area);
}

// A figure stored as a JPEG keeps its strip's ends to within a pixel: the edge to the frame is
// smeared over a few rows, and the ends settle in its middle.
void tst_FigureSteps::compressedEnds_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("slack");

    QTest::newRow("continuous vertical")
            << compressed(stripFigure(ramp(200))) << QRect(100, 40, 20, 200) << 1;
    QTest::newRow("continuous horizontal")
            << compressed(stripFigure(ramp(200), true)) << QRect(100, 40, 200, 20) << 1;
    QTest::newRow("eight steps") << compressed(stripFigure(ramp(8))) << QRect(100, 40, 20, 200)
                                 << 1;
    // The first dozen rows are too near the frame's black for the noise to tell them from it.
    QTest::newRow("a grey map's black end in a heavy black frame")
            << compressed(withHeavyFrame(greys(0, 255))) << QRect(100, 40, 20, 200) << 1;
    // A GMT bar of a large JPEG figure (its rows 2505 to 2599, columns 320 to 3559): a frame
    // 6 pixels wide, navy and dark red ends whose last columns blend into its black.
    QTest::newRow("a JPEG's dark ends blended into a thick black frame")
            << keptPicture(QFINDTESTDATA("pictures/gmt-thick-frame-bar.png"))
            << QRect(30, 25, 3181, 43) << 1;
    // A matplotlib contour bar with end triangles, cut from a JPEG (its columns 485 to 569, rows
    // 40 to 449): over the last block's bottom eight rows ringing darkens the strip's first
    // column, and the rows' runs, measured from it, broke off mid-strip; measured from the next
    // pixel they end a pixel wider than the strip's, too few rows to start a strip of their own
    // (found 9 rows short). The two rows above the triangle ring with it.
    QTest::newRow("a JPEG's edge ringing over a block's rows")
            << keptPicture(QFINDTESTDATA("pictures/matplotlib-contour-extended-end.png"))
            << QRect(18, 34, 16, 336) << 2;
    // matplotlib bars whose end triangles are in their end colour, cut from JPEGs: a grey map's
    // black top end inside a black frame (columns 830 to 899, rows 80 to 699 of the figure) and
    // a yellow right end (columns 110 to 719, rows 485 to 539). The strip runs on into the
    // triangle; the runs stopped 4 rows short where noise in the triangle's corner began.
    QTest::newRow("a JPEG's black end running into its triangle")
            << keptPicture(QFINDTESTDATA("pictures/matplotlib-black-end-triangle.png"))
            << QRect(25, 44, 28, 560) << 1;
    QTest::newRow("a JPEG's yellow end running into its triangle")
            << keptPicture(QFINDTESTDATA("pictures/matplotlib-yellow-end-triangle.png"))
            << QRect(18, 13, 564, 29) << 1;
}

// Compression smears every edge between a stepped strip's blocks over a few rows; short blocks
// are left with little of their own colour.
void tst_FigureSteps::stripSteps_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("steps");

    const auto divergingSteps = [](int count) {
        const std::vector<QRgb> colors = diverging();
        std::vector<QColor> steps;
        for (int i = 0; i < count; ++i) {
            steps.push_back(QColor(colors[std::size_t(i * 199 / (count - 1))]));
        }
        return steps;
    };
    QTest::newRow("six steps") << compressed(stripFigure(divergingSteps(6))) << 6;
    QTest::newRow("fourteen short steps") << compressed(stripFigure(divergingSteps(14))) << 14;
    QTest::newRow("a continuous map") << compressed(stripFigure(divergingSteps(200))) << 0;

    // Neighbouring levels closer than most maps have them: parted by sharp edges, or by a line
    // drawn around every block.
    std::vector<QColor> close;
    for (int i = 0; i < 8; ++i) {
        close.push_back(QColor(120 + 10 * i, 200, 255 - 10 * i));
    }
    QTest::newRow("eight close levels at sharp edges") << stripFigure(close) << 8;
    std::vector<QColor> closer;
    for (int i = 0; i < 10; ++i) {
        closer.push_back(QColor(230, 200 + 6 * (i % 2), 150 + 6 * i));
    }
    QImage bordered = stripFigure(closer);
    QPainter painter(&bordered);
    for (int i = 1; i < 10; ++i) {
        painter.fillRect(QRect(100, 40 + 20 * i - 1, 20, 2), QColor(40, 40, 40));
    }
    painter.end();
    QTest::newRow("ten close levels, a dark line between every two") << bordered << 10;
    QTest::newRow("a slow grey ramp") << stripFigure(greys(100, 160)) << 0;
}

void tst_FigureSteps::stripSteps()
{
    QFETCH(QImage, image);
    QFETCH(int, steps);

    BarStrip strip;
    strip.rect = QRect(100, 40, 20, 200);
    QCOMPARE(int(colorSteps(stripColors(image, strip)).size()), steps);
}

// Stepped bars of 2 to 64 levels in blocks of 3 to 20 pixels are counted right; where the blocks
// cannot be told apart for sure, no count (a continuous bar) is right too, a wrong count never.
void tst_FigureSteps::stepCounts_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("countOrNone");

    const struct
    {
        int levels;
        int length;
    } counted[] = { { 2, 120 },  { 3, 51 },   { 5, 65 },   { 7, 77 },   { 12, 108 }, { 24, 168 },
                    { 28, 154 }, { 32, 144 }, { 48, 168 }, { 64, 205 }, { 64, 1280 } };
    for (const auto &[n, length] : counted) {
        const QByteArray name =
                QByteArray::number(n) + " levels over " + QByteArray::number(length) + " pixels";
        QTest::newRow(name + ", vertical") << paintedBar(levels(n), length) << n << false;
        QTest::newRow(name + ", horizontal")
                << paintedBar(levels(n), length, false, true) << n << false;
    }
    QTest::newRow("24 levels, dithered") << paintedBar(levels(24), 168, true) << 24 << false;
    // Blocks of four pixels: the median across the strip may still move a level either way,
    // and a block may read as two runs that share no level; no count is right then too.
    QTest::newRow("48 levels, dithered, horizontal")
            << paintedBar(levels(48), 192, true, true) << 48 << true;

    // Compression smears the edges of short blocks and blurs close levels together.
    QTest::newRow("JPEG, 12 levels of 16 pixels")
            << compressed(paintedBar(levels(12), 192)) << 12 << true;
    QTest::newRow("JPEG, 28 levels of 8 pixels")
            << compressed(paintedBar(levels(28), 224)) << 28 << true;
    QTest::newRow("JPEG, 64 levels of 4 pixels, horizontal")
            << compressed(paintedBar(levels(64), 256, false, true)) << 64 << true;

    // A rainbow's two blues a level apart: one block twice as long, one level short.
    std::vector<QRgb> twoBlues = levels(64);
    twoBlues[21] = qRgb(qRed(twoBlues[20]), qGreen(twoBlues[20]), qBlue(twoBlues[20]) + 1);
    QTest::newRow("64 levels, two of nearly one colour") << paintedBar(twoBlues, 640) << 64 << true;

    // Continuous: blocks of two pixels, or a staircase of levels a step or two apart.
    QTest::newRow("64 colours of two pixels each") << paintedBar(levels(64), 128) << 0 << false;
    std::vector<QRgb> stairs;
    for (int i = 0; i < 128; ++i) {
        stairs.push_back(qRgb(2 * i, 255 - 2 * i, 100));
    }
    QTest::newRow("a staircase of 128 steps") << paintedBar(stairs, 640) << 0 << false;
}

void tst_FigureSteps::stepCounts()
{
    QFETCH(QImage, image);
    QFETCH(int, steps);
    QFETCH(bool, countOrNone);

    const std::vector<StripCandidate> found = findStrips(image, QTest::currentDataTag()[0] == 'J');
    QVERIFY(!found.empty());
    const BarStrip &strip = found.front().strip;
    const int counted = int(colorSteps(stripColors(image, strip)).size());
    QVERIFY2(counted == steps || (countOrNone && counted == 0),
             qPrintable(QStringLiteral("%1 steps counted").arg(counted)));
    // The strip found runs from end to end of the bar: no end block left out.
    const int drawn = std::max(image.width(), image.height()) - 60;
    QVERIFY2(std::abs(strip.length() - drawn) <= (countOrNone ? 3 : 1),
             qPrintable(QStringLiteral("a strip of %1 pixels").arg(strip.length())));
}

// What counts as a data area drawn in a strip's 100 colours: filled with them, showing a good
// part of them, and changing colour both across and down. The area: 60 x 40 pixels at (0, 0).
void tst_FigureSteps::dataAreas_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<bool>("isData");

    std::vector<QRgb> colors;
    for (int i = 0; i < 100; ++i) {
        colors.push_back(qRgb(50 + 2 * i, 255 - 2 * i, 100));
    }
    const auto painted = [&](const std::function<QRgb(int, int)> &color) {
        QImage image(60, 40, QImage::Format_RGB32);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 60; ++x) {
                image.setPixel(x, y, color(x, y));
            }
        }
        return image;
    };
    QTest::newRow("a heat map") << painted([&](int x, int y) {
        return colors[std::size_t((3 * x + 5 * y) % 100)];
    }) << true;
    QTest::newRow("a heat map, its right half white") << painted([&](int x, int y) {
        return x < 30 ? colors[std::size_t((3 * x + 5 * y) % 100)] : qRgb(255, 255, 255);
    }) << false;
    QTest::newRow("one colour") << painted([&](int, int) { return colors[50]; }) << false;
    QTest::newRow("six bars of a bar chart, one colour each")
            << painted([&](int x, int) { return colors[std::size_t(x / 10 * 19)]; }) << false;
    QTest::newRow("four blocks of a stacked bar")
            << painted([&](int, int y) { return colors[std::size_t(y / 10 * 33)]; }) << false;
}

void tst_FigureSteps::dataAreas()
{
    QFETCH(QImage, image);
    QFETCH(bool, isData);

    std::vector<QRgb> colors;
    for (int i = 0; i < 100; ++i) {
        colors.push_back(qRgb(50 + 2 * i, 255 - 2 * i, 100));
    }
    QCOMPARE(isDataArea(image, QRect(0, 0, 60, 40), colors, false), isData);
}

void tst_FigureSteps::compressedEnds()
{
    QFETCH(QImage, image);
    QFETCH(QRect, rect);
    QFETCH(int, slack);

    const std::vector<StripCandidate> found = findStrips(image, true);
    QVERIFY(!found.empty());
    const QRect strip = found.front().strip.rect;
    const auto near = [slack](int a, int b) { return std::abs(a - b) <= slack; };
    if (found.front().strip.isVertical()) {
        QVERIFY2(near(strip.top(), rect.top()) && near(strip.bottom(), rect.bottom()),
                 qPrintable(QStringLiteral("rows %1 to %2").arg(strip.top()).arg(strip.bottom())));
    } else {
        QVERIFY2(near(strip.left(), rect.left()) && near(strip.right(), rect.right()),
                 qPrintable(
                         QStringLiteral("columns %1 to %2").arg(strip.left()).arg(strip.right())));
    }
}

void tst_FigureSteps::strips()
{
    QFETCH(QImage, image);
    QFETCH(QRect, rect);
    QFETCH(bool, vertical);
    QFETCH(int, steps);

    const std::vector<StripCandidate> found = findStrips(image);
    QVERIFY(!found.empty());
    QCOMPARE(found.front().strip.rect, rect);
    QCOMPARE(found.front().strip.isVertical(), vertical);
    QCOMPARE(int(colorSteps(stripColors(image, found.front().strip)).size()), steps);
}

void tst_FigureSteps::noStrip_data()
{
    QTest::addColumn<QImage>("image");

    QImage empty;
    QTest::newRow("empty picture") << empty;
    QImage white(300, 200, QImage::Format_RGB32);
    white.fill(Qt::white);
    QTest::newRow("one colour") << white;
    QImage noise(300, 200, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            noise.setPixel(x, y, state >> 8);
        }
    }
    QTest::newRow("noise") << noise;
    QImage text = white.copy();
    {
        QPainter painter(&text);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
        for (int line = 0; line < 8; ++line) {
            painter.drawText(10, 20 + 24 * line, QStringLiteral("Colour bars read themselves 0.5"));
        }
    }
    QTest::newRow("text only") << text;
    // Rows of zeros: between their strokes the rows of the digits' middles are one colour
    // across, and the strokes change colour along them.
    QImage zeros = white.copy();
    {
        QPainter painter(&zeros);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        painter.setFont(font);
        painter.drawText(40, 60, QStringLiteral("100000"));
        painter.drawText(40, 120, QStringLiteral("33.3333333333"));
    }
    QTest::newRow("labels of many zeros or threes") << zeros;
    // A one-colour block with a frame has calm sides but no change of colour along it.
    QImage block = white.copy();
    {
        QPainter painter(&block);
        painter.fillRect(QRect(50, 20, 20, 160), QColor(30, 90, 200));
        painter.drawRect(QRect(49, 19, 21, 161));
    }
    QTest::newRow("a framed block of one colour") << block;
}

void tst_FigureSteps::noStrip()
{
    QFETCH(QImage, image);
    QVERIFY(findStrips(image).empty());
}

void tst_FigureSteps::steppedValues()
{
    // Four blocks of 50 rows for the values 0 to 4, bottom up: the range gives the values at the
    // middles of the end rows (0.01 and 3.99), and each colour stands for its block's middle
    // value.
    const std::vector<QColor> colors = ramp(4);
    const ScalePicture picture(stripFigure(colors));
    FoundBar bar;
    bar.strip = { QRect(100, 40, 20, 200), Qt::Vertical };
    bar.from = QPoint(109, 239);
    bar.to = QPoint(109, 40);
    bar.kind = FoundBar::Kind::Stepped;
    bar.steps = 4;
    FigureValueMap map(picture, bar, BarRange(0.01, 3.99, false), 30);
    const auto value = [&](const QColor &color) {
        return map.valueOf(colorValue(color.red(), color.green(), color.blue()));
    };
    // Compared to within rounding (QCOMPARE of doubles).
    QCOMPARE(value(colors[3]).value_or(-1), 0.5);
    QCOMPARE(value(colors[2]).value_or(-1), 1.5);
    QCOMPARE(value(colors[0]).value_or(-1), 3.5);
    QCOMPARE(value(QColor(Qt::white)), std::nullopt);
}

void tst_FigureSteps::continuousValues()
{
    // Two hundred rows from black (bottom, 0) to pure blue (top, 199): a blue between two rows'
    // colours takes a value between theirs.
    QImage image(60, 220, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int row = 0; row < 200; ++row) {
        for (int x = 20; x < 40; ++x) {
            image.setPixel(x, 10 + row, qRgb(0, 0, 199 - row));
        }
    }
    const ScalePicture picture(image);
    FoundBar bar;
    bar.strip = { QRect(20, 10, 20, 200), Qt::Vertical };
    bar.from = QPoint(29, 209);
    bar.to = QPoint(29, 10);
    FigureValueMap map(picture, bar, BarRange(0, 199, false), 30);
    QCOMPARE(map.valueOf(colorValue(0, 0, 100)).value_or(-1), 100.0);
    QCOMPARE(map.valueOf(colorValue(0, 0, 0)), std::optional<double>(0));
    QCOMPARE(map.valueOf(colorValue(255, 255, 255)), std::nullopt);
}

void tst_FigureSteps::withheldColors_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("withheld");
    // The fraction of the way from the bottom (0) to the top (1), -1 for none.
    QTest::addColumn<double>("fraction");
    const int no = int(FigureValueMap::Withheld::No);

    // Blue at the bottom through a near-white middle to red at the top, on a white figure.
    std::vector<QColor> diverging;
    for (int i = 0; i < 200; ++i) {
        const double t = i < 100 ? i / 99.0 : (199 - i) / 99.0;
        const QColor end = i < 100 ? QColor(200, 0, 0) : QColor(0, 0, 200);
        diverging.push_back(QColor(int(end.red() + t * (247 - end.red())),
                                   int(end.green() + t * (247 - end.green())),
                                   int(end.blue() + t * (247 - end.blue()))));
    }
    const QImage divergingFigure = stripFigure(diverging);
    QTest::newRow("an empty white cell beside a diverging map's near-white middle")
            << divergingFigure << QColor(Qt::white) << int(FigureValueMap::Withheld::Background)
            << -1.0;
    QTest::newRow("the diverging map's middle itself")
            << divergingFigure << QColor(247, 247, 247) << no << 0.5;
    // Black at the top to white at the bottom: white is on the bar, the low end.
    QTest::newRow("a grey map's white end, as white as the figure")
            << stripFigure(greys(0, 255)) << QColor(Qt::white) << no << 0.0;

    // Hues once round the circle: red at both ends, green a third of the way from the top.
    std::vector<QColor> circle;
    for (int i = 0; i < 200; ++i) {
        circle.push_back(QColor::fromHsv(359 * i / 199, 255, 255));
    }
    const QImage circleFigure = stripFigure(circle);
    QTest::newRow("red at both ends of a hue circle")
            << circleFigure << QColor(255, 0, 0) << int(FigureValueMap::Withheld::TwoPlaces)
            << -1.0;
    QTest::newRow("the hue circle's green, at one place")
            << circleFigure << QColor(0, 255, 0) << no << 0.665;
    QTest::newRow("a rainbow's red end, at one place")
            << stripFigure(ramp(200)) << QColor::fromHsv(0, 220, 230) << no << 1.0;
}

// Colours that tell no value have none, and say why; the controls keep theirs.
void tst_FigureSteps::withheldColors()
{
    QFETCH(QImage, image);
    QFETCH(QColor, color);
    QFETCH(int, withheld);
    QFETCH(double, fraction);
    const ScalePicture picture(image);
    FoundBar bar;
    bar.strip = { QRect(100, 40, 20, 200), Qt::Vertical };
    bar.from = QPoint(109, 239);
    bar.to = QPoint(109, 40);
    const FigureLook look{ FigureBackground{ qRgb(255, 255, 255), 0, 0 }, false };
    FigureValueMap map(picture, bar, BarRange(0, 1, false), 30, look);
    const FigureValueMap::Reading reading =
            map.readingOf(colorValue(color.red(), color.green(), color.blue()));
    QCOMPARE(int(reading.withheld), withheld);
    if (fraction < 0) {
        QCOMPARE(reading.fraction, std::nullopt);
    } else {
        QVERIFY(reading.fraction.has_value());
        // A pixel of the bar is 1/199 of its length.
        QVERIFY2(std::abs(*reading.fraction - fraction) <= 0.01,
                 qPrintable(QString::number(*reading.fraction)));
    }
}

void tst_FigureSteps::stairedBar_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("blends");
    QTest::addColumn<bool>("noise");
    QTest::addColumn<bool>("stepped");
    QTest::addColumn<bool>("smoothed");

    // Read as drawn, these staircases are up to 6 and 12 levels off the map; between their
    // steps, 3 (a step's first pixel begins up to a pixel after its value).
    QTest::newRow("128 steps, left to right")
            << 128 << 800 << false << true << false << false << true;
    QTest::newRow("128 steps, bottom up") << 128 << 600 << true << true << false << false << true;
    QTest::newRow("64 sharp steps") << 64 << 500 << false << false << false << false << true;
    // Each pixel of these is as near its map as a staircase can tell, or not a staircase.
    QTest::newRow("256 steps") << 256 << 800 << false << false << false << false << false;
    QTest::newRow("steps of two pixels") << 128 << 256 << false << false << false << false << false;
    QTest::newRow("a stepped bar's blocks") << 12 << 600 << true << false << false << true << false;
    QTest::newRow("blocks found continuous")
            << 24 << 600 << true << false << false << false << false;
    QTest::newRow("noise of a compressed picture")
            << 128 << 800 << false << true << true << false << false;
}

void tst_FigureSteps::stairedBar()
{
    QFETCH(int, steps);
    QFETCH(int, length);
    QFETCH(bool, vertical);
    QFETCH(bool, blends);
    QFETCH(bool, noise);
    QFETCH(bool, stepped);
    QFETCH(bool, smoothed);

    Staircase figure = staircase(steps, length, vertical, blends, noise);
    if (stepped) {
        figure.bar.kind = FoundBar::Kind::Stepped;
        figure.bar.steps = steps;
    }
    const ScalePicture picture(figure.image);
    const StairedBar bar(picture, figure.bar);
    QCOMPARE(bar.isStaircase(), smoothed);

    const BarStrip &strip = figure.bar.strip;
    int worst = 0;
    int worstAsDrawn = 0;
    for (int along = 0; along < length; ++along) {
        // From the low end; a pixel off the centre line reads as the centre line beside it.
        const int position = vertical ? strip.rect.bottom() - along : strip.rect.left() + along;
        const QPoint point = vertical ? QPoint(strip.rect.left() + 3, position)
                                      : QPoint(position, strip.rect.bottom() - 2);
        const ColorValue color = bar.pixel(point.x(), point.y());
        if (!smoothed) {
            QCOMPARE(color, picture.pixel(point.x(), point.y()));
            continue;
        }
        const QRgb expected = steepMap(double(along) / length);
        const auto off = [&](ColorValue read) {
            return std::max({ std::abs(redOf(read) - qRed(expected)),
                              std::abs(greenOf(read) - qGreen(expected)),
                              std::abs(blueOf(read) - qBlue(expected)) });
        };
        worst = std::max(worst, off(color));
        worstAsDrawn = std::max(worstAsDrawn, off(picture.pixel(point.x(), point.y())));
    }
    QVERIFY2(worst <= 3, qPrintable(QStringLiteral("a channel %1 off the map").arg(worst)));
    QVERIFY(!smoothed || worstAsDrawn >= 6);
    // Outside the strip, the picture's own pixels.
    QCOMPARE(bar.pixel(5, 5), picture.pixel(5, 5));
    QCOMPARE(bar.pixel(-1, 30), NoPixel);
}

QTEST_MAIN(tst_FigureSteps)
#include "tst_figuresteps.moc"
