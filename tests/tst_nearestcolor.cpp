/*
 * Checks the nearest-colour search in two ways: a table of small sets with fixed answers, and
 * random sets whose answers must equal those of a plain scan. Both build a NearestColor from
 * indexed colours and a limit, then ask it for the index nearest to a colour. The limit is a
 * squared RGB distance and is itself still accepted; -1 stands for no answer. Equal distances go
 * to the smaller index, whatever the order of the list.
 */
#include "colorvalue.h"
#include "nearestcolor.h"

#include <QList>
#include <QTest>

#include <random>

namespace {

using Colors = QList<IndexedColor>;

IndexedColor at(int red, int green, int blue, qint64 index)
{
    return IndexedColor{ colorValue(red, green, blue), index };
}

// The plain answer: every colour looked at, the smallest (distance, index) kept.
qint64 nearestByScan(const std::vector<IndexedColor> &colors, ColorValue color, int limit)
{
    qint64 bestIndex = -1;
    // One above the limit, so that an entry exactly at the limit still passes the comparison
    // below. With limit 900, distance 900 is taken; at 901 only an index below -1 would be.
    int bestDistance = limit + 1;
    for (const IndexedColor &entry : colors) {
        // An entry without a pixel has a negative value; channels taken from it would form a
        // colour that nobody stored.
        if (entry.color < 0) {
            continue;
        }
        const int red = redOf(entry.color) - redOf(color);
        const int green = greenOf(entry.color) - greenOf(color);
        const int blue = blueOf(entry.color) - blueOf(color);
        const int distance = red * red + green * green + blue * blue;
        // The index decides between equal distances, so the answer does not depend on the order of
        // the entries, and a repeated colour reports its smallest index.
        if (distance < bestDistance || (distance == bestDistance && entry.index < bestIndex)) {
            bestDistance = distance;
            bestIndex = entry.index;
        }
    }
    return bestIndex;
}

} // namespace

Q_DECLARE_METATYPE(IndexedColor)

class tst_NearestColor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nearest_data();
    void nearest();
    void agreesWithAPlainScan_data();
    void agreesWithAPlainScan();
};

void tst_NearestColor::nearest_data()
{
    QTest::addColumn<Colors>("colors");
    QTest::addColumn<ColorValue>("query");
    QTest::addColumn<int>("limit");
    QTest::addColumn<qint64>("expected");

    const Colors primaries{ at(255, 0, 0, 0), at(0, 255, 0, 1), at(0, 0, 255, 2) };
    QTest::newRow("exact colour") << primaries << colorValue(0, 255, 0) << 900 << 1LL;
    // The differences to entry 0 are 15, 15 and 10, so the distance is 225 + 225 + 100 = 550,
    // within 900.
    QTest::newRow("nearest of three") << primaries << colorValue(240, 15, 10) << 900 << 0LL;
    QTest::newRow("nothing within the limit")
            << primaries << colorValue(128, 128, 0) << 900 << -1LL;
    QTest::newRow("distance equal to the limit counts")
            << Colors{ at(0, 0, 0, 4) } << colorValue(30, 0, 0) << 900 << 4LL;
    QTest::newRow("one beyond the limit does not")
            << Colors{ at(0, 0, 0, 4) } << colorValue(30, 1, 0) << 900 << -1LL;
    QTest::newRow("limit 0 takes only the exact colour")
            << Colors{ at(0, 0, 0, 0), at(1, 0, 0, 1) } << colorValue(1, 0, 0) << 0 << 1LL;
    QTest::newRow("limit 0, no exact colour")
            << Colors{ at(0, 0, 0, 0), at(2, 0, 0, 1) } << colorValue(1, 0, 0) << 0 << -1LL;
    QTest::newRow("tie goes to the smaller index")
            << Colors{ at(0, 0, 0, 0), at(10, 0, 0, 1) } << colorValue(5, 0, 0) << 900 << 0LL;
    QTest::newRow("tie goes to the smaller index, listed last")
            << Colors{ at(0, 0, 0, 7), at(10, 0, 0, 3) } << colorValue(5, 0, 0) << 900 << 3LL;
    // Each entry is 100 away: 10 * 10, or 6 * 6 + 8 * 8. The smallest index stands in the middle
    // of the list.
    QTest::newRow("tie across channels")
            << Colors{ at(0, 0, 10, 9), at(0, 6, 8, 2), at(10, 0, 0, 5) } << colorValue(0, 0, 0)
            << 900 << 2LL;
    QTest::newRow("a repeated colour stands for its first point")
            << Colors{ at(1, 2, 3, 5), at(1, 2, 3, 2), at(1, 2, 3, 8) } << colorValue(1, 2, 3) << 0
            << 2LL;
    // The limit has to be wide here: white is 3 * 246 * 246 = 181548 away from the only real
    // point.
    QTest::newRow("points with no pixel take no part")
            << Colors{ IndexedColor{ NoPixel, 0 }, at(9, 9, 9, 1) } << colorValue(255, 255, 255)
            << 194481 << 1LL;
    QTest::newRow("no pixel has no nearest colour") << primaries << NoPixel << 194481 << -1LL;
    QTest::newRow("no colours at all") << Colors{} << colorValue(0, 0, 0) << 194481 << -1LL;
    // 441 squared is 194481; black to white is 195075.
    QTest::newRow("widest tolerance does not span black to white")
            << Colors{ at(0, 0, 0, 0) } << colorValue(255, 255, 255) << 194481 << -1LL;
    QTest::newRow("widest tolerance nearly does")
            << Colors{ at(0, 0, 0, 0) } << colorValue(250, 255, 255) << 194481 << 0LL;
}

