// Every colour bar of a figure of many panels found, each read with its own range and its own
// panel, and no value where the colour tells none (a missing cell, a colour the bar shows twice):
// figures drawn by matplotlib (tests/panels.py) and read by velmora-sample --find-bar and
// --bar auto. A case passes with the right answer or a refusal, never a wrong one.
#include "testprocess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

const QString Python = QStringLiteral("/usr/bin/python3");
const QString DrawingScript = QStringLiteral(VELMORA_TESTS_DIR "/panels.py");
const QString Program = QStringLiteral(VELMORA_SAMPLE);

// A bar's ends lie within its drawn box and may stop a pixel or two inside its frame: the range
// there is this share of the span within the drawn range.
constexpr double RangeShare = 0.03;
// A found data area lies this many pixels within the heat map's drawn box, at most.
constexpr int AreaSlack = 2;
// A cell's value is right to within this share of the range: the range read off the labels is
// within RangeShare, and the bar has fewer pixels than the map has colours.
constexpr double ValueShare = 0.03;

QRect boxOf(const QJsonValue &value)
{
    const QJsonArray box = value.toArray();
    return QRect(box.at(0).toInt(), box.at(1).toInt(), box.at(2).toInt(), box.at(3).toInt());
}

QPoint pointOf(const QJsonValue &value)
{
    const QJsonArray point = value.toArray();
    return QPoint(point.at(0).toInt(), point.at(1).toInt());
}

bool isNear(const QRect &found, const QRect &truth)
{
    return std::abs(found.left() - truth.left()) <= AreaSlack
           && std::abs(found.top() - truth.top()) <= AreaSlack
           && std::abs(found.right() - truth.right()) <= AreaSlack
           && std::abs(found.bottom() - truth.bottom()) <= AreaSlack;
}

// The figure panels.py draws, with its truth.
QJsonObject drawFigure(const QString &picture, int panels, const QString &layout,
                       const QString &map = QStringLiteral("viridis"))
{
    const Result drawn =
            runProgram(Python, { DrawingScript, picture, QString::number(panels), layout, map });
    if (drawn.exitCode != 0) {
        qWarning("%s", drawn.err.constData());
        return {};
    }
    return QJsonDocument::fromJson(drawn.out).object();
}

QJsonArray foundBars(const QString &picture)
{
    const Result found = runProgram(
            Program, { QStringLiteral("--picture"), picture, QStringLiteral("--find-bar"),
                       QStringLiteral("--format"), QStringLiteral("json") });
    return found.exitCode == 0 ? QJsonDocument::fromJson(found.out).object()[u"bars"].toArray()
                               : QJsonArray();
}

} // namespace

class tst_EveryBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyPanelsBarIsRead_data();
    void everyPanelsBarIsRead();
    void valuesOnlyWhereTheColourTells_data();
    void valuesOnlyWhereTheColourTells();

private:
    QTemporaryDir m_dir;
};

void tst_EveryBar::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (!pythonImports(QStringLiteral("matplotlib, numpy"))) {
        QSKIP("python3-matplotlib and python3-numpy are needed (tools/setup.sh test installs "
              "them)");
    }
}

void tst_EveryBar::everyPanelsBarIsRead_data()
{
    QTest::addColumn<int>("panels");
    QTest::addColumn<QString>("layout");
    QTest::newRow("8 panels, more than the finder once looked at") << 8 << QStringLiteral("ranges");
    QTest::newRow("12 panels in three rows") << 12 << QStringLiteral("ranges");
    // One map and range in every panel: every panel is data in the bar's colours, and only the
    // one beside a bar is its own.
    QTest::newRow("two panels sharing a map, a bar each") << 2 << QStringLiteral("shared");
    QTest::newRow("four panels sharing a map, a bar each") << 4 << QStringLiteral("shared");
    QTest::newRow("two panels, one bar for both") << 2 << QStringLiteral("one-bar");
    QTest::newRow("four panels, one bar for all") << 4 << QStringLiteral("one-bar");
}

// Each bar is read with its own range, and its area, if any, is one of its own panels: never
// another bar's, nor several panels with the gaps between them.
void tst_EveryBar::everyPanelsBarIsRead()
{
    QFETCH(int, panels);
    QFETCH(QString, layout);
    const QString picture = m_dir.filePath(QStringLiteral("%1-%2.png").arg(layout).arg(panels));
    const QJsonObject truth = drawFigure(picture, panels, layout);
    const QJsonArray truthBars = truth[u"bars"].toArray();
    QVERIFY(!truthBars.isEmpty());

    const QJsonArray bars = foundBars(picture);
    QCOMPARE(bars.size(), truthBars.size());

    for (const QJsonValue &truthBar : truthBars) {
        const QRect box = boxOf(truthBar[u"bar"]).adjusted(-1, -1, 1, 1);
        const double low = truthBar[u"range"][0].toDouble();
        const double high = truthBar[u"range"][1].toDouble();
        const auto inBox = [&](const QJsonValue &bar) {
            return box.contains(pointOf(bar[u"from"])) && box.contains(pointOf(bar[u"to"]));
        };
        const auto bar = std::find_if(bars.begin(), bars.end(), inBox);
        QVERIFY2(bar != bars.end(),
                 qPrintable(QStringLiteral("no bar found in the panel of %1 to %2")
                                    .arg(low)
                                    .arg(high)));
        const QJsonArray range = (*bar)[u"range"].toArray();
        QVERIFY2(range.size() == 2,
                 qPrintable(QStringLiteral("no range for the bar of %1 to %2").arg(low).arg(high)));
        const double slack = RangeShare * (high - low);
        QVERIFY2(std::abs(range[0].toDouble() - low) <= slack
                         && std::abs(range[1].toDouble() - high) <= slack,
                 qPrintable(QStringLiteral("%1 to %2 read as %3 to %4")
                                    .arg(low)
                                    .arg(high)
                                    .arg(range[0].toDouble())
                                    .arg(range[1].toDouble())));

        const QJsonValue area = (*bar)[u"area"];
        if (area.isNull()) {
            continue;
        }
        bool ownPanel = false;
        for (const QJsonValue &panel : truthBar[u"panels"].toArray()) {
            const QRect panelArea = boxOf(truth[u"panels"][panel.toInt()][u"area"]);
            ownPanel = ownPanel || isNear(boxOf(area), panelArea);
        }
        QVERIFY2(ownPanel, qPrintable(QStringLiteral("the bar at %1,%2 was given the area %3,%4 "
                                                     "%5 x %6, none of its panels")
                                              .arg(box.x())
                                              .arg(box.y())
                                              .arg(boxOf(area).x())
                                              .arg(boxOf(area).y())
                                              .arg(boxOf(area).width())
                                              .arg(boxOf(area).height())));
    }
}

