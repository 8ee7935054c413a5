/*
 * Checks the points BarPath computes along a line against fixed tables. QTest runs a test slot
 * once for each row of the _data slot named after it; a row gives two ends, a count and a
 * placement, and the test builds a path from them and reads points back. Centres cuts the line
 * into count equal parts and takes the middle of each, while Ends puts the first and last point on
 * the two ends. The rows pin the rounding of fractions, both directions and the limits of the
 * 32-bit range, and a second pair of slots covers counts below one.
 */
#include "barpath.h"

#include <QList>
#include <QTest>

// QTest carries table cells to QFETCH inside a QVariant, which has to know the type.
Q_DECLARE_METATYPE(BarPlacement)

namespace {

// The digits 2147483648 alone do not fit a 32-bit int, so LL widens them before the minus sign is
// applied.
constexpr qint64 Int32Min = -2147483648LL;
constexpr qint64 Int32Max = 2147483647LL;

} // namespace

class tst_BarPath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void points_data();
    void points();
    void noPointsForCountsBelowOne_data();
    void noPointsForCountsBelowOne();
};

void tst_BarPath::points_data()
{
    // A cell must have exactly the type of its column or QTest stops at run time, which is why the
    // numbers below carry LL.
    QTest::addColumn<qint64>("x1");
    QTest::addColumn<qint64>("y1");
    QTest::addColumn<qint64>("x2");
    QTest::addColumn<qint64>("y2");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<BarPlacement>("placement");
    // Indices asked for and the points expected there, as x, y pairs.
    QTest::addColumn<QList<qint64>>("indices");
    QTest::addColumn<QList<qint64>>("points");

    const auto Centres = BarPlacement::Centres;
    const auto Ends = BarPlacement::Ends;

    // Point i lies at first + (last - first) * (2i + 1) / (2 * count): for index 8, y is 10 + 180
    // * 17 / 36 = 95.
    QTest::newRow("18 blocks of 10 rows, read in the middle of each")
            << 5LL << 10LL << 5LL << 190LL << 18LL << Centres << QList<qint64>{ 0, 1, 2, 8, 9, 17 }
            << QList<qint64>{ 5, 15, 5, 25, 5, 35, 5, 95, 5, 105, 5, 185 };
    QTest::newRow("the same bar upwards")
            << 5LL << 190LL << 5LL << 10LL << 18LL << Centres << QList<qint64>{ 0, 1, 17 }
            << QList<qint64>{ 5, 185, 5, 175, 5, 15 };
    QTest::newRow("a half rounds up") << 0LL << 0LL << 1LL << 0LL << 1LL << Centres
                                      << QList<qint64>{ 0 } << QList<qint64>{ 1, 0 };
    QTest::newRow("a negative half rounds toward +infinity, not away from zero")
            << 0LL << 0LL << -1LL << 0LL << 1LL << Centres << QList<qint64>{ 0 }
            << QList<qint64>{ 0, 0 };
    // -3 * 1 / 4 = -0.75 gives -1 and -3 * 3 / 4 = -2.25 gives -2; cutting off the fraction would
    // turn the first into 0.
    QTest::newRow("leftwards, fractions below zero round to the nearest")
            << 0LL << 0LL << -3LL << 0LL << 2LL << Centres << QList<qint64>{ 0, 1 }
            << QList<qint64>{ -1, 0, -2, 0 };
    QTest::newRow("leftwards in quarters of 12.5")
            << 100LL << 7LL << 0LL << 7LL << 4LL << Centres << QList<qint64>{ 0, 1, 2, 3 }
            << QList<qint64>{ 88, 7, 63, 7, 38, 7, 13, 7 };
    QTest::newRow("slanted, x exact and y on halves")
            << 0LL << 0LL << 10LL << 5LL << 5LL << Centres << QList<qint64>{ 0, 1, 2, 3, 4 }
            << QList<qint64>{ 1, 1, 3, 2, 5, 3, 7, 4, 9, 5 };
    QTest::newRow("both ends the same point")
            << 4LL << 4LL << 4LL << 4LL << 3LL << Centres << QList<qint64>{ 0, 2 }
            << QList<qint64>{ 4, 4, 4, 4 };
    // (2^32 - 1) * (2^32 - 3) passes 2^63: an int64 product would wrap.
    QTest::newRow("centres across the whole 32-bit range")
            << Int32Min << 0LL << Int32Max << 0LL << Int32Max << Centres
            << QList<qint64>{ 0, Int32Max - 1 }
            << QList<qint64>{ Int32Min + 1, 0, Int32Max - 1, 0 };

    // Here point i lies at first + (last - first) * i / (count - 1): four points have three steps
    // of 9 / 3 = 3 between them.
    QTest::newRow("ends: both ends and equal steps")
            << 0LL << 0LL << 0LL << 9LL << 4LL << Ends << QList<qint64>{ 0, 1, 2, 3 }
            << QList<qint64>{ 0, 0, 0, 3, 0, 6, 0, 9 };
    QTest::newRow("ends: thirds round to the nearest")
            << 0LL << 0LL << 0LL << 10LL << 4LL << Ends << QList<qint64>{ 1, 2 }
            << QList<qint64>{ 0, 3, 0, 7 };
    QTest::newRow("ends: upwards, the half rounds toward +infinity")
            << 0LL << 0LL << 0LL << -5LL << 3LL << Ends << QList<qint64>{ 0, 1, 2 }
            << QList<qint64>{ 0, 0, 0, -2, 0, -5 };
    // With one point count - 1 is zero, so the division is impossible and the second end plays no
    // part.
    QTest::newRow("ends: one colour is the first end")
            << 5LL << 6LL << 50LL << 60LL << 1LL << Ends << QList<qint64>{ 0 }
            << QList<qint64>{ 5, 6 };
    // The exact middle is -2^31 + (2^32 - 1) / 2 = -0.5, a half that rounds up to 0.
    QTest::newRow("ends: the middle of the whole 32-bit square")
            << Int32Min << Int32Min << Int32Max << Int32Max << 3LL << Ends
            << QList<qint64>{ 0, 1, 2 }
            << QList<qint64>{ Int32Min, Int32Min, 0, 0, Int32Max, Int32Max };
    QTest::newRow("ends: last but one of the longest run across the 32-bit range")
            << Int32Min << 0LL << Int32Max << 0LL << Int32Max << Ends
            << QList<qint64>{ 1, Int32Max - 2, Int32Max - 1 }
            << QList<qint64>{ Int32Min + 2, 0, Int32Max - 2, 0, Int32Max, 0 };
}

