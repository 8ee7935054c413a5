// velmora-sample finding colour bars by itself: --find-bar, auto in place of X Y and --bar auto,
// on small pictures drawn here.

#include "mediansampler.h"
#include "scalepicture.h"
#include "testprocess.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Program = QStringLiteral(VELMORA_SAMPLE);

// The colour of row r of the gradient strip: red falls and green rises by 3 a row.
QRgb gradientColor(int row)
{
    return qRgb(255 - 3 * (row - 10), 3 * (row - 10), 128);
}

// A white picture of 60 x 100 pixels with a vertical strip in columns 20 to 29, rows 10 to 89,
// each row its own colour. Its centre line is column 24; without labels its low end is its
// bottom row.
QImage strip()
{
    QImage image(60, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int row = 10; row < 90; ++row) {
        for (int x = 20; x < 30; ++x) {
            image.setPixel(x, row, gradientColor(row));
        }
    }
    return image;
}

// A white picture of 120 x 40 pixels with a horizontal bar of five blocks, 20 columns each, from
// column 10 to 109, rows 15 to 22 (centre line: row 18).
const QRgb Blocks[] = { qRgb(200, 0, 0), qRgb(0, 150, 0), qRgb(0, 0, 250), qRgb(250, 250, 0),
                        qRgb(0, 200, 200) };

QImage steppedBar()
{
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 10; x < 110; ++x) {
        for (int y = 15; y < 23; ++y) {
            image.setPixel(x, y, Blocks[(x - 10) / 20]);
        }
    }
    return image;
}

// A white picture of 660 x 50 pixels with a horizontal bar painted as a staircase, the way
// gnuplot paints its colour box: 128 flat steps of 5 columns from column 10 to 649, rows 15 to
// 30 (centre line: row 22), step i in the colour (2i, 255 - 2i, 100) of the value where it
// begins.
QImage staircase()
{
    QImage image(660, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 10; x < 650; ++x) {
        const int step = (x - 10) / 5;
        for (int y = 15; y < 31; ++y) {
            image.setPixel(x, y, qRgb(2 * step, 255 - 2 * step, 100));
        }
    }
    return image;
}

// A white picture of 100 x 100 pixels: the gradient strip in columns 80 to 89 (centre line 84),
// and a data area of 50 x 40 pixels from (10, 20) whose pixel (x, y) has the colour of the
// strip's row 10 + (7x + 3y) mod 80.
QImage figure()
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int row = 10; row < 90; ++row) {
        for (int x = 80; x < 90; ++x) {
            image.setPixel(x, row, gradientColor(row));
        }
    }
    for (int y = 20; y < 60; ++y) {
        for (int x = 10; x < 60; ++x) {
            image.setPixel(x, y, gradientColor(10 + (7 * x + 3 * y) % 80));
        }
    }
    return image;
}

// The strip of figure() beside a block of 30 x 30 pixels from (10, 20) in the colour of its row
// 50, with a white speck at (25, 35).
QImage speckledBlock()
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int row = 10; row < 90; ++row) {
        for (int x = 80; x < 90; ++x) {
            image.setPixel(x, row, gradientColor(row));
        }
    }
    for (int y = 20; y < 50; ++y) {
        for (int x = 10; x < 40; ++x) {
            image.setPixel(x, y, gradientColor(50));
        }
    }
    image.setPixel(25, 35, qRgb(255, 255, 255));
    return image;
}

// figure() with specks in its data area, one pixel in six, scattered so that squares of every
// size hold some; each has a colour of its own, so that the middle values of an even count of
// pixels seldom tie and the medians change from pixel to pixel.
QImage speckledFigure()
{
    QImage image = figure();
    for (int y = 20; y < 60; ++y) {
        for (int x = 10; x < 60; ++x) {
            if ((5 * x + 11 * y) % 6 == 0) {
                image.setPixel(x, y, qRgb(37 * x % 256, 53 * y % 256, 29 * (x + y) % 256));
            }
        }
    }
    return image;
}

