// The real thing: a heat map drawn by matplotlib, read back through its own colour bar, and the
// values read by numpy as users read them.

#include "testprocess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <optional>
#include <vector>

namespace {

const QString Program = QStringLiteral(VELMORA_SAMPLE);
const QString Python = QStringLiteral("/usr/bin/python3");
const QString DrawingScript = QStringLiteral(VELMORA_TESTS_DIR "/heatmap.py");

// How far outside the figure the area reaches on every side.
constexpr int Margin = 10;

Result run(const QString &program, const QStringList &arguments,
           const QString &outputFile = QString())
{
    RunOptions options;
    options.outputFile = outputFile;
    return runProgram(program, arguments, options);
}

QRect boxOf(const QJsonValue &value)
{
    const QJsonArray box = value.toArray();
    return QRect(box.at(0).toInt(), box.at(1).toInt(), box.at(2).toInt(), box.at(3).toInt());
}

// Reads numpy's view of the values: the shape, how many are NaN, and the value at each point
// (a file of one column comes back as a vector).
const char NumpyReader[] = R"(
import json, sys
import numpy
values = numpy.genfromtxt(sys.argv[1], delimiter=",")
points = json.loads(sys.argv[2])
at = [values[y, x] if values.ndim == 2 else values[y] for x, y in points]
print(json.dumps({"shape": list(values.shape), "nan": int(numpy.isnan(values).sum()),
                  "at": [None if numpy.isnan(value) else float(value) for value in at]}))
)";

} // namespace

class tst_HeatMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cellsReadBackAsTheField();
    void numpyReadsTheValues();
    void numpyReadsOneColumn();
    void aBarReadBetweenInnerTicksSaysSo_data();
    void aBarReadBetweenInnerTicksSaysSo();
    void readmeShowsWhatFindBarPrints();
    void foundBarReadsTheField();

private:
    // The value of the figure's pixel (x, y), absent for an empty field.
    std::optional<double> valueAt(int x, int y) const
    {
        const QByteArray &field = m_rows.at(y + Margin).at(x + Margin);
        return field.isEmpty() ? std::nullopt : std::optional<double>(field.toDouble());
    }

    QTemporaryDir m_dir;
    QJsonObject m_figure;
    // The picture, the bar and its range, for velmora-sample.
    QStringList m_barArguments;
    QString m_csv;
    std::vector<QList<QByteArray>> m_rows;
};

void tst_HeatMap::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (run(Python, { QStringLiteral("-c"), QStringLiteral("import matplotlib, numpy") }).exitCode
        != 0) {
        QSKIP("python3-matplotlib and python3-numpy are needed (tools/setup.sh test installs "
              "them)");
    }
    const QString picture = m_dir.filePath(QStringLiteral("heatmap.png"));
    const Result drawn = run(Python, { DrawingScript, picture });
    QVERIFY2(drawn.exitCode == 0, drawn.err.constData());
    m_figure = QJsonDocument::fromJson(drawn.out).object();
    QVERIFY(!m_figure.isEmpty());

    // The colour bar is read in its middle column from its bottom row, the low end, to its
    // top row; the area is the whole figure and a margin around it.
    const QRect bar = boxOf(m_figure.value(QStringLiteral("bar")));
    const int column = bar.left() + bar.width() / 2;
    const int width = m_figure.value(QStringLiteral("width")).toInt();
    const int height = m_figure.value(QStringLiteral("height")).toInt();
    m_csv = m_dir.filePath(QStringLiteral("values.csv"));
    m_barArguments = { QStringLiteral("--picture"),
                       picture,
                       QStringLiteral("--bar"),
                       QString::number(column),
                       QString::number(bar.bottom()),
                       QString::number(column),
                       QString::number(bar.top()),
                       QStringLiteral("--range"),
                       QString::number(m_figure.value(QStringLiteral("low")).toDouble()),
                       QString::number(m_figure.value(QStringLiteral("high")).toDouble()) };
    const Result read = run(
            Program,
            m_barArguments
                    + QStringList{ QStringLiteral("--area"), QString::number(-Margin),
                                   QString::number(-Margin), QString::number(width + 2 * Margin),
                                   QString::number(height + 2 * Margin) },
            m_csv);
    QVERIFY2(read.exitCode == 0, read.err.constData());

    QFile csv(m_csv);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray text = csv.readAll();
    QVERIFY(text.endsWith('\n'));
    for (const QByteArray &line : text.chopped(1).split('\n')) {
        m_rows.push_back(line.split(','));
        QCOMPARE(m_rows.back().size(), width + 2 * Margin);
    }
    QCOMPARE(int(m_rows.size()), height + 2 * Margin);
}

