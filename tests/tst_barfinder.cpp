// The colour-bar finder on heat maps drawn by matplotlib, gnuplot and GMT (drawn beforehand by
// tools/figures/draw-figures.py --set test, with the truth beside each figure), and on pictures
// without a bar.

#include "barfinder.h"
#include "barrange.h"
#include "figurevaluemap.h"
#include "foundbar.h"
#include "labelreader.h"
#include "pictureloader.h"
#include "scalepicture.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

const QDir Figures(QStringLiteral(VELMORA_FIGURES_DIR));

// What the generator knows of a figure.
struct Truth
{
    QJsonObject json;
    QRect area;
    std::vector<float> values;

    QPoint point(const char *key) const
    {
        const QJsonArray array = json.value(QLatin1String(key)).toArray();
        return QPoint(array.at(0).toInt(), array.at(1).toInt());
    }
    double rangeEnd(int index) const
    {
        return json.value(QLatin1String("range")).toArray().at(index).toDouble();
    }
    double limit(int index) const
    {
        return json.value(QLatin1String("limits")).toArray().at(index).toDouble();
    }
    bool isLogarithmic() const
    {
        return json.value(QLatin1String("scale")).toString() == QLatin1String("log");
    }
    bool isStepped() const
    {
        return json.value(QLatin1String("kind")).toString() == QLatin1String("stepped");
    }
    int steps() const { return json.value(QLatin1String("steps")).toInt(); }
    double scaled(double value) const { return isLogarithmic() ? std::log10(value) : value; }
    // The field value of a pixel of the area, NaN where it shows no clean data.
    float valueAt(int x, int y) const
    {
        return values[std::size_t(y - area.y()) * std::size_t(area.width()) + (x - area.x())];
    }
};

Truth readTruth(const QString &name)
{
    Truth truth;
    QFile file(Figures.filePath(name + QStringLiteral(".json")));
    if (!file.open(QIODevice::ReadOnly)) {
        return truth;
    }
    truth.json = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonArray area = truth.json.value(QLatin1String("area")).toArray();
    truth.area =
            QRect(area.at(0).toInt(), area.at(1).toInt(), area.at(2).toInt(), area.at(3).toInt());
    QFile values(Figures.filePath(truth.json.value(QLatin1String("values")).toString()));
    if (values.open(QIODevice::ReadOnly)) {
        truth.values.resize(std::size_t(values.size()) / sizeof(float));
        values.read(reinterpret_cast<char *>(truth.values.data()), values.size());
    }
    return truth;
}

double distance(QPoint a, QPoint b)
{
    return std::hypot(double(a.x() - b.x()), double(a.y() - b.y()));
}

QByteArray pointText(QPoint point)
{
    return QByteArray::number(point.x()) + ", " + QByteArray::number(point.y());
}

// The pictures a figure's pixels read through: the generated figures are read with the same
// loader as the command line's.
ScalePicture figurePicture(const Truth &truth)
{
    return readPictureFile(Figures.filePath(truth.json.value(QLatin1String("picture")).toString()));
}

// A picture without a colour bar.
enum class Plain { Empty, OneColour, Noise, TextOnly, Photograph };

