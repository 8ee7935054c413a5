#include "testprocess.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Program = QStringLiteral(VELMORA_SAMPLE);

Result sample(const QStringList &arguments)
{
    return runProgram(Program, arguments);
}

// The bar's five colours, from its low end: two blues 40 apart in green, green, yellow, red.
const QRgb BarColors[] = { qRgb(0, 0, 200), qRgb(0, 40, 200), qRgb(0, 200, 0), qRgb(200, 200, 0),
                           qRgb(200, 0, 0) };

// A picture of 12 x 6 pixels on white: the bar twice, upwards in column 10 from row 4 to row 0
// and rightwards in row 5 from column 6 to column 10, and an area of 6 x 3 pixels at the top
// left whose colours are worked out against it (tolerance 30, distances squared):
//   row 0: green; red; (10, 190, 10), 300 from green; (0, 200, 31), 961 from green;
//          (0, 20, 200), 400 from both blues; (0, 200, 30), 900 from green
//   row 1: the first blue; the second blue; yellow; black; white; white
//   row 2: (1, 2, 3), a colour of its own; then white
QImage figure()
{
    QImage image(12, 6, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int j = 0; j < 5; ++j) {
        image.setPixel(10, 4 - j, BarColors[j]);
        image.setPixel(6 + j, 5, BarColors[j]);
    }
    const QRgb row0[] = { BarColors[2],     BarColors[4],     qRgb(10, 190, 10),
                          qRgb(0, 200, 31), qRgb(0, 20, 200), qRgb(0, 200, 30) };
    const QRgb row1[] = { BarColors[0], BarColors[1], BarColors[3], qRgb(0, 0, 0) };
    for (int x = 0; x < 6; ++x) {
        image.setPixel(x, 0, row0[x]);
    }
    for (int x = 0; x < 4; ++x) {
        image.setPixel(x, 1, row1[x]);
    }
    image.setPixel(0, 2, qRgb(1, 2, 3));
    return image;
}

// The colour of point i of an eleven-point gradient bar: green rises and blue falls by 20.
QRgb gradientColor(int i)
{
    return qRgb(0, 20 * i, 200 - 20 * i);
}

// A picture of 11 x 11 pixels: the gradient bar in row 0 from column 0 to 10, and below it ten
// rows in which every column has the bar's colour above it, ten pixels of each colour.
QImage gradientFigure()
{
    QImage image(11, 11, QImage::Format_RGB32);
    for (int x = 0; x < 11; ++x) {
        for (int y = 0; y < 11; ++y) {
            image.setPixel(x, y, gradientColor(x));
        }
    }
    return image;
}

// A picture of 1000 x 2 pixels: the gradient bar in row 0 from column 0 to 10 (white beyond),
// and in row 1 a given number of pixels of the bar's colour 1, the rest its colour 5.
QImage rowFigure(int beyond)
{
    QImage image(1000, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < 1000; ++x) {
        if (x < 11) {
            image.setPixel(x, 0, gradientColor(x));
        }
        image.setPixel(x, 1, gradientColor(x < beyond ? 1 : 5));
    }
    return image;
}

} // namespace

class tst_CliValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void values_data();
    void values();
    void jsonHasTheSameValues();
    void aBarOfBillionsOfPointsReadsOnlyThePicture();
    void errors_data();
    void errors();
    void helpListsTheValueOptions();
    void aBarReadTooShortSaysSo_data();
    void aBarReadTooShortSaysSo();

private:
    QStringList withPicture(const QStringList &arguments) const
    {
        return QStringList{ QStringLiteral("--picture"), m_picture } + arguments;
    }

    QTemporaryDir m_dir;
    QString m_picture;
};

void tst_CliValues::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_picture = m_dir.filePath(QStringLiteral("figure.png"));
    QVERIFY(figure().save(m_picture));
}

