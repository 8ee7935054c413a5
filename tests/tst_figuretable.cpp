// The figure as its data table: heat maps drawn by matplotlib (tests/tablefigure.py), their axes
// read back by --find-bar and compared with what matplotlib drew.

#include "testprocess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QString Program = QStringLiteral(VELMORA_SAMPLE);
const QString Python = QStringLiteral("/usr/bin/python3");
const QString DrawingScript = QStringLiteral(VELMORA_TESTS_DIR "/tablefigure.py");

// Reads the table as users read it, with Python's csv module: its header, how many rows it has
// and the rows asked for by their index (0 the first after the header).
const char CsvReader[] = R"(
import csv, json, sys
with open(sys.argv[1], newline="") as table:
    rows = list(csv.reader(table))
wanted = json.loads(sys.argv[2])
print(json.dumps({"header": rows[0], "rows": len(rows) - 1,
                  "at": [rows[1 + index] for index in wanted]}))
)";

// A range is right within this share of the axis's span; a tick stands within this many
// pixels of where its value lies (matplotlib places a tick between pixel centres now and then).
constexpr double RangeShare = 0.005;
constexpr double TickPixels = 1.5;

// The truth of one axis as matplotlib drew it: the data coordinate at a continuous picture
// coordinate (pixel p covering p to p + 1).
struct TrueAxis
{
    double from;
    double to;
    double atFrom;
    double atTo;
    bool logarithmic;

    static TrueAxis of(const QJsonObject &axis)
    {
        const bool log = axis.value(QStringLiteral("log")).toBool();
        const auto scaled = [log](double v) { return log ? std::log10(v) : v; };
        return { axis.value(QStringLiteral("from")).toDouble(),
                 axis.value(QStringLiteral("to")).toDouble(),
                 scaled(axis.value(QStringLiteral("at_from")).toDouble()),
                 scaled(axis.value(QStringLiteral("at_to")).toDouble()), log };
    }
    // On the scale the axis is drawn in (log10 of the value on a logarithmic one).
    double scaledAt(double coordinate) const
    {
        return atFrom + (atTo - atFrom) * (coordinate - from) / (to - from);
    }
    double scaled(double value) const { return logarithmic ? std::log10(value) : value; }
    // The continuous picture coordinate of a value.
    double coordinateOf(double value) const
    {
        return from + (scaled(value) - atFrom) / (atTo - atFrom) * (to - from);
    }
    double span() const { return std::abs(atTo - atFrom); }
    // The data coordinate, on the axis's scale, of the middle of the cell between two edges.
    double middle(double edge, double nextEdge) const
    {
        return (scaled(edge) + scaled(nextEdge)) / 2;
    }
};

// The bars found in a picture as --find-bar --format json gives them.
QJsonArray barsOf(const QString &picture)
{
    const Result found =
            runProgram(Program, { "--picture", picture, "--find-bar", "--format", "json" });
    return QJsonDocument::fromJson(found.out).object().value(QStringLiteral("bars")).toArray();
}

} // namespace

class tst_FigureTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void axesReadAsDrawn_data();
    void axesReadAsDrawn();
    void tableReadsBackAsTheField_data();
    void tableReadsBackAsTheField();

private:
    // Draws the case into the temporary folder and returns its truth; the picture's path in
    // picture.
    QJsonObject draw(const QString &name, const QString &suffix, QString &picture);

    QTemporaryDir m_dir;
};

void tst_FigureTable::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (!pythonImports(QStringLiteral("matplotlib, numpy"))) {
        QSKIP("python3-matplotlib and python3-numpy are needed (tools/setup.sh test installs "
              "them)");
    }
}

QJsonObject tst_FigureTable::draw(const QString &name, const QString &suffix, QString &picture)
{
    picture = m_dir.filePath(name + u'.' + suffix);
    const Result drawn = runProgram(Python, { DrawingScript, name, picture });
    if (drawn.exitCode != 0) {
        qWarning("%s", drawn.err.constData());
        return {};
    }
    return QJsonDocument::fromJson(drawn.out).object();
}