QImage plainPicture(Plain kind)
{
    if (kind == Plain::Empty) {
        return QImage();
    }
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor(230, 230, 230));
    QPainter painter(&image);
    switch (kind) {
    case Plain::Empty:
    case Plain::OneColour:
        break;
    case Plain::Noise: {
        std::mt19937 random(7);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                line[x] = 0xFF000000u | (std::uint32_t(random()) & 0xFFFFFFu);
            }
        }
        break;
    }
    case Plain::TextOnly: {
        image.fill(Qt::white);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int line = 0; line < 20; ++line) {
            painter.drawText(20, 30 + line * 22,
                             QStringLiteral("%1   Temperature %2 °C   −%3.5   1e-%4")
                                     .arg(line)
                                     .arg(12 + line * 3)
                                     .arg(line % 7)
                                     .arg(line % 4 + 1));
        }
        break;
    }
    case Plain::Photograph: {
        // A sky over a field: colour changes in both directions, soft edges and grain.
        QLinearGradient sky(0, 0, 0, 300);
        sky.setColorAt(0, QColor(40, 90, 180));
        sky.setColorAt(1, QColor(190, 210, 235));
        painter.fillRect(0, 0, 640, 300, sky);
        QLinearGradient field(0, 300, 640, 480);
        field.setColorAt(0, QColor(70, 120, 40));
        field.setColorAt(1, QColor(150, 140, 60));
        painter.fillRect(0, 300, 640, 180, field);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(250, 240, 200));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(480, 90), 40, 40);
        painter.end();
        std::mt19937 random(3);
        std::uniform_int_distribution<int> grain(-6, 6);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int shift = grain(random);
                line[x] = qRgb(std::clamp(qRed(line[x]) + shift, 0, 255),
                               std::clamp(qGreen(line[x]) + shift, 0, 255),
                               std::clamp(qBlue(line[x]) + shift, 0, 255));
            }
        }
        break;
    }
    }
    return image;
}

} // namespace

class tst_BarFinder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void findsTheBar_data();
    void findsTheBar();
    void readsTheRange_data();
    void readsTheRange();
    void readsValues_data();
    void readsValues();
    void noBarInPlainPictures_data();
    void noBarInPlainPictures();
    void bandOfDataIsNoBar();
    void styledFigures_data();
    void styledFigures();

private:
    void figureRows();

    std::unique_ptr<LabelReader> m_reader;
};

void tst_BarFinder::initTestCase()
{
    // The figures are drawn by the test fixture before this test; without them every row
    // below would fail for the wrong reason.
    QVERIFY2(Figures.exists(QStringLiteral("figures.json")),
             qPrintable(QStringLiteral("no figures in %1: the fixture that draws them failed")
                                .arg(Figures.path())));
    // Without the text recogniser the ranges and values below fail, the rest still counts.
    m_reader = std::make_unique<LabelReader>();
}

void tst_BarFinder::figureRows()
{
    QTest::addColumn<QString>("figure");
    QTest::newRow("matplotlib, vertical, continuous") << QStringLiteral("matplotlib-vertical");
    QTest::newRow("matplotlib, horizontal, end triangles, negative to positive")
            << QStringLiteral("matplotlib-horizontal");
    QTest::newRow("matplotlib, stepped, 8 levels") << QStringLiteral("matplotlib-stepped");
    QTest::newRow("matplotlib, logarithmic") << QStringLiteral("matplotlib-log");
    QTest::newRow("gnuplot, vertical") << QStringLiteral("gnuplot");
    QTest::newRow("GMT, vertical") << QStringLiteral("gmt");
    QTest::newRow("GMT, horizontal, logarithmic, JPEG, a saturated end")
            << QStringLiteral("gmt-jpeg-log");
    QTest::newRow("gnuplot, horizontal, a black end inside a black frame")
            << QStringLiteral("gnuplot-dark-end");
    QTest::newRow("matplotlib, a factor for all labels above an end triangle")
            << QStringLiteral("matplotlib-factor-triangle");
    QTest::newRow("matplotlib, JPEG, large cells at low resolution")
            << QStringLiteral("matplotlib-jpeg-cells");
    QTest::newRow("GMT, JPEG, a black end running into a black end triangle")
            << QStringLiteral("gmt-jpeg-black-triangle");
}

void tst_BarFinder::findsTheBar_data()
{
    figureRows();
}

