// The figure as its data table: heat maps drawn by matplotlib (tests/tablefigure.py), their axes
// read back by --find-bar and compared with what matplotlib drew.

#include "testprocess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

const QString Program = QStringLiteral(VELMORA_SAMPLE);
const QString Python = QStringLiteral("/usr/bin/python3");
const QString DrawingScript = QStringLiteral(VELMORA_TESTS_DIR "/tablefigure.py");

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
};

} // namespace

class tst_FigureTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void axesReadAsDrawn_data();
    void axesReadAsDrawn();

private:
    // Draws the case into the temporary folder and returns its truth; the picture's path in
    // picture.
    QJsonObject draw(const QString &name, const QString &suffix, QString &picture);

    QTemporaryDir m_dir;
};

void tst_FigureTable::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (runProgram(Python, { QStringLiteral("-c"), QStringLiteral("import matplotlib, numpy") })
                .exitCode
        != 0) {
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

QTEST_GUILESS_MAIN(tst_FigureTable)
#include "tst_figuretable.moc"