void tst_HeatMap::cellsReadBackAsTheField()
{
    const double low = m_figure.value(QStringLiteral("low")).toDouble();
    const double high = m_figure.value(QStringLiteral("high")).toDouble();
    const QRect bar = boxOf(m_figure.value(QStringLiteral("bar")));
    // The bar's resolution: each of its points stands for a step of the range. A cell may be
    // two steps off: matplotlib gives each of its 256 colours a band of values one step wide,
    // and it rounds the heat map's colours to 8 bits apart from the bar's, which can put a
    // pixel as near the neighbouring bar colour as its own (the tie goes to the lower one).
    const double step = (high - low) / (bar.height() - 1);
    for (const QJsonValue &entry : m_figure.value(QStringLiteral("cells")).toArray()) {
        const QJsonArray cell = entry.toArray();
        const int x = cell.at(0).toInt();
        const int y = cell.at(1).toInt();
        const double expected = cell.at(2).toDouble();
        const std::optional<double> value = valueAt(x, y);
        QVERIFY2(value.has_value(), qPrintable(QStringLiteral("no value at %1,%2").arg(x).arg(y)));
        QVERIFY2(std::abs(*value - expected) <= 2 * step,
                 qPrintable(QStringLiteral("%1 at %2,%3, the field has %4")
                                    .arg(*value)
                                    .arg(x)
                                    .arg(y)
                                    .arg(expected)));
    }

    // The bar reads back as its own values, exactly, from low at the bottom to high at the top.
    const int column = bar.left() + bar.width() / 2;
    QCOMPARE(valueAt(column, bar.bottom()), std::optional<double>(low));
    QCOMPARE(valueAt(column, bar.top()), std::optional<double>(high));

    // Axes, ticks, labels, title and background have no value, nor has anything outside the
    // picture: every pixel beyond a pixel's frame around the heat map and the bar is empty.
    const QRect field = boxOf(m_figure.value(QStringLiteral("field"))).adjusted(-1, -1, 1, 1);
    const QRect barFrame = bar.adjusted(-1, -1, 1, 1);
    const int width = m_figure.value(QStringLiteral("width")).toInt();
    const int height = m_figure.value(QStringLiteral("height")).toInt();
    int withValue = 0;
    for (int y = -Margin; y < height + Margin; ++y) {
        for (int x = -Margin; x < width + Margin; ++x) {
            if (field.contains(x, y) || barFrame.contains(x, y)) {
                continue;
            }
            if (valueAt(x, y)) {
                ++withValue;
                qWarning("a value at %d,%d", x, y);
            }
        }
    }
    QCOMPARE(withValue, 0);
}

void tst_HeatMap::numpyReadsTheValues()
{
    QJsonArray points;
    std::vector<std::optional<double>> ours;
    const auto addPoint = [&](int x, int y) {
        points.append(QJsonArray{ x + Margin, y + Margin });
        ours.push_back(valueAt(x, y));
    };
    for (const QJsonValue &entry : m_figure.value(QStringLiteral("cells")).toArray()) {
        addPoint(entry.toArray().at(0).toInt(), entry.toArray().at(1).toInt());
    }
    const QRect field = boxOf(m_figure.value(QStringLiteral("field")));
    // The frame's corner, a tick label's place left of the field, the picture's top-left
    // corner and a point outside it.
    addPoint(field.left() - 1, field.top() - 1);
    addPoint(field.left() - 20, field.top() + 16);
    addPoint(0, 0);
    addPoint(-Margin, -Margin);

    int empty = 0;
    for (const QList<QByteArray> &row : m_rows) {
        empty += int(std::count(row.begin(), row.end(), QByteArray()));
    }

    const Result read = run(
            Python, { QStringLiteral("-c"), QString::fromLatin1(NumpyReader), m_csv,
                      QString::fromUtf8(QJsonDocument(points).toJson(QJsonDocument::Compact)) });
    QVERIFY2(read.exitCode == 0, read.err.constData());
    const QJsonObject numpy = QJsonDocument::fromJson(read.out).object();
    QCOMPARE(numpy.value(QStringLiteral("shape")).toArray(),
             (QJsonArray{ int(m_rows.size()), int(m_rows.front().size()) }));
    QCOMPARE(numpy.value(QStringLiteral("nan")).toInt(), empty);
    const QJsonArray values = numpy.value(QStringLiteral("at")).toArray();
    QCOMPARE(values.size(), qsizetype(ours.size()));
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (ours[i]) {
            // Read back as the very same double.
            QCOMPARE(values.at(i).toDouble(), *ours[i]);
        } else {
            QVERIFY2(values.at(i).isNull(), qPrintable(QString::number(i)));
        }
    }
    // The last four points are frame, label, corner and outside: NaN for numpy.
    for (qsizetype i = values.size() - 4; i < values.size(); ++i) {
        QVERIFY(values.at(i).isNull());
    }
}

