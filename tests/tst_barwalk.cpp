/*
 * Checks the points BarWalk takes from a pressed pixel to the far end of a colour strip. The first
 * point is the pressed pixel itself, and the later ones lie on the strip's centre line in equal,
 * rounded steps, with the last on the strip's last row or column. The table compares whole walks,
 * collected by pointsOf, while the longest run is probed at a few indices only.
 */
#include "barwalk.h"

#include <QTest>

#include <cstdint>
#include <limits>
#include <vector>

// Needed for the strip column of the table, whose cells travel in a QVariant.
Q_DECLARE_METATYPE(BarStrip)

namespace {

using Points = std::vector<QPoint>;

// QRect takes left, top, width and height: columns 400 to 419, rows 40 to 295. An even thickness
// has two middle columns, 409 and 410, and the walk uses the lower one.
const BarStrip Vertical{ QRect(400, 40, 20, 256), Qt::Vertical };
const BarStrip Horizontal{ QRect(40, 340, 256, 20), Qt::Horizontal };

// Reads the whole walk into memory, so it suits short counts only; a count of zero gives an empty
// list.
Points pointsOf(const BarWalk &walk)
{
    Points points;
    for (std::int64_t i = 0; i < walk.count(); ++i) {
        const BarPoint at = walk.at(i);
        points.emplace_back(int(at.x), int(at.y));
    }
    return points;
}

} // namespace

class tst_BarWalk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void points_data();
    void points();
    void longestRunEndsAtTheFarEnd();
};

void tst_BarWalk::points_data()
{
    QTest::addColumn<BarStrip>("strip");
    QTest::addColumn<QPoint>("pressed");
    QTest::addColumn<int>("count");
    QTest::addColumn<Points>("expected");

    // Nine steps cover 295 - 100 = 195 rows, 21.67 each: 121.67 gives 122 and 143.33 gives 143.
    QTest::newRow("vertical, centre, 10: down to the bottom row in rounded steps")
            << Vertical << QPoint(409, 100) << 10
            << Points{ { 409, 100 }, { 409, 122 }, { 409, 143 }, { 409, 165 }, { 409, 187 },
                       { 409, 208 }, { 409, 230 }, { 409, 252 }, { 409, 273 }, { 409, 295 } };
    QTest::newRow("vertical, at the side: the pressed pixel, then the centre column")
            << Vertical << QPoint(400, 100) << 3
            << Points{ { 400, 100 }, { 409, 198 }, { 409, 295 } };
    // Steps of 2 / 9 of a row repeat rows; the row changes once the sum passes a half, as at 3 * 2
    // / 9 = 0.67.
    QTest::newRow("vertical, two rows above the end: steps of less than a pixel")
            << Vertical << QPoint(409, 293) << 10
            << Points{ { 409, 293 }, { 409, 293 }, { 409, 293 }, { 409, 294 }, { 409, 294 },
                       { 409, 294 }, { 409, 294 }, { 409, 295 }, { 409, 295 }, { 409, 295 } };
    QTest::newRow("vertical, on the bottom row")
            << Vertical << QPoint(415, 295) << 2 << Points{ { 415, 295 }, { 409, 295 } };
    QTest::newRow("one colour: the pressed pixel alone")
            << Vertical << QPoint(402, 60) << 1 << Points{ { 402, 60 } };
    QTest::newRow("no colours") << Vertical << QPoint(402, 60) << 0 << Points{};
    QTest::newRow("horizontal, centre, 2: the pressed point and the right end")
            << Horizontal << QPoint(100, 349) << 2 << Points{ { 100, 349 }, { 295, 349 } };
    QTest::newRow("horizontal, at the bottom side: then along the centre row")
            << Horizontal << QPoint(100, 359) << 3
            << Points{ { 100, 359 }, { 198, 349 }, { 295, 349 } };
    // Columns 10 to 14 have a single middle, 12.
    QTest::newRow("odd thickness: the middle column")
            << BarStrip{ QRect(10, 0, 5, 100), Qt::Vertical } << QPoint(10, 0) << 2
            << Points{ { 10, 0 }, { 12, 99 } };
}

void tst_BarWalk::points()
{
    QFETCH(BarStrip, strip);
    QFETCH(QPoint, pressed);
    QFETCH(int, count);
    QFETCH(Points, expected);

    QCOMPARE(pointsOf(BarWalk(strip, pressed, count)), expected);
}

void tst_BarWalk::longestRunEndsAtTheFarEnd()
{
    // 2^31 - 1 points over 196 rows: nothing overflows, the points climb to the end row.
    const BarWalk walk(Vertical, QPoint(409, 100), std::numeric_limits<std::int32_t>::max());
    QCOMPARE(walk.count(), std::int64_t(2147483647));
    QCOMPARE(walk.at(1), (BarPoint{ 409, 100 }));
    // This index is half of the last one, so the row is 100 + 195 / 2 = 197.5, rounded up.
    QCOMPARE(walk.at(1073741823), (BarPoint{ 409, 198 }));
    QCOMPARE(walk.at(2147483646), (BarPoint{ 409, 295 }));
}

QTEST_GUILESS_MAIN(tst_BarWalk)
#include "tst_barwalk.moc"
