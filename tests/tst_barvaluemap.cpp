#include "barrange.h"
#include "barvaluemap.h"
#include "colorvalue.h"

#include <QTest>

#include <random>

namespace {

// A bar of five points from black to white in even steps of grey; point 2 had no pixel.
std::vector<IndexedColor> greyBar()
{
    return { { colorValue(0, 0, 0), 0 },
             { colorValue(64, 64, 64), 1 },
             { NoPixel, 2 },
             { colorValue(192, 192, 192), 3 },
             { colorValue(255, 255, 255), 4 } };
}

} // namespace

class tst_BarValueMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void values_data();
    void values();
    void noBarColourMeansEmpty();
    void everyColourOfThePictureKeepsItsAnswer();
};

void tst_BarValueMap::values_data()
{
    QTest::addColumn<ColorValue>("color");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<qint64>("point");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("black is the first point")
            << colorValue(0, 0, 0) << 30 << 0LL << QByteArray("-1");
    QTest::newRow("white is the last point")
            << colorValue(255, 255, 255) << 30 << 4LL << QByteArray("1");
    QTest::newRow("dark grey") << colorValue(64, 64, 64) << 30 << 1LL << QByteArray("-0.5");
    QTest::newRow("near dark grey") << colorValue(70, 60, 64) << 30 << 1LL << QByteArray("-0.5");
    // Mid grey lies where the point without a pixel was: the nearest one there is takes it,
    // 192 (distance 3 * 64^2) rather than 64 (3 * 64^2 as well), and the tie goes to point 1.
    QTest::newRow("the gap of the missing point")
            << colorValue(128, 128, 128) << 111 << 1LL << QByteArray("-0.5");
    QTest::newRow("the gap, tolerance too small")
            << colorValue(128, 128, 128) << 110 << -1LL << QByteArray();
    QTest::newRow("red is on no grey bar") << colorValue(255, 0, 0) << 30 << -1LL << QByteArray();
    QTest::newRow("no pixel has no value") << NoPixel << 441 << -1LL << QByteArray();
}

void tst_BarValueMap::values()
{
    QFETCH(ColorValue, color);
    QFETCH(int, tolerance);
    QFETCH(qint64, point);
    QFETCH(QByteArray, text);

    BarValueMap map(greyBar(), 5, BarRange(-1, 1, false), tolerance);
    QVERIFY(!map.isEmpty());
    // Asked twice: the second answer comes from the cache.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(map.pointOf(color), point);
        QCOMPARE(map.textOf(color).toByteArray(), text);
        QCOMPARE(map.valueOf(color).has_value(), point >= 0);
    }
}

void tst_BarValueMap::noBarColourMeansEmpty()
{
    BarValueMap map({ { NoPixel, 0 }, { NoPixel, 1 } }, 2, BarRange(0, 1, false), 441);
    QVERIFY(map.isEmpty());
    QCOMPARE(map.pointOf(colorValue(0, 0, 0)), -1);
}

void tst_BarValueMap::everyColourOfThePictureKeepsItsAnswer()
{
    // A bar of many colours against more pixel colours than the cache has slots, each asked for
    // several times in random order: colours meet in the cache's slots and push each other out,
    // and the cache must never hand one colour's answer to another.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> channel(0, 255);
    std::vector<IndexedColor> bar;
    for (int i = 0; i < 500; ++i) {
        bar.push_back({ colorValue(channel(random), channel(random), channel(random)), i });
    }
    NearestColor nearest(bar, 3600);
    BarValueMap map(bar, 500, BarRange(0, 499, false), 60);
    std::vector<ColorValue> colors;
    for (int i = 0; i < 400000; ++i) {
        colors.push_back(colorValue(channel(random), channel(random), channel(random)));
    }
    for (int round = 0; round < 3; ++round) {
        std::shuffle(colors.begin(), colors.end(), random);
        for (const ColorValue color : colors) {
            const qint64 expected = nearest.nearest(color);
            // Point j stands for the value j on this bar.
            if (map.pointOf(color) != expected || map.valueOf(color).value_or(-1) != expected) {
                QFAIL(qPrintable(QStringLiteral("colour %1: point %2, value %3, expected %4")
                                         .arg(color)
                                         .arg(map.pointOf(color))
                                         .arg(map.valueOf(color).value_or(-1))
                                         .arg(expected)));
            }
        }
    }
}

QTEST_APPLESS_MAIN(tst_BarValueMap)
#include "tst_barvaluemap.moc"