void tst_HeatMap::numpyReadsOneColumn()
{
    // The column through the first cells, from above the picture to below it: most of its rows
    // have no value, and none of them may go missing.
    const QJsonArray firstCell = m_figure.value(QStringLiteral("cells")).toArray().at(0).toArray();
    const int x = firstCell.at(0).toInt();
    const int height = m_figure.value(QStringLiteral("height")).toInt();
    const QString csv = m_dir.filePath(QStringLiteral("column.csv"));
    const Result read = run(Program,
                            m_barArguments
                                    + QStringList{ QStringLiteral("--area"), QString::number(x),
                                                   QString::number(-Margin), QStringLiteral("1"),
                                                   QString::number(height + 2 * Margin) },
                            csv);
    QVERIFY2(read.exitCode == 0, read.err.constData());

    int empty = 0;
    for (int y = -Margin; y < height + Margin; ++y) {
        empty += valueAt(x, y) ? 0 : 1;
    }
    QVERIFY(empty > 2 * Margin);
    const int y = firstCell.at(1).toInt();
    const Result numpy = run(Python, { QStringLiteral("-c"), QString::fromLatin1(NumpyReader), csv,
                                       QStringLiteral("[[0, %1]]").arg(y + Margin) });
    QVERIFY2(numpy.exitCode == 0, numpy.err.constData());
    const QJsonObject result = QJsonDocument::fromJson(numpy.out).object();
    QCOMPARE(result.value(QStringLiteral("shape")).toArray(), (QJsonArray{ height + 2 * Margin }));
    QCOMPARE(result.value(QStringLiteral("nan")).toInt(), empty);
    QCOMPARE(result.value(QStringLiteral("at")).toArray().at(0).toDouble(), *valueAt(x, y));
}

void tst_HeatMap::aBarReadBetweenInnerTicksSaysSo_data()
{
    QTest::addColumn<int>("lowTick");
    QTest::addColumn<int>("highTick");
    QTest::addColumn<QString>("warning");

    QTest::newRow("end to end: no line") << 0 << 100 << QString();
    // The labelled ticks 20 and 80 taken for the ends: every cell below 20 or above 80 takes
    // an end's value or none.
    QTest::newRow("between the ticks 20 and 80")
            << 20 << 80
            << QStringLiteral("^velmora-sample: the colour bar may extend beyond \\(%1, %2\\) "
                              "and \\(%1, %3\\): [1-9][0-9]?,[0-9]{3} pixels took 20 and "
                              "[1-9][0-9]?,?[0-9]{3} took 80\\.\\n$");
}