void tst_CliValues::values_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    const QStringList vertical{ "--bar", "10", "4", "10", "0", "--range", "0", "100" };
    const QStringList horizontal{ "--bar", "6", "5", "10", "5", "--range", "0", "100" };
    const QStringList area{ "--area", "0", "0", "6", "2" };

    QTest::newRow("exact, near, beyond the tolerance, a tie, at the tolerance")
            << vertical + area << QByteArray("50,100,50,,0,50\n0,25,75,,,\n");
    QTest::newRow("a horizontal bar gives the same values")
            << horizontal + area << QByteArray("50,100,50,,0,50\n0,25,75,,,\n");
    // Read from its top, the bar gives the blues the two highest values, and the tie now goes
    // to the second blue, the point with the smaller index.
    QTest::newRow("a reversed bar")
            << QStringList{ "--bar", "10", "0", "10", "4", "--range", "0", "100" } + area
            << QByteArray("50,0,50,,75,50\n100,75,25,,,\n");
    QTest::newRow("tolerance 0 takes only the bar's own colours")
            << vertical + area + QStringList{ "--tolerance", "0" }
            << QByteArray("50,100,,,,\n0,25,75,,,\n");
    // Black is 200 from the first blue, white 267 from yellow.
    QTest::newRow("tolerance 441 gives almost every colour a value")
            << vertical + area + QStringList{ "--tolerance", "441" }
            << QByteArray("50,100,50,50,0,50\n0,25,75,0,75,75\n");
    QTest::newRow("logarithmic") << QStringList{
        "--bar", "10", "4", "10", "0", "--range", "1", "10000", "--log"
    } + area << QByteArray("100,10000,100,,1,100\n1,10,1000,,,\n");
    QTest::newRow("default range 0 to 1") << QStringList{ "--bar", "10", "4", "10", "0" } + area
                                          << QByteArray("0.5,1,0.5,,0,0.5\n0,0.25,0.75,,,\n");
    QTest::newRow("values in their shortest exact form")
            << QStringList{ "--bar", "10", "4", "10", "0", "--range", "0", "1e-7" } + area
            << QByteArray("5e-08,1e-07,5e-08,,0,5e-08\n0,2.5e-08,7.5e-08,,,\n");
    QTest::newRow("an area partly outside the picture")
            << vertical + QStringList{ "--area", "-1", "-1", "3", "3" }
            << QByteArray(",,\n,50,100\n,0,25\n");
    QTest::newRow("an area wholly outside the picture")
            << vertical + QStringList{ "--area", "20", "20", "2", "2" } << QByteArray(",\n,\n");
    QTest::newRow("one pixel") << vertical + QStringList{ "--area", "1", "1", "1", "1" }
                               << QByteArray("25\n");
    // A blank line would be skipped by csv readers, and the rows below would move up.
    QTest::newRow("one column: a row without value is a quoted empty field")
            << vertical + QStringList{ "--area", "0", "-1", "1", "3" }
            << QByteArray("\"\"\n50\n0\n");
    QTest::newRow("one pixel without value")
            << vertical + QStringList{ "--area", "3", "1", "1", "1" } << QByteArray("\"\"\n");
    // Thirteen points from row 8 up to row -4, point j standing for j. Rows 4 to 0 are points
    // 4 to 8; row 5 is point 3, where the horizontal bar ends in red, so red stands for 3.
    QTest::newRow("a bar reaching beyond the picture")
            << QStringList{ "--bar", "10", "8", "10", "-4", "--range", "0", "12" } + area
            << QByteArray("6,3,6,,4,6\n4,5,7,,,\n");
    // Medians of the pixels around (8, 5), (9, 5) and (10, 5) in rows 4 and 5: light grey
    // (200, 200, 200), yellow, and light grey again. Only the yellow pixel of the area is
    // within 30 of either.
    QTest::newRow("the bar read as medians of 3 x 3 pixels")
            << QStringList{ "--bar", "8", "5", "10", "5", "--average", "1", "--range", "0", "2" }
                       + area
            << QByteArray(",,,,,\n,,1,,,\n");
}

void tst_CliValues::values()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);

    const Result result = sample(withPicture(arguments));
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, expected);
}

void tst_CliValues::jsonHasTheSameValues()
{
    const Result result =
            sample(withPicture({ "--bar", "10", "4", "10", "0", "--range", "0", "100", "--area",
                                     "0", "0", "6", "2", "--format", "json" }));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray("{\"width\": 6, \"height\": 2, \"values\": [\n"
                                    "[50, 100, 50, null, 0, 50],\n"
                                    "[0, 25, 75, null, null, null]\n"
                                    "]}\n"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject object = document.object();
    QCOMPARE(object.value(QStringLiteral("width")).toInt(), 6);
    QCOMPARE(object.value(QStringLiteral("height")).toInt(), 2);
    const QJsonArray rows = object.value(QStringLiteral("values")).toArray();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).toArray().at(2).toDouble(), 75.0);
    QVERIFY(rows.at(1).toArray().at(3).isNull());
}

