/*
 * Checks how BarRange turns the index of a point on a bar into a value between low and high. Each
 * table row builds one range, asks it for a single index and compares the result bit for bit in
 * effect, so the order of the arithmetic matters as well as the formula. Linear and logarithmic
 * ranges, falling ones, bars of one point and ranges whose intermediate results leave the range of
 * a double are covered.
 */
#include "barrange.h"

#include <QTest>

#include <limits>

class tst_BarRange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valueAt_data();
    void valueAt();
};

void tst_BarRange::valueAt_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<bool>("logarithmic");
    QTest::addColumn<qint64>("index");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<double>("expected");

    QTest::newRow("first point is low") << 0.0 << 1.0 << false << 0LL << 5LL << 0.0;
    // low + (high - low) * index / (count - 1) is 0 + 1 * 1 / 4 here.
    QTest::newRow("quarter way") << 0.0 << 1.0 << false << 1LL << 5LL << 0.25;
    QTest::newRow("last point is high") << 0.0 << 1.0 << false << 4LL << 5LL << 1.0;
    QTest::newRow("falling range") << 10.0 << -10.0 << false << 1LL << 5LL << 5.0;
    // (high - low) * index is divided afterwards: 100 * 1 / 6, not 100 * (1 / 6), which would
    // give 16.666666666666664.
    QTest::newRow("multiplied before divided")
            << 0.0 << 100.0 << false << 1LL << 7LL << 16.666666666666668;
    QTest::newRow("multiplied before divided, fraction")
            << 0.0 << 0.7 << false << 3LL << 11LL << 0.20999999999999996;
    // count - 1 is zero, so nothing can be divided by it; both modes answer low.
    QTest::newRow("a bar of one point is low") << 3.0 << 7.0 << false << 0LL << 1LL << 3.0;
    QTest::newRow("a bar of one point is low, logarithmic")
            << 3.0 << 7.0 << true << 0LL << 1LL << 3.0;
    // Index and count are both too large for a signed 32-bit integer.
    QTest::newRow("long bar, middle point")
            << 0.0 << 4294967295.0 << false << 2147483648LL << 4294967296LL << 2147483648.0;

    QTest::newRow("logarithmic first") << 1.0 << 1000.0 << true << 0LL << 4LL << 1.0;
    // pow(1000, 1 / 3.0) is not quite 10 in doubles, and the output keeps that.
    QTest::newRow("logarithmic second") << 1.0 << 1000.0 << true << 1LL << 4LL << 9.999999999999998;
    QTest::newRow("logarithmic third") << 1.0 << 1000.0 << true << 2LL << 4LL << 99.99999999999997;
    QTest::newRow("logarithmic last") << 1.0 << 1000.0 << true << 3LL << 4LL << 1000.0;
    // low * pow(high / low, index / (count - 1)) is 100 * pow(0.01, 1 / 2) = 10.
    QTest::newRow("logarithmic falling") << 100.0 << 1.0 << true << 1LL << 3LL << 10.0;

    // Where the plain formula overflows, the value is still the right one.
    QTest::newRow("widest range, first point") << -1e308 << 1e308 << false << 0LL << 3LL << -1e308;
    // high - low would be 2e308, past the largest double of about 1.8e308, and so infinity.
    QTest::newRow("widest range, middle") << -1e308 << 1e308 << false << 1LL << 3LL << 0.0;
    QTest::newRow("widest range, last point") << -1e308 << 1e308 << false << 2LL << 3LL << 1e308;
    QTest::newRow("range near the largest double, product overflows")
            << 0.0 << 1.5e308 << false << 2LL << 3LL << 1.5e308;
    QTest::newRow("logarithmic ratio overflows, first point")
            << 1e-300 << 1e300 << true << 0LL << 3LL << 1e-300;
    // The ratio 1e600 becomes infinity, yet the middle is sqrt(1e-300 * 1e300) = 1.
    QTest::newRow("logarithmic ratio overflows, middle")
            << 1e-300 << 1e300 << true << 1LL << 3LL << 1.0;
    QTest::newRow("logarithmic ratio overflows, last point")
            << 1e-300 << 1e300 << true << 2LL << 3LL << 1e300;
    // The ratio 1e-600 becomes zero, which would pull the middle, index 2 of 0 to 4, down to 0.
    QTest::newRow("logarithmic ratio underflows, middle")
            << 1e300 << 1e-300 << true << 2LL << 5LL << 1.0;
}

// A NaN left by an overflow fails as well, since it equals nothing. The message prints 17 digits,
// enough to tell any two doubles apart.
void tst_BarRange::valueAt()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(bool, logarithmic);
    QFETCH(qint64, index);
    QFETCH(qint64, count);
    QFETCH(double, expected);

    const double value = BarRange(low, high, logarithmic).valueAt(index, count);
    // Exact: QCOMPARE on doubles would forgive a few units in the last place.
    QVERIFY2(value == expected,
             qPrintable(
                     QStringLiteral("%1 != %2").arg(value, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

QTEST_APPLESS_MAIN(tst_BarRange)
#include "tst_barrange.moc"