// A figure saved with a transparent background, 200 x 200 pixels: a strip in columns 80 to 89
// and rows 20 to 180 from red to green, framed in black, with tick marks and labels 0, 50 and
// 100 in black at rows 180, 100 and 20. Shown on white the labels can be read; their stored
// colour is that of the background, black.
QImage seeThroughFigure()
{
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int row = 20; row <= 180; ++row) {
        const int k = (row - 20) * 255 / 160;
        for (int x = 80; x < 90; ++x) {
            image.setPixel(x, row, qRgb(255 - k, k, 128));
        }
    }
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawRect(QRect(79, 19, 11, 162));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    for (const int value : { 0, 50, 100 }) {
        const int row = 180 - value * 160 / 100;
        painter.drawLine(91, row, 95, row);
        painter.drawText(QRect(99, row - 10, 60, 20), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::number(value));
    }
    return image;
}

const QByteArray NoBarFound = "velmora-sample: no colour bar found.\n";

QStringList words(const QString &text)
{
    return text.split(u' ', Qt::SkipEmptyParts);
}

} // namespace

class tst_CliFindBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void findBar_data();
    void findBar();
    void textEndsWithTheCommandsThatReadTheSame();
    void autoColors_data();
    void autoColors();
    void autoValues_data();
    void autoValues();
    void valuesOfTheFoundArea();
    void averageReadsTheAreaAsMedians();
    void averageGivesThePointByPointMedians_data();
    void averageGivesThePointByPointMedians();
    void failures_data();
    void failures();
    void usageErrors_data();
    void usageErrors();
    void helpListsTheNewForms();
    void transparentFigureIsReadAsShown();
    void overlayShowsWhatWasRead_data();
    void overlayShowsWhatWasRead();
    void overlayToStandardOutput();
    void overlayWrittenNowhereElse_data();
    void overlayWrittenNowhereElse();

private:
    QString path(const QString &name) const
    {
        return m_dir.filePath(name + QStringLiteral(".png"));
    }
    Result sample(const QString &picture, const QStringList &arguments) const
    {
        return runProgram(Program,
                          QStringList{ QStringLiteral("--picture"), path(picture) } + arguments);
    }

    QTemporaryDir m_dir;
};

void tst_CliFindBar::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(strip().save(path(QStringLiteral("strip"))));
    QVERIFY(steppedBar().save(path(QStringLiteral("stepped"))));
    QVERIFY(staircase().save(path(QStringLiteral("staircase"))));
    QVERIFY(figure().save(path(QStringLiteral("figure"))));
    QVERIFY(speckledBlock().save(path(QStringLiteral("speck"))));
    QVERIFY(speckledFigure().save(path(QStringLiteral("specks"))));
    QVERIFY(seeThroughFigure().save(path(QStringLiteral("seethrough"))));
    QImage blank(50, 40, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QVERIFY(blank.save(path(QStringLiteral("blank"))));
}