void tst_CliValues::aBarOfBillionsOfPointsReadsOnlyThePicture()
{
    // 4,000,000,001 points along row 2, of which the twelve in the picture have a colour; the
    // pixel (0, 2) is the bar's own point 2,000,000,000 and stands for 2e9. A reading of every
    // point would take minutes.
    const Result result =
            sample(withPicture({ "--bar", "-2000000000", "2", "2000000000", "2", "--range", "0",
                                     "4e9", "--area", "0", "2", "1", "1" }));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray("2e+09\n"));
}

void tst_CliValues::errors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QStringList bar{ "--bar", "10", "4", "10", "0" };
    const QStringList area{ "--area", "0", "0", "6", "2" };

    QTest::newRow("--bar with X Y N") << bar + area + QStringList{ "33", "8", "18" }
                                      << QStringLiteral("'--bar' takes no X Y N (the pixels to "
                                                        "read are given by '--area'), got 3 "
                                                        "more arguments.");
    QTest::newRow("--area without --bar")
            << area + QStringList{ "33", "8", "18" } << QStringLiteral("'--area' needs '--bar'.");
    QTest::newRow("--log without --bar")
            << QStringList{ "--log", "33", "8", "18" } << QStringLiteral("'--log' needs '--bar'.");
    QTest::newRow("--tolerance without --bar") << QStringList{ "--tolerance", "3", "33", "8", "18" }
                                               << QStringLiteral("'--tolerance' needs '--bar'.");
    QTest::newRow("--bar without --area")
            << bar << QStringLiteral("'--bar' needs '--area X Y W H'.");
    QTest::newRow("width 0") << bar + QStringList{ "--area", "0", "0", "0", "2" }
                             << QStringLiteral("The width and the height after '--area' must be "
                                               "at least 1, not 0 and 2.");
    QTest::newRow("negative height") << bar + QStringList{ "--area", "0", "0", "6", "-1" }
                                     << QStringLiteral("The width and the height after '--area' "
                                                       "must be at least 1, not 6 and -1.");
    QTest::newRow("--log with the default range")
            << bar + area + QStringList{ "--log" }
            << QStringLiteral("'--log' needs both values of '--range' above 0, not 0 and 1.");
    QTest::newRow("--log with a negative end")
            << bar + area + QStringList{ "--log", "--range", "-1", "10" }
            << QStringLiteral("'--log' needs both values of '--range' above 0, not -1 and 10.");
    QTest::newRow("tolerance above 441")
            << bar + area + QStringList{ "--tolerance", "442" }
            << QStringLiteral("The tolerance after '--tolerance' must be from 0 to 441, not 442.");
    QTest::newRow("negative tolerance")
            << bar + area + QStringList{ "--tolerance", "-1" }
            << QStringLiteral("The tolerance after '--tolerance' must be from 0 to 441, not -1.");
    QTest::newRow("tolerance is no number") << bar + area + QStringList{ "--tolerance", "abc" }
                                            << QStringLiteral("'abc' is not a valid integer.");
    QTest::newRow("bar end is no number") << QStringList{ "--bar", "10", "4", "1.5", "0" } + area
                                          << QStringLiteral("'1.5' is not a valid integer.");
    QTest::newRow("bar with three values") << QStringList{ "--bar", "10", "4", "10" }
                                           << QStringLiteral("Missing value after '--bar' (it "
                                                             "takes X1 Y1 X2 Y2).");
    QTest::newRow("area with three values")
            << bar + QStringList{ "--area", "0", "0", "6" }
            << QStringLiteral("Missing value after '--area' (it takes X Y W H).");
    QTest::newRow("a format for colours") << bar + area + QStringList{ "--format", "gpl" }
                                          << QStringLiteral("'--bar' prints csv, json or table, "
                                                            "not 'gpl'.");
    QTest::newRow("--to with --bar") << bar + area + QStringList{ "--to", "1", "2" }
                                     << QStringLiteral("'--to' cannot be used with '--bar'.");
    QTest::newRow("--reverse with --bar") << bar + area + QStringList{ "--reverse" }
                                          << QStringLiteral("'--reverse' cannot be used with "
                                                            "'--bar'.");
    QTest::newRow("a bar beside the picture")
            << QStringList{ "--bar", "100", "100", "200", "100" } + area
            << QStringLiteral("The colour bar from 100,100 to 200,100 has no point inside the "
                              "picture of 12 x 6 pixels.");
    QTest::newRow("a bar in the picture's extension, never touching it")
            << QStringList{ "--bar", "-5", "-1", "20", "-1" } + area
            << QStringLiteral("The colour bar from -5,-1 to 20,-1 has no point inside the "
                              "picture of 12 x 6 pixels.");
}