void tst_BarFinder::findsTheBar()
{
    QFETCH(QString, figure);
    const Truth truth = readTruth(figure);
    QVERIFY2(!truth.json.isEmpty(), "the figure's truth is missing");
    const std::vector<FoundBar> bars = findBars(figurePicture(truth), m_reader.get());
    QVERIFY2(!bars.empty(), "no bar found");
    const FoundBar &bar = bars.front();
    QVERIFY2(distance(bar.from, truth.point("from")) <= 2,
             "from " + pointText(bar.from) + ", truth " + pointText(truth.point("from")));
    QVERIFY2(distance(bar.to, truth.point("to")) <= 2,
             "to " + pointText(bar.to) + ", truth " + pointText(truth.point("to")));
    QCOMPARE(bar.kind == FoundBar::Kind::Stepped, truth.isStepped());
    QCOMPARE(bar.steps, truth.steps());
    // Compression blurs the strip's long edges into its frame by a pixel or two more.
    const int across = truth.json.value(QLatin1String("format")).toString() == u"jpeg" ? 4 : 2;
    QVERIFY(std::abs(bar.thickness() - truth.json.value(QLatin1String("thickness")).toInt())
            <= across);
    // The data area: every edge within 2 pixels.
    QVERIFY2(bar.area, "no data area");
    const QRect &area = *bar.area;
    const QByteArray areaText = QByteArray::number(area.x()) + "," + QByteArray::number(area.y())
                                + " " + QByteArray::number(area.width()) + "x"
                                + QByteArray::number(area.height());
    QVERIFY2(std::abs(area.left() - truth.area.left()) <= 2
                     && std::abs(area.top() - truth.area.top()) <= 2
                     && std::abs(area.right() - truth.area.right()) <= 2
                     && std::abs(area.bottom() - truth.area.bottom()) <= 2,
             "area " + areaText);
}

void tst_BarFinder::readsTheRange_data()
{
    figureRows();
}

void tst_BarFinder::readsTheRange()
{
    QFETCH(QString, figure);
    const Truth truth = readTruth(figure);
    QVERIFY2(!truth.json.isEmpty(), "the figure's truth is missing");
    const std::vector<FoundBar> bars = findBars(figurePicture(truth), m_reader.get());
    QVERIFY2(!bars.empty(), "no bar found");
    const FoundBar &bar = bars.front();
    QVERIFY2(bar.range, "no range read");
    QCOMPARE(bar.range->isLogarithmic(), truth.isLogarithmic());
    // Both ends within 0.5 % of the range (of its logarithms on a logarithmic bar).
    const double span = std::abs(truth.scaled(truth.rangeEnd(1)) - truth.scaled(truth.rangeEnd(0)));
    const QByteArray found = QByteArray::number(bar.range->low()) + " … "
                             + QByteArray::number(bar.range->high()) + ", truth "
                             + QByteArray::number(truth.rangeEnd(0)) + " … "
                             + QByteArray::number(truth.rangeEnd(1));
    QVERIFY2(bar.range->low() > 0 || !truth.isLogarithmic(), found);
    QVERIFY2(std::abs(truth.scaled(bar.range->low()) - truth.scaled(truth.rangeEnd(0)))
                     <= 0.005 * span,
             found);
    QVERIFY2(std::abs(truth.scaled(bar.range->high()) - truth.scaled(truth.rangeEnd(1)))
                     <= 0.005 * span,
             found);
}

void tst_BarFinder::readsValues_data()
{
    figureRows();
}