void tst_CliFindBar::findBar_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    const QStringList json{ "--find-bar", "--format", "json" };
    QTest::newRow("a vertical strip, its low end at the bottom")
            << "strip" << json << 0
            << QByteArray("{\"bars\": [\n"
                          "{\"from\": [24, 89], \"to\": [24, 10], \"thickness\": 10, \"kind\": "
                          "\"continuous\", \"steps\": 0, \"range\": null, \"scale\": null, "
                          "\"ticks\": [], \"area\": null, \"axes\": {\"x\": null, \"y\": null}, "
                          "\"cells\": null}\n"
                          "]}\n")
            << QByteArray();
    QTest::newRow("a horizontal bar of five blocks, its low end at the left")
            << "stepped" << json << 0
            << QByteArray("{\"bars\": [\n"
                          "{\"from\": [10, 18], \"to\": [109, 18], \"thickness\": 8, \"kind\": "
                          "\"stepped\", \"steps\": 5, \"range\": null, \"scale\": null, "
                          "\"ticks\": [], \"area\": null, \"axes\": {\"x\": null, \"y\": null}, "
                          "\"cells\": null}\n"
                          "]}\n")
            << QByteArray();
    QTest::newRow("a strip beside the data drawn in its colours")
            << "figure" << json << 0
            << QByteArray("{\"bars\": [\n"
                          "{\"from\": [84, 89], \"to\": [84, 10], \"thickness\": 10, \"kind\": "
                          "\"continuous\", \"steps\": 0, \"range\": null, \"scale\": null, "
                          "\"ticks\": [], \"area\": [10, 20, 50, 40], \"axes\": {\"x\": {\"from\": 10, "
                          "\"to\": 59, \"range\": null, \"scale\": null, \"ticks\": []}, \"y\": "
                          "{\"from\": 20, \"to\": 59, \"range\": null, \"scale\": null, "
                          "\"ticks\": []}}, \"cells\": null}\n"
                          "]}\n")
            << QByteArray();
    QTest::newRow("a blank picture as json")
            << "blank" << json << 1 << QByteArray("{\"bars\": []}\n") << NoBarFound;
    QTest::newRow("a blank picture as text")
            << "blank" << QStringList{ "--find-bar" } << 1 << QByteArray() << NoBarFound;
    QTest::newRow("text is the default")
            << "blank" << QStringList{ "--find-bar", "--format", "text" } << 1 << QByteArray()
            << NoBarFound;
}

void tst_CliFindBar::findBar()
{
    QFETCH(QString, picture);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    const Result result = sample(picture, options);
    QCOMPARE(result.err, err);
    QCOMPARE(result.out, out);
    QCOMPARE(result.exitCode, exitCode);
    if (options.contains(QStringLiteral("json"))) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(result.out, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(document.object().value(QStringLiteral("bars")).isArray());
    }
}

void tst_CliFindBar::textEndsWithTheCommandsThatReadTheSame()
{
    // The first command reads the colours as auto does, the second the values as --bar auto
    // does them by the explicit rule; with the range and the area filled in, they must run and
    // the first must print exactly what auto prints.
    const Result found = sample(QStringLiteral("stepped"), { QStringLiteral("--find-bar") });
    QCOMPARE(found.exitCode, 0);
    const QStringList lines = QString::fromUtf8(found.out).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(lines.size() >= 4);
    const QString pictureOption = QStringLiteral("--picture ") + path(QStringLiteral("stepped"));
    QCOMPARE(lines.at(lines.size() - 2).trimmed(),
             QStringLiteral("velmora-sample %1 10 18 5 --to 109 18 --range LOW HIGH")
                     .arg(pictureOption));
    QCOMPARE(lines.last().trimmed(),
             QStringLiteral("velmora-sample %1 --bar 10 18 109 18 --range LOW HIGH --area X Y W H")
                     .arg(pictureOption));

    QStringList byHand = words(lines.at(lines.size() - 2)).mid(1);
    byHand.replace(byHand.indexOf(QStringLiteral("LOW")), QStringLiteral("0"));
    byHand.replace(byHand.indexOf(QStringLiteral("HIGH")), QStringLiteral("5"));
    const QStringList cpt{ QStringLiteral("--format"), QStringLiteral("cpt") };
    const Result explicitRun = runProgram(Program, byHand + cpt);
    const Result automaticRun =
            sample(QStringLiteral("stepped"), cpt + QStringList{ "--range", "0", "5", "auto" });
    QCOMPARE(automaticRun.exitCode, 0);
    QCOMPARE(explicitRun.exitCode, 0);
    QCOMPARE(automaticRun.out, explicitRun.out);
    QVERIFY(automaticRun.out.contains("\n0\t200/0/0\t1\t200/0/0\n"));
}