void tst_CliValues::errors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const Result result = sample(withPicture(arguments));
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QByteArray());
    const QString firstLine = QString::fromUtf8(result.err).section(u'\n', 0, 0);
    QCOMPARE(firstLine, QStringLiteral("velmora-sample: ") + message);
}

void tst_CliValues::helpListsTheValueOptions()
{
    const Result result = sample({ QStringLiteral("--help") });
    QCOMPARE(result.exitCode, 0);
    for (const char *expected :
         { "Usage: velmora-sample [options] X Y N\n"
           "       velmora-sample [options] --bar X1 Y1 X2 Y2 --area X Y W H\n",
           "--bar <X1 Y1 X2 Y2>", "--area <X Y W H>", "--log", "--tolerance <T>",
           "  velmora-sample --picture heatmap.png --bar 410 295 410 40 --range 0 100 \\\n" }) {
        QVERIFY2(result.out.contains(expected), expected);
    }
}

void tst_CliValues::aBarReadTooShortSaysSo_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QByteArray>("warning");

    QByteArray endToEnd;
    QByteArray inner;
    QByteArray lowHalf;
    for (int row = 0; row < 10; ++row) {
        endToEnd += "0,10,20,30,40,50,60,70,80,90,100\n";
        inner += ",20,20,30,40,50,60,70,80,80,\n";
        lowHalf += "0,10,20,30,40,50,60,70,80,80,\n";
    }
    QTest::newRow("end to end: no line")
            << gradientFigure()
            << QStringList{ "--bar", "0", "0", "10", "0", "--range", "0", "100" } << endToEnd
            << QByteArray();
    // Columns 1 and 9 are 28 from points 2 and 8 and take their values; columns 0 and 10 are
    // farther than the tolerance. 10 of 90 pixels with a value at each end.
    QTest::newRow("between inner points: both ends")
            << gradientFigure() << QStringList{ "--bar", "2", "0", "8", "0", "--range", "20", "80" }
            << inner
            << QByteArray("velmora-sample: the colour bar may extend beyond (2, 0) and (8, 0): "
                          "10 pixels took 20 and 10 took 80.\n");
    QTest::newRow("short at its high end only")
            << gradientFigure() << QStringList{ "--bar", "0", "0", "8", "0", "--range", "0", "80" }
            << lowHalf
            << QByteArray("velmora-sample: the colour bar may extend beyond (8, 0): 10 pixels "
                          "took 80.\n");
    QTest::newRow("read from its high end")
            << gradientFigure()
            << QStringList{ "--bar", "8", "0", "2", "0", "--range", "-1", "-7", "--format", "json" }
            << QByteArray()
            << QByteArray("velmora-sample: the colour bar may extend beyond (8, 0) and (2, 0): "
                          "10 pixels took -1 and 10 took -7.\n");
    // 1,000 pixels with a value, of which 10 or 11 have the colour of point 1, beyond point 2.
    QTest::newRow("1 % beyond: no line")
            << rowFigure(10) << QStringList{ "--bar", "2", "0", "8", "0", "--range", "2", "8" }
            << QByteArray() << QByteArray();
    QTest::newRow("more than 1 % beyond")
            << rowFigure(11) << QStringList{ "--bar", "2", "0", "8", "0", "--range", "2", "8" }
            << QByteArray()
            << QByteArray("velmora-sample: the colour bar may extend beyond (2, 0): 11 pixels "
                          "took 2.\n");
}

void tst_CliValues::aBarReadTooShortSaysSo()
{
    QFETCH(QImage, picture);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, values);
    QFETCH(QByteArray, warning);

    const QString name = m_dir.filePath(QStringLiteral("too-short.png"));
    QVERIFY(picture.save(name));
    const QStringList area = picture.width() == 11 ? QStringList{ "--area", "0", "1", "11", "10" }
                                                   : QStringList{ "--area", "0", "1", "1000", "1" };
    const Result result = sample(QStringList{ "--picture", name } + arguments + area);
    QCOMPARE(result.err, warning);
    QCOMPARE(result.exitCode, 0);
    if (!values.isEmpty()) {
        QCOMPARE(result.out, values);
    } else {
        QVERIFY(!result.out.isEmpty());
    }
}

QTEST_GUILESS_MAIN(tst_CliValues)
#include "tst_clivalues.moc"