void tst_FigureTable::axesReadAsDrawn_data()
{
    QTest::addColumn<QString>("figure");
    QTest::addColumn<QString>("suffix");

    for (const QString &suffix : { QStringLiteral("png"), QStringLiteral("jpg") }) {
        const auto row = [&](const char *name, const char *what) {
            QTest::addRow("%s (%s) %s", what, qPrintable(suffix), name)
                    << QString::fromLatin1(name) << suffix;
        };
        row("imshow-extent", "imshow with an extent, y upwards");
        row("imshow-downwards", "imshow at cell centres, y downwards");
        row("pcolormesh-negative", "pcolormesh of negative coordinates");
        row("log-x", "a logarithmic x axis");
        row("no-numbers", "axes without labels have no range");
        row("two-x-labels", "two labels give the x axis no range");
        row("contour", "a contour plot");
    }
}

void tst_FigureTable::axesReadAsDrawn()
{
    QFETCH(QString, figure);
    QFETCH(QString, suffix);

    QString picture;
    const QJsonObject truth = draw(figure, suffix, picture);
    QVERIFY(!truth.isEmpty());
    const Result found =
            runProgram(Program, { "--picture", picture, "--find-bar", "--format", "json" });
    QCOMPARE(found.exitCode, 0);
    const QJsonObject bar = QJsonDocument::fromJson(found.out)
                                    .object()
                                    .value(QStringLiteral("bars"))
                                    .toArray()
                                    .at(0)
                                    .toObject();
    const QJsonObject axes = bar.value(QStringLiteral("axes")).toObject();
    const QJsonArray area = bar.value(QStringLiteral("area")).toArray();
    QCOMPARE(area.size(), 4);

    for (const QString &name : { QStringLiteral("x"), QStringLiteral("y") }) {
        const QJsonObject axis = axes.value(name).toObject();
        const TrueAxis drawn = TrueAxis::of(truth.value(name).toObject());
        const bool isX = name == u"x";
        // from and to are the data area's first and last pixel.
        const int first = area.at(isX ? 0 : 1).toInt();
        QCOMPARE(axis.value(QStringLiteral("from")).toInt(), first);
        QCOMPARE(axis.value(QStringLiteral("to")).toInt(),
                 first + area.at(isX ? 2 : 3).toInt() - 1);
        // Fewer than three labels give no coordinates: two may agree with one misread.
        if (!truth.value(name).toObject().value(QStringLiteral("labelled")).toBool()) {
            QVERIFY(axis.value(QStringLiteral("range")).isNull());
            QVERIFY(axis.value(QStringLiteral("scale")).isNull());
            QVERIFY(axis.value(QStringLiteral("ticks")).toArray().size() < 3);
            continue;
        }
        QCOMPARE(axis.value(QStringLiteral("scale")).toString(),
                 drawn.logarithmic ? QStringLiteral("log") : QStringLiteral("linear"));
        // The range at the centres of from and to.
        const QJsonArray range = axis.value(QStringLiteral("range")).toArray();
        QCOMPARE(range.size(), 2);
        for (int end = 0; end < 2; ++end) {
            const double pixel =
                    axis.value(end == 0 ? QStringLiteral("from") : QStringLiteral("to")).toInt();
            const double expected = drawn.scaledAt(pixel + 0.5);
            const double read = drawn.scaled(range.at(end).toDouble());
            QVERIFY2(std::abs(read - expected) <= RangeShare * drawn.span(),
                     qPrintable(QStringLiteral("%1 axis at %2: %3, drawn %4")
                                        .arg(name)
                                        .arg(pixel)
                                        .arg(range.at(end).toDouble())
                                        .arg(expected)));
        }
        const QJsonArray ticks = axis.value(QStringLiteral("ticks")).toArray();
        QVERIFY(ticks.size() >= 3);
        for (const QJsonValue &entry : ticks) {
            const QJsonObject tick = entry.toObject();
            const double where = drawn.coordinateOf(tick.value(QStringLiteral("value")).toDouble());
            QVERIFY2(std::abs(tick.value(QStringLiteral("at")).toInt() + 0.5 - where) <= TickPixels,
                     qPrintable(QStringLiteral("%1 at %2, drawn at %3")
                                        .arg(tick.value(QStringLiteral("text")).toString())
                                        .arg(tick.value(QStringLiteral("at")).toInt())
                                        .arg(where)));
        }
    }
}