void tst_CliFindBar::autoColors_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    // Rows 89, 50 (halfway, 49.5 rounded up) and 10 of the strip.
    QTest::newRow("both ends and the middle of a continuous bar, from the low end")
            << "strip" << QStringList{ "--format", "rgb", "auto", "3" }
            << QByteArray("#12ED80\n#877880\n#FF0080\n");
    QTest::newRow("reversed") << "strip"
                              << QStringList{ "--format", "rgb", "--reverse", "auto", "3" }
                              << QByteArray("#FF0080\n#877880\n#12ED80\n");
    QTest::newRow("one colour per block of a stepped bar")
            << "stepped" << QStringList{ "--format", "rgb", "auto" }
            << QByteArray("#C80000\n#009600\n#0000FA\n#FAFA00\n#00C8C8\n");
    QTest::newRow("N = 0 reads nothing") << "strip" << QStringList{ "auto", "0" } << QByteArray();
    // Columns 10, 170, 330, 489 and 649: between the steps, the fourth is 4/5 of the way from
    // step 95 to step 96 and the last goes on past the last step's first column (read as drawn:
    // #BE4164 and #FE0164).
    QTest::newRow("a staircase read between its steps")
            << "staircase" << QStringList{ "--format", "rgb", "auto", "5" }
            << QByteArray("#00FF64\n#40BF64\n#807F64\n#C03F64\n#FF0064\n");
    QTest::newRow("a colour table with the range given")
            << "stepped" << QStringList{ "--format", "cpt", "--range", "-1", "1", "auto", "2" }
            << QByteArray("# stepped.png at 10,18 to 109,18, 2 colours\n"
                          "# Read by velmora-sample\n"
                          "# COLOR_MODEL = RGB\n"
                          "-1\t0/150/0\t0\t0/150/0\n"
                          "0\t250/250/0\t1\t250/250/0\n"
                          "B\t0/150/0\n"
                          "F\t250/250/0\n"
                          "N\t128/128/128\n");
}

void tst_CliFindBar::autoColors()
{
    QFETCH(QString, picture);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);

    const Result result = sample(picture, arguments);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, expected);
}

void tst_CliFindBar::autoValues_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<double>>("expected");

    // Row r of the strip stands for 89 - r: the bar's own pixels down its centre line, and
    // pixels of the area whose colours are its rows 10 + (7x + 3y) mod 80.
    QTest::newRow("the bar's own rows, from its top")
            << QStringList{ "--range", "0", "79", "--area", "84", "10", "1", "3" }
            << QList<double>{ 79, 78, 77 };
    QTest::newRow("the area's pixels, white beside them without value")
            << QStringList{ "--range", "0", "79", "--area", "9", "20", "4", "1" }
            << QList<double>{ qQNaN(), 29, 22, 15 };
    QTest::newRow("a falling range")
            << QStringList{ "--range", "79", "0", "--area", "10", "20", "2", "1" }
            << QList<double>{ 50, 57 };
    QTest::newRow("logarithmic") << QStringList{ "--range", "1",  "1e79", "--log", "--area",
                                                 "84",      "88", "1",    "2" }
                                 << QList<double>{ 10, 1 };
}

void tst_CliFindBar::autoValues()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<double>, expected);

    const Result result =
            sample(QStringLiteral("figure"), QStringList{ "--bar", "auto" } + arguments);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    const QList<QByteArray> fields = result.out.trimmed().replace('\n', ',').split(',');
    QCOMPARE(fields.size(), expected.size());
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (qIsNaN(expected.at(i))) {
            QCOMPARE(fields.at(i), QByteArray());
            continue;
        }
        bool converted = false;
        const double value = fields.at(i).toDouble(&converted);
        QVERIFY2(converted, fields.at(i).constData());
        QVERIFY2(qAbs(value - expected.at(i)) <= 1e-9 * qMax(1.0, qAbs(expected.at(i))),
                 fields.at(i).constData());
    }
}