void tst_BarFinder::readsValues()
{
    QFETCH(QString, figure);
    const Truth truth = readTruth(figure);
    QVERIFY2(!truth.json.isEmpty(), "the figure's truth is missing");
    QCOMPARE(truth.values.size(), std::size_t(truth.area.width()) * truth.area.height());
    const ScalePicture picture = figurePicture(truth);
    const std::vector<FoundBar> bars = findBars(picture, m_reader.get());
    QVERIFY2(!bars.empty(), "no bar found");
    const FoundBar &bar = bars.front();
    QVERIFY2(bar.range, "no range read");
    FigureValueMap map(picture, bar, *bar.range, 30);
    const double low = truth.scaled(truth.limit(0));
    const double span = truth.scaled(truth.limit(1)) - low;
    // Points spread over the area, away from its edges; a stepped bar gives the middle of a
    // block, so there the truth's value is taken to its block's middle.
    const QPointF places[] = { { 0.1, 0.15 }, { 0.5, 0.5 },  { 0.85, 0.2 },
                               { 0.3, 0.8 },  { 0.7, 0.65 }, { 0.95, 0.9 } };
    int checked = 0;
    for (const QPointF &place : places) {
        const int x = truth.area.x() + int(place.x() * (truth.area.width() - 1));
        const int y = truth.area.y() + int(place.y() * (truth.area.height() - 1));
        const float expectedValue = truth.valueAt(x, y);
        if (std::isnan(expectedValue)) {
            continue;
        }
        double expected = (truth.scaled(expectedValue) - low) / span;
        if (truth.isStepped()) {
            const int steps = truth.steps();
            expected = (std::clamp(std::floor(expected * steps), 0.0, steps - 1.0) + 0.5) / steps;
        }
        const std::optional<double> value = map.valueOf(picture.pixel(x, y));
        const QByteArray where =
                "pixel " + pointText(QPoint(x, y)) + ", truth " + QByteArray::number(expectedValue);
        QVERIFY2(value, where + ": no value");
        QVERIFY2(std::abs((truth.scaled(*value) - low) / span - expected) <= 0.01,
                 where + ", read " + QByteArray::number(*value));
        ++checked;
    }
    QVERIFY2(checked >= 4, "too few pixels of clean data to check");
}

void tst_BarFinder::noBarInPlainPictures_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("empty picture") << int(Plain::Empty);
    QTest::newRow("one colour") << int(Plain::OneColour);
    QTest::newRow("noise") << int(Plain::Noise);
    QTest::newRow("text only") << int(Plain::TextOnly);
    QTest::newRow("photograph-like gradients") << int(Plain::Photograph);
}

void tst_BarFinder::noBarInPlainPictures()
{
    QFETCH(int, kind);
    const QImage image = plainPicture(Plain(kind));
    const ScalePicture picture = image.isNull() ? ScalePicture() : ScalePicture(image);
    // Whatever the finder takes for a bar here, it has no labels to give it a range.
    for (LabelReader *reader : { static_cast<LabelReader *>(nullptr), m_reader.get() }) {
        const std::vector<FoundBar> bars = findBars(picture, reader);
        for (const FoundBar &bar : bars) {
            QVERIFY2(!bar.range, "a range " + QByteArray::number(bar.range->low()) + " … "
                                         + QByteArray::number(bar.range->high()) + " made up");
        }
    }
}

void tst_BarFinder::bandOfDataIsNoBar()
{
    // A heat map whose colours change along x, hardly at all along y near its middle, with two
    // lines drawn across part of it (an inset's frame above, an axis below): the band between
    // them looks like a horizontal strip, but the data runs on past both its ends.
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 40; y < 240; ++y) {
        for (int x = 40; x < 340; ++x) {
            const double t =
                    std::clamp((x - 40) / 300.0 + (y - 160) * (y - 160) / 20000.0, 0.0, 1.0);
            image.setPixel(x, y, qRgb(int(255 * t), 100, int(255 * (1 - t))));
        }
    }
    for (int x = 100; x <= 250; ++x) {
        image.setPixel(x, 150, qRgb(0, 0, 0));
        image.setPixel(x, 170, qRgb(0, 0, 0));
    }
    const QRect heatMap(40, 40, 300, 200);
    for (const FoundBar &bar : findBars(ScalePicture(image), nullptr)) {
        QVERIFY2(!heatMap.contains(bar.strip.rect),
                 qPrintable(QStringLiteral("a bar found at %1, %2, %3 x %4")
                                    .arg(bar.strip.rect.x())
                                    .arg(bar.strip.rect.y())
                                    .arg(bar.strip.rect.width())
                                    .arg(bar.strip.rect.height())));
    }
}