void tst_FigureTable::tableReadsBackAsTheField_data()
{
    QTest::addColumn<QString>("figure");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("explicitBar");

    for (const QString &suffix : { QStringLiteral("png"), QStringLiteral("jpg") }) {
        const auto row = [&](const char *name, const char *what, bool explicitBar = false) {
            QTest::addRow("%s (%s)", what, qPrintable(suffix))
                    << QString::fromLatin1(name) << suffix << explicitBar;
        };
        row("imshow-extent", "imshow with an extent");
        row("imshow-downwards", "y downwards");
        row("log-x", "a logarithmic x axis");
        row("no-numbers", "axes without labels: column and row");
        row("pcolormesh-negative", "the bar given by its ends and the area", true);
        row("smooth-image", "a smooth image: a row per pixel");
        row("contour", "a contour plot: a row per pixel");
    }
}

void tst_FigureTable::tableReadsBackAsTheField()
{
    QFETCH(QString, figure);
    QFETCH(QString, suffix);
    QFETCH(bool, explicitBar);

    QString picture;
    const QJsonObject truth = draw(figure, suffix, picture);
    QVERIFY(!truth.isEmpty());
    const QJsonObject bar = barsOf(picture).at(0).toObject();
    const QJsonArray area = bar.value(QStringLiteral("area")).toArray();
    QCOMPARE(area.size(), 4);
    const int left = area.at(0).toInt();
    const int top = area.at(1).toInt();
    const int width = area.at(2).toInt();
    const int height = area.at(3).toInt();

    QStringList arguments{ "--picture", picture, "--format", "table", "--bar" };
    if (explicitBar) {
        const QJsonArray from = bar.value(QStringLiteral("from")).toArray();
        const QJsonArray to = bar.value(QStringLiteral("to")).toArray();
        arguments << QString::number(from.at(0).toInt()) << QString::number(from.at(1).toInt())
                  << QString::number(to.at(0).toInt()) << QString::number(to.at(1).toInt())
                  << "--range"
                  << "0"
                  << "1"
                  << "--area" << QString::number(left) << QString::number(top)
                  << QString::number(width) << QString::number(height);
    } else {
        arguments << "auto";
    }
    const QString table = m_dir.filePath(figure + u'.' + suffix + QStringLiteral(".csv"));
    RunOptions options;
    options.outputFile = table;
    const Result read = runProgram(Program, arguments, options);
    QVERIFY2(read.exitCode == 0, read.err.constData());

    // The truth's cells, their centres in data coordinates and in picture pixels, in reading
    // order; a field without cells is checked for its rows only.
    const TrueAxis x = TrueAxis::of(truth.value(QStringLiteral("x")).toObject());
    const TrueAxis y = TrueAxis::of(truth.value(QStringLiteral("y")).toObject());
    const QJsonObject cells = truth.value(QStringLiteral("cells")).toObject();
    const QJsonArray xEdges = cells.value(QStringLiteral("x")).toArray();
    const QJsonArray yEdges = cells.value(QStringLiteral("y")).toArray();
    const QJsonArray values = cells.value(QStringLiteral("values")).toArray();
    struct Cell
    {
        double x;
        double y;
        // The centre's picture position, pixel centres whole.
        double column;
        double row;
        double value;
    };
    std::vector<Cell> expected;
    for (qsizetype i = 0; i + 1 < yEdges.size(); ++i) {
        for (qsizetype j = 0; j + 1 < xEdges.size(); ++j) {
            Cell cell;
            cell.x = x.middle(xEdges.at(j).toDouble(), xEdges.at(j + 1).toDouble());
            cell.y = y.middle(yEdges.at(i).toDouble(), yEdges.at(i + 1).toDouble());
            cell.column =
                    x.from + (cell.x - x.atFrom) / (x.atTo - x.atFrom) * (x.to - x.from) - 0.5;
            cell.row = y.from + (cell.y - y.atFrom) / (y.atTo - y.atFrom) * (y.to - y.from) - 0.5;
            cell.value = values.at(i).toArray().at(j).toDouble();
            expected.push_back(cell);
        }
    }
    std::sort(expected.begin(), expected.end(), [](const Cell &a, const Cell &b) {
        return std::pair(a.row, a.column) < std::pair(b.row, b.column);
    });

    // One row per cell where the field has cells, one per pixel of the area otherwise.
    const QJsonValue grid = bar.value(QStringLiteral("cells"));
    if (expected.empty()) {
        QVERIFY(grid.isNull());
    } else {
        QCOMPARE(grid.toObject(), QJsonObject({ { "columns", int(xEdges.size() - 1) },
                                                { "rows", int(yEdges.size() - 1) } }));
    }
    QJsonArray wanted;
    for (qsizetype k = 0; k < qsizetype(expected.size()); ++k) {
        wanted.append(k);
    }
    const Result parsed = runProgram(
            Python, { QStringLiteral("-c"), QString::fromLatin1(CsvReader), table,
                      QString::fromUtf8(QJsonDocument(wanted).toJson(QJsonDocument::Compact)) });
    QVERIFY2(parsed.exitCode == 0, parsed.err.constData());
    const QJsonObject csv = QJsonDocument::fromJson(parsed.out).object();
    const bool labelled =
            truth.value(QStringLiteral("x")).toObject().value(QStringLiteral("labelled")).toBool();
    QCOMPARE(csv.value(QStringLiteral("header")).toArray(),
             labelled ? QJsonArray({ "x", "y", "value" })
                      : QJsonArray({ "column", "row", "value" }));
    QCOMPARE(csv.value(QStringLiteral("rows")).toInt(),
             expected.empty() ? width * height : int(expected.size()));
    if (expected.empty()) {
        return;
    }

    // Each cell's x and y within a quarter cell, on the axes' scales (in pixels for column and
    // row); its value within a few hundredths, as the colour bar's range is read from its
    // labels.
    const double cellWidth =
            std::abs(x.scaled(xEdges.at(1).toDouble()) - x.scaled(xEdges.at(0).toDouble()));
    const double cellHeight =
            std::abs(y.scaled(yEdges.at(1).toDouble()) - y.scaled(yEdges.at(0).toDouble()));
    const double cellPixels = (x.to - x.from) / double(xEdges.size() - 1);
    const double rowPixels = (y.to - y.from) / double(yEdges.size() - 1);
    const QJsonArray rows = csv.value(QStringLiteral("at")).toArray();
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const Cell &cell = expected[k];
        const QJsonArray row = rows.at(qsizetype(k)).toArray();
        const QString where = QStringLiteral("cell at pixel %1,%2 (%3): %4")
                                      .arg(cell.column)
                                      .arg(cell.row)
                                      .arg(cell.value)
                                      .arg(row.at(0).toString() + u' ' + row.at(1).toString() + u' '
                                           + row.at(2).toString());
        const double readX = row.at(0).toString().toDouble();
        const double readY = row.at(1).toString().toDouble();
        if (labelled) {
            QVERIFY2(std::abs(x.scaled(readX) - cell.x) <= cellWidth / 4, qPrintable(where));
            QVERIFY2(std::abs(y.scaled(readY) - cell.y) <= cellHeight / 4, qPrintable(where));
        } else {
            QVERIFY2(std::abs(readX - cell.column) <= cellPixels / 4, qPrintable(where));
            QVERIFY2(std::abs(readY - cell.row) <= rowPixels / 4, qPrintable(where));
        }
        QVERIFY2(std::abs(row.at(2).toString().toDouble() - cell.value) <= 0.03, qPrintable(where));
    }
}

QTEST_GUILESS_MAIN(tst_FigureTable)
#include "tst_figuretable.moc"