void tst_CliFindBar::valuesOfTheFoundArea()
{
    const Result csv = sample(QStringLiteral("figure"), { "--bar", "auto", "--range", "0", "79" });
    QCOMPARE(csv.exitCode, 0);
    const QList<QByteArray> rows = csv.out.trimmed().split('\n');
    QCOMPARE(rows.size(), 40);
    for (const QByteArray &row : rows) {
        QCOMPARE(row.count(','), 49);
        QVERIFY(!row.contains(",,"));
    }
    // (10, 20): row 10 + 130 mod 80 = 60 of the strip, value 29.
    QCOMPARE(rows.front().split(',').front().toDouble(), 29.0);

    const Result json = sample(QStringLiteral("figure"),
                               { "--bar", "auto", "--range", "0", "79", "--format", "json" });
    QCOMPARE(json.exitCode, 0);
    QVERIFY(json.out.startsWith("{\"width\": 50, \"height\": 40, \"values\": [\n[29, "));
    const QJsonObject object = QJsonDocument::fromJson(json.out).object();
    QCOMPARE(object.value(QStringLiteral("values")).toArray().size(), 40);
}

void tst_CliFindBar::averageReadsTheAreaAsMedians()
{
    // Row 50 of the strip stands for 39; the speck has no value of its own, but the median of
    // the 3 x 3 pixels around it is the block's colour.
    const QStringList speck{
        "--bar", "auto", "--range", "0", "79", "--area", "24", "35", "3", "1"
    };
    const Result single = sample(QStringLiteral("speck"), speck);
    QCOMPARE(single.exitCode, 0);
    QCOMPARE(single.out, QByteArray("39,,39\n"));
    const Result medians = sample(QStringLiteral("speck"), speck + QStringList{ "--average", "1" });
    QCOMPARE(medians.exitCode, 0);
    QCOMPARE(medians.out, QByteArray("39,39,39\n"));
}

void tst_CliFindBar::averageGivesThePointByPointMedians_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("areaGiven");

    const QRect found(10, 20, 50, 40);
    // Up to 16 columns short of the bar: its pixels, painted over, would read as another bar.
    const QRect beyond(-3, -3, 66, 106);
    for (const int radius : { 1, 2, 7, 50 }) {
        QTest::addRow("radius %d, the area found", radius) << radius << found << false;
    }
    QTest::newRow("radius 7, an area beyond the left, top and bottom edges")
            << 7 << beyond << true;
    QTest::newRow("radius 50, an area beyond the left, top and bottom edges")
            << 50 << beyond << true;
}

void tst_CliFindBar::averageGivesThePointByPointMedians()
{
    QFETCH(int, radius);
    QFETCH(QRect, area);
    QFETCH(bool, areaGiven);

    // The figure with the area's pixels inside the picture painted over by their medians, one
    // medianColor() a pixel: its values as they are must be those --average reads.
    const QImage figure = speckledFigure();
    const ScalePicture picture(figure);
    QImage medians = figure;
    const QRect inside = area.intersected(figure.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const ColorValue value = medianColor(picture, x, y, radius).value;
            medians.setPixel(x, y, qRgb(redOf(value), greenOf(value), blueOf(value)));
        }
    }
    // Tick marks right of the strip: painted over, the area is a blur of the strip's middle
    // colours, and a strip with neither labels, tick marks nor a data area in its colours
    // beside it is no colour bar.
    for (const int row : { 10, 30, 50, 70, 89 }) {
        for (int x = 90; x < 94; ++x) {
            medians.setPixel(x, row, qRgb(0, 0, 0));
        }
    }
    const QString name = QStringLiteral("medians-%1").arg(QTest::currentDataTag());
    QVERIFY(medians.save(path(name)));

    const QStringList bar{ "--bar", "auto", "--range", "0", "79" };
    const QStringList areaArguments{ QStringLiteral("--area"), QString::number(area.x()),
                                     QString::number(area.y()), QString::number(area.width()),
                                     QString::number(area.height()) };
    const Result averaged =
            sample(QStringLiteral("specks"),
                   bar + (areaGiven ? areaArguments : QStringList())
                           + QStringList{ QStringLiteral("--average"), QString::number(radius) });
    const Result pointByPoint = sample(name, bar + areaArguments);
    QCOMPARE(averaged.err, QByteArray());
    QCOMPARE(averaged.exitCode, 0);
    QCOMPARE(pointByPoint.exitCode, 0);
    QCOMPARE(averaged.out.count('\n'), area.height());
    QCOMPARE(averaged.out, pointByPoint.out);
}

