/*
 * Checks which rows of a picture are read when colours are sampled down one column from a pressed
 * point. The fake picture returns row numbers as colours, so a list of colours shows the path
 * taken. The table cases compare whole results of SampleScale; the last two tests drive
 * ScaleSampler call by call, checking its step, its running count and its end.
 */
#include "pixelsource.h"
#include "scalesampler.h"

#include <QList>
#include <QTest>

namespace {

constexpr int Column = 33;

// A picture whose pixel in the sampled column reads as its row number, so a run's result
// lists the rows it visited. Any other column reads -2, which no test expects.
class RowNumberPicture : public PixelSource
{
public:
    explicit RowNumberPicture(int height) : m_height(height) { }

    // Wide enough for the sampled column.
    int width() const override { return Column + 1; }
    int height() const override { return m_height; }
    ColorValue pixel(std::int64_t x, std::int64_t y) const override
    {
        // Rows outside the picture give NoPixel, which the expected lists below write as -1.
        if (y < 0 || y >= m_height) {
            return NoPixel;
        }
        return x == Column ? ColorValue(y) : -2;
    }

private:
    int m_height;
};

QList<int> toList(const std::vector<ColorValue> &values)
{
    return QList<int>(values.begin(), values.end());
}

} // namespace

class tst_ScaleSampler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepRule_data();
    void stepRule();
    void samplerYieldsOneColourPerCall();
    void hugeCountStreamsWithoutHoldingTheResult();
};

void tst_ScaleSampler::stepRule_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("rows");

    QTest::newRow("18 colours step 16, one per band")
            << 289 << 8 << 18
            << QList<int>{ 8, 24, 40, 56, 72, 88, 104, 120, 136, 152, 168, 184, 200, 216, 232, 248,
                           264, 280 };
    // 289 / 18 gives 16. Counting only the 269 rows from 20 down would give 14. The 18th position,
    // 20 + 17 * 16 = 292, lies past the last row, 288, hence the final -1.
    QTest::newRow("the step counts the whole height, not the rows below the press")
            << 289 << 20 << 18
            << QList<int>{ 20, 36, 52, 68, 84, 100, 116, 132, 148, 164, 180, 196, 212, 228, 244,
                           260, 276, -1 };
    QTest::newRow("three colours step 96") << 289 << 1 << 3 << QList<int>{ 1, 97, 193 };
    QTest::newRow("one colour is the pressed point") << 289 << 50 << 1 << QList<int>{ 50 };
    // 4 / 6 rounds down to 0, so the step is held at 1; otherwise row 1 would repeat.
    QTest::newRow("more colours than rows read consecutive rows")
            << 4 << 1 << 6 << QList<int>{ 1, 2, 3, -1, -1, -1 };
    QTest::newRow("200-row picture steps 11 for 18 colours")
            << 200 << 0 << 3 << QList<int>{ 0, 66, 132 };
    QTest::newRow("zero colours") << 289 << 8 << 0 << QList<int>{};
    QTest::newRow("negative count") << 289 << 8 << -3 << QList<int>{};
    QTest::newRow("press below the picture") << 289 << 295 << 2 << QList<int>{ -1, -1 };
    // Positions above the picture use up part of the count: with step 10 / 10 = 1, three of the
    // ten colours are spent on rows -3 to -1.
    QTest::newRow("press above the picture") << 10 << -3 << 10 << QList<int>{ -1, -1, -1, 0, 1, 2, 3, 4, 5, 6 };
    QTest::newRow("empty picture") << 0 << 0 << 3 << QList<int>{ -1, -1, -1 };
}

void tst_ScaleSampler::stepRule()
{
    QFETCH(int, height);
    QFETCH(int, y);
    QFETCH(int, count);
    QFETCH(QList<int>, rows);

    const RowNumberPicture picture(height);
    QCOMPARE(toList(SampleScale(picture, Column, y, count)), rows);
}

void tst_ScaleSampler::samplerYieldsOneColourPerCall()
{
    const RowNumberPicture picture(289);
    ScaleSampler sampler(picture, Column, 1, 100);

    QCOMPARE(sampler.step(), 2);
    QList<int> rows;
    while (!sampler.atEnd()) {
        // Compared before next(), so taken() must equal the colours already returned, starting at
        // 0.
        QCOMPARE(sampler.taken(), rows.size());
        rows.append(sampler.next());
    }
    QCOMPARE(rows.size(), 100);
    QCOMPARE(rows.first(), 1);
    // 100 colours of a 289-row picture cover only rows 1 to 199.
    QCOMPARE(rows.last(), 199);
}

void tst_ScaleSampler::hugeCountStreamsWithoutHoldingTheResult()
{
    const RowNumberPicture picture(289);
    // 289 divided by this count is 0, so the step is again 1. Only ten colours are drawn: rows 280
    // to 288, then one beyond the picture, which does not end the sampling.
    ScaleSampler sampler(picture, Column, 280, 2147483647);

    QCOMPARE(sampler.step(), 1);
    QList<int> rows;
    for (int i = 0; i < 10; ++i) {
        rows.append(sampler.next());
    }
    QCOMPARE(rows, (QList<int>{ 280, 281, 282, 283, 284, 285, 286, 287, 288, -1 }));
    QVERIFY(!sampler.atEnd());
}

QTEST_GUILESS_MAIN(tst_ScaleSampler)
#include "tst_scalesampler.moc"
