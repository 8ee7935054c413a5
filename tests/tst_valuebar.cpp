#include "colorvalue.h"
#include "pixelsource.h"
#include "valuebar.h"

#include <QList>
#include <QTest>

namespace {

// A picture of 20 x 10 pixels whose pixel at (x, y) has red x, green y and blue 7, so every
// colour tells where it was read. reads() counts the pixel reads, inside or not.
class PositionPicture : public PixelSource
{
public:
    int width() const override { return 20; }
    int height() const override { return 10; }
    ColorValue pixel(std::int64_t x, std::int64_t y) const override
    {
        ++m_reads;
        if (x < 0 || y < 0 || x >= 20 || y >= 10) {
            return NoPixel;
        }
        return colorValue(int(x), int(y), 7);
    }

    qint64 reads() const { return m_reads; }

private:
    mutable qint64 m_reads = 0;
};

// Index, x and y of every point that has a colour.
QList<qint64> flattened(const std::vector<IndexedColor> &colors)
{
    QList<qint64> list;
    for (const IndexedColor &color : colors) {
        list << color.index << redOf(color.color) << greenOf(color.color);
    }
    return list;
}

} // namespace

class tst_ValueBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void points_data();
    void points();
    void farBeyondThePictureIsNotRead();
};

void tst_ValueBar::points_data()
{
    QTest::addColumn<QList<qint64>>("ends");
    QTest::addColumn<int>("radius");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QList<qint64>>("expected");

    QTest::newRow("horizontal") << QList<qint64>{ 2, 3, 6, 3 } << 0 << 5LL
                                << QList<qint64>{ 0, 2, 3, 1, 3, 3, 2, 4, 3, 3, 5, 3, 4, 6, 3 };
    QTest::newRow("horizontal, reversed")
            << QList<qint64>{ 6, 3, 2, 3 } << 0 << 5LL
            << QList<qint64>{ 0, 6, 3, 1, 5, 3, 2, 4, 3, 3, 3, 3, 4, 2, 3 };
    QTest::newRow("vertical, upwards") << QList<qint64>{ 4, 8, 4, 5 } << 0 << 4LL
                                       << QList<qint64>{ 0, 4, 8, 1, 4, 7, 2, 4, 6, 3, 4, 5 };
    // Rows 2 * j / 4 rounded, halves upwards: 0, 0.5, 1, 1.5, 2 read rows 0, 1, 1, 2, 2.
    QTest::newRow("slanted, one point per column")
            << QList<qint64>{ 0, 0, 4, 2 } << 0 << 5LL
            << QList<qint64>{ 0, 0, 0, 1, 1, 1, 2, 2, 1, 3, 3, 2, 4, 4, 2 };
    QTest::newRow("slanted, one point per row")
            << QList<qint64>{ 3, 0, 1, 4 } << 0 << 5LL
            << QList<qint64>{ 0, 3, 0, 1, 3, 1, 2, 2, 2, 3, 2, 3, 4, 1, 4 };
    QTest::newRow("starting left of the picture") << QList<qint64>{ -2, 1, 2, 1 } << 0 << 5LL
                                                  << QList<qint64>{ 2, 0, 1, 3, 1, 1, 4, 2, 1 };
    QTest::newRow("ending below the picture")
            << QList<qint64>{ 5, 8, 5, 12 } << 0 << 5LL << QList<qint64>{ 0, 5, 8, 1, 5, 9 };
    // The square of point 2, at x = -1, reaches column 0: rows 0 to 2, median row 1.
    QTest::newRow("a square reaching in from outside")
            << QList<qint64>{ -3, 1, -1, 1 } << 1 << 3LL << QList<qint64>{ 2, 0, 1 };
    QTest::newRow("one point") << QList<qint64>{ 5, 5, 5, 5 } << 0 << 1LL
                               << QList<qint64>{ 0, 5, 5 };
    QTest::newRow("wholly below the picture")
            << QList<qint64>{ 0, 20, 10, 20 } << 0 << 11LL << QList<qint64>{};
    QTest::newRow("beside the picture, reaching along it")
            << QList<qint64>{ 25, 0, 25, 9 } << 2 << 10LL << QList<qint64>{};
}

void tst_ValueBar::points()
{
    QFETCH(QList<qint64>, ends);
    QFETCH(int, radius);
    QFETCH(qint64, count);
    QFETCH(QList<qint64>, expected);

    const ValueBar bar(ends[0], ends[1], ends[2], ends[3]);
    QCOMPARE(bar.count(), count);
    QCOMPARE(flattened(bar.readColors(PositionPicture(), radius)), expected);
}

void tst_ValueBar::farBeyondThePictureIsNotRead()
{
    // Four billion points, of which the twenty in row 1 from x = 0 to 19 have a colour.
    const ValueBar bar(-2'000'000'000, 1, 2'000'000'000, 1);
    QCOMPARE(bar.count(), 4'000'000'001LL);
    PositionPicture picture;
    const std::vector<IndexedColor> colors = bar.readColors(picture, 0);
    QCOMPARE(colors.size(), std::size_t(20));
    QCOMPARE(colors.front().index, 2'000'000'000LL);
    QCOMPARE(colors.front().color, colorValue(0, 1, 7));
    QCOMPARE(colors.back().index, 2'000'000'019LL);
    QCOMPARE(colors.back().color, colorValue(19, 1, 7));
    QCOMPARE(picture.reads(), 20);

    // The same the other way round, with a square of 3 x 3: the points from x = -1 to 20 are
    // read, 9 pixels each, of which those outside the picture return at once.
    const ValueBar reversed(2'000'000'000, 1, -2'000'000'000, 1);
    PositionPicture another;
    const std::vector<IndexedColor> squares = reversed.readColors(another, 1);
    QCOMPARE(squares.size(), std::size_t(22));
    QCOMPARE(squares.front().index, 2'000'000'000LL - 20);
    QVERIFY(another.reads() <= 22 * 9);
}

QTEST_APPLESS_MAIN(tst_ValueBar)
#include "tst_valuebar.moc"