void tst_CliFindBar::failures_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("--bar auto without a bar")
            << "blank" << QStringList{ "--bar", "auto", "--range", "0", "1" }
            << QStringLiteral("no colour bar found: give its ends with '--bar X1 Y1 X2 Y2'.");
    QTest::newRow("auto without a bar")
            << "blank" << QStringList{ "auto" }
            << QStringLiteral("no colour bar found: give its ends as X Y N --to X2 Y2.");
    QTest::newRow("--bar auto without a range from labels or --range")
            << "figure" << QStringList{ "--bar", "auto" }
            << QStringLiteral("The labels of the colour bar from (84, 89) to (84, 10) give no "
                              "range: give it with '--range LOW HIGH'.");
    QTest::newRow("--bar auto without a data area or --area")
            << "strip" << QStringList{ "--bar", "auto", "--range", "0", "1" }
            << QStringLiteral("No data area drawn in the colours of the colour bar from (24, 89) "
                              "to (24, 10) was found: give it with '--area X Y W H'.");
}

void tst_CliFindBar::failures()
{
    QFETCH(QString, picture);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const Result result = sample(picture, arguments);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(QString::fromUtf8(result.err), QStringLiteral("velmora-sample: ") + message + u'\n');
}

void tst_CliFindBar::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("--find-bar with X Y N")
            << QStringList{ "--find-bar", "1", "2", "3" }
            << QStringLiteral("'--find-bar' takes no X Y N, got 3 more arguments.");
    QTest::newRow("--find-bar with --bar auto")
            << QStringList{ "--find-bar", "--bar", "auto" }
            << QStringLiteral("'--bar' cannot be used with '--find-bar'.");
    QTest::newRow("--find-bar with --range") << QStringList{ "--find-bar", "--range", "0", "1" }
                                             << QStringLiteral("'--range' cannot be used with "
                                                               "'--find-bar'.");
    QTest::newRow("--find-bar as csv")
            << QStringList{ "--find-bar", "--format", "csv" }
            << QStringLiteral("'--find-bar' prints text or json, not 'csv'.");
    QTest::newRow("--find-bar and the picture both to standard output")
            << QStringList{ "--find-bar", "--export-picture", "-" }
            << QStringLiteral("The picture and the colour bars found cannot both be written to "
                              "standard output.");
    QTest::newRow("--overlay with X Y N")
            << QStringList{ "--overlay", "x.png", "1", "2", "3" }
            << QStringLiteral("'--overlay' needs '--find-bar'.");
    QTest::newRow("--overlay with --bar auto")
            << QStringList{ "--bar", "auto", "--overlay", "x.png" }
            << QStringLiteral("'--overlay' needs '--find-bar'.");
    QTest::newRow("--overlay with an empty name")
            << QStringList{ "--find-bar", "--overlay", "" }
            << QStringLiteral("The file name after '--overlay' is empty.");
    QTest::newRow("--overlay and the picture both to standard output")
            << QStringList{ "--find-bar", "--overlay", "-", "--export-picture", "-" }
            << QStringLiteral("The picture and the colour bars found cannot both be written to "
                              "standard output.");
    QTest::newRow("auto with two more arguments")
            << QStringList{ "auto", "5", "6" }
            << QStringLiteral("'auto' stands for X Y and takes at most N after it, got 2 more "
                              "arguments.");
    QTest::newRow("auto with --to") << QStringList{ "--to", "1", "2", "auto" }
                                    << QStringLiteral("'--to' cannot be used with 'auto'.");
    QTest::newRow("auto N no number")
            << QStringList{ "auto", "many" } << QStringLiteral("'many' is not a valid integer.");
    QTest::newRow("a colour format for auto")
            << QStringList{ "--format", "text", "auto" }
            << QStringLiteral("Unknown format 'text' (use dec, hex, rgb, csv, json, gpl, css, "
                              "matplotlib, cpt, paraview).");
    QTest::newRow("--bar auto with X Y N") << QStringList{ "--bar", "auto", "1", "2", "3" }
                                           << QStringLiteral("'--bar' takes no X Y N (the pixels "
                                                             "to read are given by '--area'), got "
                                                             "3 more arguments.");
    QTest::newRow("--bar auto as gpl") << QStringList{ "--bar", "auto", "--format", "gpl" }
                                       << QStringLiteral("'--bar' prints csv, json or table, "
                                                         "not 'gpl'.");
    QTest::newRow("--log with --linear")
            << QStringList{ "--bar", "auto", "--log", "--linear" }
            << QStringLiteral("'--log' cannot be used with '--linear'.");
    QTest::newRow("--linear without --bar") << QStringList{ "--linear", "1", "2", "3" }
                                            << QStringLiteral("'--linear' needs '--bar'.");
    QTest::newRow("--bar auto, --log and a range through 0")
            << QStringList{ "--bar", "auto", "--log", "--range", "-1", "10" }
            << QStringLiteral("'--log' needs both values of '--range' above 0, not -1 and 10.");
    QTest::newRow("--bar auto with an empty area")
            << QStringList{ "--bar=auto", "--area", "0", "0", "0", "5" }
            << QStringLiteral("The width and the height after '--area' must be at least 1, not 0 "
                              "and 5.");
    QTest::newRow("--bar auto with --reverse") << QStringList{ "--bar", "auto", "--reverse" }
                                               << QStringLiteral("'--reverse' cannot be used with "
                                                                 "'--bar'.");
    QTest::newRow("--bar with three numbers and auto")
            << QStringList{ "--bar", "1", "2", "3", "auto", "--area", "0", "0", "1", "1" }
            << QStringLiteral("'auto' is not a valid integer.");
}