void tst_HeatMap::aBarReadBetweenInnerTicksSaysSo()
{
    QFETCH(int, lowTick);
    QFETCH(int, highTick);
    QFETCH(QString, warning);

    // The rows of the ticks on the bar of 256 rows, 0 at its bottom row and 100 at its top.
    const QRect bar = boxOf(m_figure.value(QStringLiteral("bar")));
    const int column = bar.left() + bar.width() / 2;
    const auto rowOf = [&](int value) {
        return bar.bottom() - (value * (bar.height() - 1) + 50) / 100;
    };
    QStringList arguments = m_barArguments.mid(0, 2);
    arguments << QStringLiteral("--bar") << QString::number(column)
              << QString::number(rowOf(lowTick)) << QString::number(column)
              << QString::number(rowOf(highTick)) << QStringLiteral("--range")
              << QString::number(lowTick) << QString::number(highTick) << QStringLiteral("--area")
              << QStringLiteral("0") << QStringLiteral("0")
              << QString::number(m_figure.value(QStringLiteral("width")).toInt())
              << QString::number(m_figure.value(QStringLiteral("height")).toInt());
    const Result read = run(Program, arguments, m_dir.filePath(QStringLiteral("inner.csv")));
    QCOMPARE(read.exitCode, 0);
    if (warning.isEmpty()) {
        QCOMPARE(read.err, QByteArray());
        return;
    }
    const QString expected = warning.arg(column).arg(rowOf(lowTick)).arg(rowOf(highTick));
    QVERIFY2(QRegularExpression(expected).match(QString::fromUtf8(read.err)).hasMatch(),
             read.err.constData());
}

void tst_HeatMap::readmeShowsWhatFindBarPrints()
{
    RunOptions options;
    options.workingDirectory = m_dir.path();
    const Result found = runProgram(Program, { "--picture", "heatmap.png", "--find-bar" }, options);
    QCOMPARE(found.exitCode, 0);
    QVERIFY(found.out.startsWith("Colour bar 1 of 1: vertical, continuous, from ("));
    QFile readme(QStringLiteral(VELMORA_README));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    QVERIFY2(readme.readAll().contains("```\n" + found.out + "```\n"),
             "the README shows another output of --find-bar on heatmap.png: " + found.out);
}

void tst_HeatMap::foundBarReadsTheField()
{
    const QStringList picture = m_barArguments.mid(0, 2);
    const Result found = run(Program, picture + QStringList{ "--find-bar", "--format", "json" });
    QCOMPARE(found.exitCode, 0);
    const QJsonObject bar = QJsonDocument::fromJson(found.out)
                                    .object()
                                    .value(QStringLiteral("bars"))
                                    .toArray()
                                    .at(0)
                                    .toObject();
    const QJsonArray range = bar.value(QStringLiteral("range")).toArray();
    QCOMPARE(range.size(), 2);
    QCOMPARE(bar.value(QStringLiteral("scale")).toString(), QStringLiteral("linear"));
    const QRect area = boxOf(bar.value(QStringLiteral("area")));
    QVERIFY(boxOf(m_figure.value(QStringLiteral("field"))).contains(area));

    // Every cell's centre through the bar found and its fitted range: within 1 % of the range.
    const QString csv = m_dir.filePath(QStringLiteral("auto.csv"));
    const Result read = run(Program, picture + QStringList{ "--bar", "auto" }, csv);
    QVERIFY2(read.exitCode == 0, read.err.constData());
    QCOMPARE(read.err, QByteArray());
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = file.readAll().trimmed().split('\n');
    QCOMPARE(rows.size(), area.height());
    for (const QJsonValue &entry : m_figure.value(QStringLiteral("cells")).toArray()) {
        const QJsonArray cell = entry.toArray();
        const QList<QByteArray> fields = rows.at(cell.at(1).toInt() - area.top()).split(',');
        QCOMPARE(fields.size(), area.width());
        const double value = fields.at(cell.at(0).toInt() - area.left()).toDouble();
        QVERIFY2(std::abs(value - cell.at(2).toDouble()) <= 1.0,
                 qPrintable(QStringLiteral("%1 for %2").arg(value).arg(cell.at(2).toDouble())));
    }

    // The colour table of auto takes the range fitted to the labels, written as --find-bar
    // writes it.
    const Result table = run(Program, picture + QStringList{ "--format", "cpt", "auto", "2" });
    QCOMPARE(table.exitCode, 0);
    const QList<QByteArray> lines = table.out.split('\n');
    QVERIFY(lines.size() > 3);
    const QByteArray low = found.out.mid(found.out.indexOf("\"range\": [") + 10).split(',').at(0);
    QVERIFY2(lines.at(3).startsWith(low + '\t'), lines.at(3).constData());
}

QTEST_GUILESS_MAIN(tst_HeatMap)
#include "tst_heatmap.moc"