void tst_BarPath::points()
{
    QFETCH(qint64, x1);
    QFETCH(qint64, y1);
    QFETCH(qint64, x2);
    QFETCH(qint64, y2);
    QFETCH(qint64, count);
    QFETCH(BarPlacement, placement);
    QFETCH(QList<qint64>, indices);
    QFETCH(QList<qint64>, points);

    const BarPath path(x1, y1, x2, y2, count, placement);
    QCOMPARE(path.count(), count);
    QList<qint64> actual;
    // Only the listed indices are read, since the longest runs have 2^31 - 1 points.
    for (const qint64 index : indices) {
        const BarPoint point = path.at(index);
        actual << point.x << point.y;
    }
    QCOMPARE(actual, points);
}

void tst_BarPath::noPointsForCountsBelowOne_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<BarPlacement>("placement");

    QTest::newRow("zero centres") << 0LL << BarPlacement::Centres;
    QTest::newRow("negative centres") << -3LL << BarPlacement::Centres;
    QTest::newRow("zero ends") << 0LL << BarPlacement::Ends;
    // Taking one from this count would already leave the 32-bit range.
    QTest::newRow("most negative ends") << Int32Min << BarPlacement::Ends;
}

void tst_BarPath::noPointsForCountsBelowOne()
{
    QFETCH(qint64, count);
    QFETCH(BarPlacement, placement);

    QCOMPARE(BarPath(0, 0, 10, 10, count, placement).count(), 0);
}

QTEST_GUILESS_MAIN(tst_BarPath)
#include "tst_barpath.moc"