void tst_CliFindBar::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const Result result = sample(QStringLiteral("strip"), arguments);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(QString::fromUtf8(result.err).section(u'\n', 0, 0),
             QStringLiteral("velmora-sample: ") + message);
}

void tst_CliFindBar::helpListsTheNewForms()
{
    const Result result = runProgram(Program, { QStringLiteral("--help") });
    QCOMPARE(result.exitCode, 0);
    for (const char *expected :
         { "       velmora-sample [options] --find-bar\n"
           "       velmora-sample [options] auto [N]\n"
           "       velmora-sample [options] --bar auto\n",
           "--find-bar ", "--overlay <file>", "--linear ", "  velmora-sample --picture heatmap.png --find-bar\n",
           "  velmora-sample --picture heatmap.png --bar auto > values.csv\n" }) {
        QVERIFY2(result.out.contains(expected), expected);
    }
}

void tst_CliFindBar::transparentFigureIsReadAsShown()
{
    const Result result =
            sample(QStringLiteral("seethrough"), { "--find-bar", "--format", "json" });
    QCOMPARE(result.exitCode, 0);
    const QJsonObject bar = QJsonDocument::fromJson(result.out)
                                    .object()
                                    .value(QStringLiteral("bars"))
                                    .toArray()
                                    .first()
                                    .toObject();
    QCOMPARE(bar.value(QStringLiteral("from")).toArray(), (QJsonArray{ 84, 180 }));
    QCOMPARE(bar.value(QStringLiteral("to")).toArray(), (QJsonArray{ 84, 20 }));
    const QJsonArray range = bar.value(QStringLiteral("range")).toArray();
    QVERIFY2(range.size() == 2, result.out.constData());
    QVERIFY2(qAbs(range.at(0).toDouble()) <= 0.5 && qAbs(range.at(1).toDouble() - 100) <= 0.5,
             result.out.constData());
}