void tst_EveryBar::valuesOnlyWhereTheColourTells_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("map");
    // Whether the bar shows a colour at two places, so that "ambiguous": true must be said.
    QTest::addColumn<bool>("ambiguous");
    // Whether every cell with data must have its value (the controls).
    QTest::addColumn<bool>("everyCell");

    // Missing cells drawn white beside a diverging map's near-white middle: none of them is the
    // middle value.
    for (const char *map : { "RdBu", "bwr", "seismic", "PiYG" }) {
        QTest::addRow("missing cells on %s", map)
                << QStringLiteral("holes") << QString::fromLatin1(map) << false << true;
    }
    // A map whose colours come back: a cell of such a colour may stand for either value.
    for (const char *map : { "prism", "flag", "twilight", "hsv" }) {
        QTest::addRow("%s comes back to its colours", map)
                << QStringLiteral("ranges") << QString::fromLatin1(map) << true << false;
    }
    // Controls: a white end the bar truly shows keeps its value, and maps that never come back
    // to a colour are read in full.
    QTest::newRow("reversed greys, white at the top")
            << QStringLiteral("ranges") << QStringLiteral("Greys_r") << false << true;
    QTest::newRow("viridis") << QStringLiteral("ranges") << QStringLiteral("viridis") << false
                             << true;
    QTest::newRow("jet") << QStringLiteral("ranges") << QStringLiteral("jet") << false << true;
}

// Each cell of the heat map read by --bar auto: the right value, or none; a missing cell none.
void tst_EveryBar::valuesOnlyWhereTheColourTells()
{
    QFETCH(QString, layout);
    QFETCH(QString, map);
    QFETCH(bool, ambiguous);
    QFETCH(bool, everyCell);
    const QString picture = m_dir.filePath(QStringLiteral("%1-%2.png").arg(layout, map));
    const QJsonObject truth = drawFigure(picture, 1, layout, map);
    const QJsonArray bars = foundBars(picture);
    QCOMPARE(bars.size(), 1);
    const QJsonValue area = bars[0][u"area"];
    const QJsonObject panel = truth[u"panels"][0].toObject();
    QVERIFY2(!area.isNull() && isNear(boxOf(area), boxOf(panel[u"area"])),
             "the heat map is its bar's area");

    const Result read = runProgram(Program, { QStringLiteral("--picture"), picture,
                                              QStringLiteral("--bar"), QStringLiteral("auto"),
                                              QStringLiteral("--format"), QStringLiteral("json") });
    QVERIFY2(read.exitCode == 0, read.err.constData());
    const QJsonObject values = QJsonDocument::fromJson(read.out).object();
    const QJsonArray rows = values[u"values"].toArray();
    const double low = truth[u"bars"][0][u"range"][0].toDouble();
    const double high = truth[u"bars"][0][u"range"][1].toDouble();
    int empty = 0;
    for (const QJsonValue &entry : panel[u"cells"].toArray()) {
        const QJsonArray cell = entry.toArray();
        const int x = cell[0].toInt() - boxOf(area).x();
        const int y = cell[1].toInt() - boxOf(area).y();
        const QJsonValue value = rows[y].toArray()[x];
        const QString where =
                QStringLiteral("the cell at %1,%2").arg(cell[0].toInt()).arg(cell[1].toInt());
        if (cell[2].isNull()) {
            QVERIFY2(
                    value.isNull(),
                    qPrintable(where + QStringLiteral(", missing, took %1").arg(value.toDouble())));
            continue;
        }
        if (value.isNull()) {
            ++empty;
            continue;
        }
        QVERIFY2(std::abs(value.toDouble() - cell[2].toDouble()) <= ValueShare * (high - low),
                 qPrintable(where
                            + QStringLiteral(" of %1 took %2")
                                      .arg(cell[2].toDouble())
                                      .arg(value.toDouble())));
    }
    if (everyCell) {
        QCOMPARE(empty, 0);
    }
    // The json says so where, and only where, the bar shows a colour at two places; standard
    // error says how many pixels were left empty.
    QCOMPARE(values.contains(u"ambiguous"), ambiguous);
    if (ambiguous) {
        QCOMPARE(values[u"ambiguous"], QJsonValue(true));
        QVERIFY2(read.err.contains("left without a value: their colour lies at two places"),
                 read.err.constData());
    }
    if (layout == QStringLiteral("holes")) {
        QVERIFY2(read.err.contains("left without a value: they show the figure's background"),
                 read.err.constData());
    }
}

QTEST_MAIN(tst_EveryBar)
#include "tst_everybar.moc"