void tst_NearestColor::nearest()
{
    QFETCH(Colors, colors);
    QFETCH(ColorValue, query);
    QFETCH(int, limit);
    QFETCH(qint64, expected);

    NearestColor nearest(std::vector<IndexedColor>(colors.begin(), colors.end()), limit);
    QCOMPARE(nearest.nearest(query), expected);
}

void tst_NearestColor::agreesWithAPlainScan_data()
{
    // spread and querySpread bound the channels of the stored colours and of the queries: 6 means
    // 0 to 5, so 3000 colours share 216 possible values.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("spread");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("querySpread");

    QTest::newRow("long bar, whole cube, widest tolerance") << 2000 << 256 << 194481 << 256;
    QTest::newRow("long bar, whole cube, tolerance 30") << 2000 << 256 << 900 << 256;
    // Colours crowded into a small cube repeat and tie often: the candidates of a cell must
    // keep every colour that may tie.
    QTest::newRow("crowded colours, many ties") << 3000 << 6 << 194481 << 14;
    QTest::newRow("crowded colours, tolerance 2") << 3000 << 6 << 4 << 14;
    QTest::newRow("crowded colours, asked from far away") << 3000 << 6 << 194481 << 256;
    QTest::newRow("crowded colours across cell borders") << 3000 << 20 << 50 << 30;
    QTest::newRow("one colour") << 1 << 256 << 194481 << 256;
}

void tst_NearestColor::agreesWithAPlainScan()
{
    QFETCH(int, count);
    QFETCH(int, spread);
    QFETCH(int, limit);
    QFETCH(int, querySpread);

    // The seed comes from the row, so a run can be repeated. querySpread is left out: the two rows
    // of 3000, 6 and 194481 search the same colours and differ only in the queries.
    std::mt19937 random(count + spread + limit);
    std::uniform_int_distribution<int> channel(0, spread - 1);
    // Indices are drawn as well, so they come unsorted and may repeat.
    std::uniform_int_distribution<int> index(0, count * 2);
    std::vector<IndexedColor> colors;
    for (int i = 0; i < count; ++i) {
        colors.push_back(at(channel(random), channel(random), channel(random), index(random)));
    }
    NearestColor nearest(colors, limit);
    std::uniform_int_distribution<int> anyChannel(0, querySpread - 1);
    for (int i = 0; i < 5000; ++i) {
        const ColorValue query =
                colorValue(anyChannel(random), anyChannel(random), anyChannel(random));
        // Comparing indices and not distances also catches a wrong choice between equally near
        // colours.
        QCOMPARE(nearest.nearest(query), nearestByScan(colors, query, limit));
    }
}

QTEST_APPLESS_MAIN(tst_NearestColor)
#include "tst_nearestcolor.moc"