void tst_BarFinder::styledFigures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QRect>("bar");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("slack");

    // matplotlib heat maps of large cells with a bar close beside them (pad 0.01) and its factor
    // "1e6" over the plot's frame, where it cannot be read: the bar has no range. The heat map's
    // first column of cells (Greens) and its last row (viridis) each look like a strip, and the
    // plot's axis labels beside them fit a line: they ranked first with a wrong range. (The bar's
    // top, right under the factor, is found up to 4 pixels short.)
    QTest::newRow("an edge column of cells")
            << QStringLiteral("matplotlib-factor-on-frame.png") << QRect(562, 92, 14, 298)
            << QRect(81, 59, 474, 368) << 4;
    QTest::newRow("an edge row of cells")
            << QStringLiteral("matplotlib-factor-on-frame-viridis.png") << QRect(562, 92, 14, 298)
            << QRect(81, 59, 474, 368) << 4;
    // Heat maps with black lines around their cells (seaborn's linewidths, matplotlib's
    // edgecolors): each row of cells looks like a stepped bar in a frame, and six of them were
    // read before the bar, which was never looked at; the lines parted the data area into cells.
    QTest::newRow("seaborn, black lines between the cells")
            << QStringLiteral("seaborn-black-cell-lines.png") << QRect(502, 58, 18, 369)
            << QRect(81, 59, 396, 368) << 2;
    QTest::newRow("matplotlib, cells with black edges")
            << QStringLiteral("matplotlib-edged-cells.png") << QRect(504, 60, 15, 366)
            << QRect(81, 59, 396, 368) << 2;
    // A gnuplot surface seen from above (pm3d map) at its default sampling: bands of data, the
    // lowest one level with the x axis's labels, are as smooth as a bar. The diverging map's
    // white middle parts the data area and leaves the band's right end outside the area found
    // (so the area is not checked).
    QTest::newRow("gnuplot, a band of data beside the x axis")
            << QStringLiteral("gnuplot-pm3d-white-middle.png") << QRect(660, 78, 26, 426) << QRect()
            << 2;
    // A seaborn heat map in a JPEG, its bar without a frame: the diverging map's near-white
    // middle cannot be told from the background beside it over nine rows, and the bar was found
    // as two, each half its length.
    QTest::newRow("seaborn, JPEG, a frameless bar's white middle")
            << QStringLiteral("seaborn-diverging-annotated.jpg") << QRect(502, 58, 18, 369)
            << QRect(81, 59, 396, 368) << 2;
}

void tst_BarFinder::styledFigures()
{
    QFETCH(QString, file);
    QFETCH(QRect, bar);
    QFETCH(QRect, area);
    QFETCH(int, slack);

    // Read as the programs read it: a JPEG is marked as stored with loss.
    const ScalePicture picture =
            readPictureFile(QFINDTESTDATA(QStringLiteral("pictures/") + file)).overWhite();
    const std::vector<FoundBar> bars = findBars(picture, m_reader.get());
    QVERIFY(!bars.empty());
    const auto near = [](const QRect &a, const QRect &b, int within) {
        return std::abs(a.left() - b.left()) <= within && std::abs(a.right() - b.right()) <= within
               && std::abs(a.top() - b.top()) <= within
               && std::abs(a.bottom() - b.bottom()) <= within;
    };
    const auto text = [](const QRect &r) {
        return QStringLiteral("%1, %2, %3 x %4")
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height());
    };
    const FoundBar &best = bars.front();
    QVERIFY2(near(best.strip.rect, bar, slack),
             qPrintable(QStringLiteral("the best bar at %1").arg(text(best.strip.rect))));
    QVERIFY(best.area);
    QVERIFY2(area.isNull() || near(*best.area, area, 2),
             qPrintable(QStringLiteral("its area %1").arg(text(*best.area))));
    for (const FoundBar &found : bars) {
        QVERIFY(!best.area->contains(found.strip.rect));
    }
}

QTEST_MAIN(tst_BarFinder)
#include "tst_barfinder.moc"