void tst_CliFindBar::overlayShowsWhatWasRead_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QList<QPoint>>("magenta");
    QTest::addColumn<QList<QPoint>>("cyan");

    // figure(): the strip in columns 80 to 89 and rows 10 to 89, the area in columns 10 to 59
    // and rows 20 to 59; outlines two pixels wide just outside them.
    const QList<QPoint> strip{ { 79, 50 }, { 78, 50 }, { 90, 50 }, { 91, 50 } };
    const QList<QPoint> area{ { 9, 40 }, { 8, 40 }, { 60, 40 }, { 35, 60 } };
    QTest::newRow("beside the text")
            << "figure" << QStringList{ "--find-bar" } << 0 << strip << area;
    QTest::newRow("beside the json")
            << "figure" << QStringList{ "--find-bar", "--format", "json" } << 0 << strip << area;
    // strip(): the strip in columns 20 to 29 and rows 10 to 89, no area.
    QTest::newRow("a bar without area")
            << "strip" << QStringList{ "--find-bar" } << 0
            << QList<QPoint>{ { 19, 50 }, { 30, 50 } } << QList<QPoint>();
    QTest::newRow("no bar found, the figure and its caption all the same")
            << "blank" << QStringList{ "--find-bar", "--format", "json" } << 1 << QList<QPoint>()
            << QList<QPoint>();
}

void tst_CliFindBar::overlayShowsWhatWasRead()
{
    QFETCH(QString, picture);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QList<QPoint>, magenta);
    QFETCH(QList<QPoint>, cyan);

    const QString overlayPath = m_dir.filePath(picture + QStringLiteral("-overlay.png"));
    const Result plain = sample(picture, options);
    const Result result = sample(picture, options + QStringList{ "--overlay", overlayPath });
    // The list and the messages are those of --find-bar alone.
    QCOMPARE(result.err, plain.err);
    QCOMPARE(result.out, plain.out);
    QCOMPARE(result.exitCode, exitCode);

    const QImage figure(path(picture));
    QImage overlay;
    QVERIFY(overlay.load(overlayPath, "PNG"));
    QVERIFY(overlay.width() >= figure.width());
    // The caption below the figure: a line at least, in dark text.
    QVERIFY(overlay.height() > figure.height() + 10);
    int dark = 0;
    for (int y = figure.height(); y < overlay.height(); ++y) {
        for (int x = 0; x < overlay.width(); ++x) {
            dark += qGray(overlay.pixel(x, y)) < 100 ? 1 : 0;
        }
    }
    QVERIFY(dark > 50);
    QCOMPARE(overlay.pixel(0, figure.height() - 1), figure.pixel(0, figure.height() - 1));
    for (const QPoint &point : magenta) {
        QCOMPARE(QColor(overlay.pixel(point)).name(), QStringLiteral("#ff00ff"));
    }
    for (const QPoint &point : cyan) {
        QCOMPARE(QColor(overlay.pixel(point)).name(), QStringLiteral("#00ffff"));
    }
}

void tst_CliFindBar::overlayToStandardOutput()
{
    // The picture in place of the list, so that it can go through a pipe.
    const Result result =
            sample(QStringLiteral("strip"), { "--find-bar", "--overlay", "-", "--format", "json" });
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QImage overlay;
    QVERIFY(overlay.loadFromData(result.out, "PNG"));
    QVERIFY(overlay.height() > 100);
    QCOMPARE(QColor(overlay.pixel(19, 50)).name(), QStringLiteral("#ff00ff"));
}

void tst_CliFindBar::overlayWrittenNowhereElse_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a folder") << m_dir.path() << QStringLiteral("It is not a regular file");
    QTest::newRow("a device") << QStringLiteral("/dev/null")
                              << QStringLiteral("It is not a regular file");
    QTest::newRow("in a folder that does not exist")
            << m_dir.filePath(QStringLiteral("no-such-folder/overlay.png"))
            << QStringLiteral("No such file or directory");
}

void tst_CliFindBar::overlayWrittenNowhereElse()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);

    // Refused as --export-picture refuses, before anything is printed.
    const Result result = sample(QStringLiteral("figure"), { "--find-bar", "--overlay", target });
    QCOMPARE(QString::fromUtf8(result.err),
             QStringLiteral("velmora-sample: Cannot write %1: %2.\n").arg(target, reason));
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(result.exitCode, 1);
}

// Drawing the labels of a figure needs fonts, so the full application.
QTEST_MAIN(tst_CliFindBar)
#include "tst_clifindbar.moc"
