#include "barreader.h"
#include "colorvalue.h"
#include "pixelsource.h"

#include <QList>
#include <QTest>

namespace {

// A picture of 20 x 289 pixels whose pixel at (x, y) has red x and the row in green and blue
// (green the low byte), so every reading tells where it was taken.
class PositionPicture : public PixelSource
{
public:
    int width() const override { return 20; }
    int height() const override { return 289; }
    ColorValue pixel(std::int64_t x, std::int64_t y) const override
    {
        if (x < 0 || y < 0 || x >= 20 || y >= 289) {
            return NoPixel;
        }
        return colorValue(int(x), int(y & 0xFF), int(y >> 8));
    }
};

// Index, x, y and colour of every reading, in the order they came.
QList<qint64> readAll(BarReader reader)
{
    QList<qint64> readings;
    while (!reader.atEnd()) {
        const BarReading reading = reader.next();
        readings << reading.index << reading.point.x << reading.point.y << reading.color.value;
    }
    return readings;
}

constexpr qint64 at(int x, int y)
{
    return colorValue(x, y & 0xFF, y >> 8);
}

} // namespace

class tst_BarReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowRule_data();
    void windowRule();
    void path_data();
    void path();
    void medianAroundEachPoint();
};

void tst_BarReader::windowRule_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<QList<qint64>>("readings");

    // 289 rows / 3 = 96 rows apart.
    QTest::newRow("down from the point") << 3 << false << QList<qint64>{ 0, 7, 8,   at(7, 8), //
                                                                         1, 7, 104, at(7, 104), //
                                                                         2, 7, 200, at(7, 200) };
    QTest::newRow("reversed: the last read first, indices in the printed order")
            << 3 << true
            << QList<qint64>{ 0, 7, 200, at(7, 200), 1, 7, 104, at(7, 104), 2, 7, 8, at(7, 8) };
    QTest::newRow("reversed, past the bottom first")
            << 2 << true << QList<qint64>{ 0, 7, 152, at(7, 152), 1, 7, 8, at(7, 8) };
    QTest::newRow("no colours") << 0 << true << QList<qint64>{};
}

void tst_BarReader::windowRule()
{
    QFETCH(int, count);
    QFETCH(bool, reversed);
    QFETCH(QList<qint64>, readings);

    const PositionPicture picture;
    QCOMPARE(readAll(BarReader(picture, 7, 8, count, 0, reversed)), readings);
}

void tst_BarReader::path_data()
{
    QTest::addColumn<BarPlacement>("placement");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<QList<qint64>>("readings");

    // From (2, 10) to (12, 290): the last end lies one row below the picture.
    QTest::newRow("centres") << BarPlacement::Centres << false
                             << QList<qint64>{ 0,   4,          57, at(4, 57), 1,   7,
                                               150, at(7, 150), 2,  10,        243, at(10, 243) };
    QTest::newRow("centres reversed")
            << BarPlacement::Centres << true
            << QList<qint64>{ 0, 10, 243, at(10, 243), 1, 7, 150, at(7, 150), 2, 4, 57, at(4, 57) };
    QTest::newRow("ends reversed, the first one off the picture")
            << BarPlacement::Ends << true
            << QList<qint64>{ 0, 12, 290, NoPixel, 1, 7, 150, at(7, 150), 2, 2, 10, at(2, 10) };
}

void tst_BarReader::path()
{
    QFETCH(BarPlacement, placement);
    QFETCH(bool, reversed);
    QFETCH(QList<qint64>, readings);

    const PositionPicture picture;
    const BarPath bar(2, 10, 12, 290, 3, placement);
    QCOMPARE(readAll(BarReader(picture, bar, 0, reversed)), readings);
}

void tst_BarReader::medianAroundEachPoint()
{
    // Around (0, 0) with radius 1 lie (0, 0), (1, 0), (0, 1) and (1, 1): red 0, 0, 1, 1 and
    // row 0, 0, 1, 1 give the lower middle values 0 and 0; the spread is 1.
    const PositionPicture picture;
    BarReader reader(picture, BarPath(0, 0, 0, 0, 1, BarPlacement::Ends), 1, false);
    const BarReading reading = reader.next();
    QCOMPARE(reading.point, (BarPoint{ 0, 0 }));
    QCOMPARE(reading.color, (MedianColor{ colorValue(0, 0, 0), 1 }));
    QVERIFY(reader.atEnd());
}

QTEST_GUILESS_MAIN(tst_BarReader)
#include "tst_barreader.moc"
