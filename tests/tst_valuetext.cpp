/*
 * Checks valueText() against fixed rows and random values. QTest runs shortestText once per row of
 * shortestText_data, found by its _data suffix, and compares exact bytes, so notation matters as
 * well as value. The random sweep only asks that strtod recovers the same double.
 */
#include "valuetext.h"

#include <QTest>

#include <cstdlib>
#include <limits>
#include <random>

class tst_ValueText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shortestText_data();
    void shortestText();
    void readsBackAsTheSameDouble();
};

void tst_ValueText::shortestText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("whole number") << 3.0 << QByteArray("3");
    QTest::newRow("negative") << -3.0 << QByteArray("-3");
    QTest::newRow("zero") << 0.0 << QByteArray("0");
    QTest::newRow("a tenth") << 0.1 << QByteArray("0.1");
    QTest::newRow("a third keeps all its digits") << 1.0 / 3 << QByteArray("0.3333333333333333");
    // The sum is a different double from 0.3, so it takes 17 digits to read back exactly.
    QTest::newRow("not rounded to look tidy") << 0.1 + 0.2 << QByteArray("0.30000000000000004");
    QTest::newRow("small") << 2.5e-7 << QByteArray("2.5e-07");
    QTest::newRow("large") << 1e20 << QByteArray("1e+20");
    QTest::newRow("large with digits") << 123456789012.0 << QByteArray("123456789012");
    QTest::newRow("smallest double")
            << std::numeric_limits<double>::denorm_min() << QByteArray("5e-324");
    // 24 characters: sign, 17 digits, point and a five-character exponent.
    QTest::newRow("longest form") << -2.2250738585072014e-308
                                  << QByteArray("-2.2250738585072014e-308");
    QTest::newRow("largest double")
            << std::numeric_limits<double>::max() << QByteArray("1.7976931348623157e+308");
}

void tst_ValueText::shortestText()
{
    QFETCH(double, value);
    QFETCH(QByteArray, expected);

    QCOMPARE(valueText(value), expected);
}

void tst_ValueText::readsBackAsTheSameDouble()
{
    // Doubles of every magnitude, read back by the C library rather than by our own code.
    std::mt19937_64 random(13);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-300, 300);
    for (int i = 0; i < 20000; ++i) {
        // Magnitudes stay within 2^300, about 2e90, so nothing overflows; the fixed rows cover the
        // extremes.
        const double value = std::ldexp(mantissa(random), exponent(random));
        const QByteArray text = valueText(value);
        QVERIFY2(std::strtod(text.constData(), nullptr) == value, text.constData());
    }
}

// No QCoreApplication is created, which on Unix would adopt the user's locale and could change the
// decimal point strtod expects.
QTEST_APPLESS_MAIN(tst_ValueText)
#include "tst_valuetext.moc"
