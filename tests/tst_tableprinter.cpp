// The figure's data table as printed: its header, its rows in reading order, coordinates from
// the axes or picture positions, and csv fields quoted as RFC 4180 quotes them.

#include "figureaxis.h"
#include "pixelsource.h"
#include "pixelvalues.h"
#include "tableprinter.h"

#include <QTest>

#include <cstdio>

namespace {

// A picture of 3 x 2 pixels whose red channel is 10 * (x + 1) + y; pixels beyond it have none.
class SixPixels : public PixelSource
{
public:
    int width() const override { return 3; }
    int height() const override { return 2; }
    ColorValue pixel(std::int64_t x, std::int64_t y) const override
    {
        if (x < 0 || y < 0 || x >= 3 || y >= 2) {
            return NoPixel;
        }
        return colorValue(int(10 * (x + 1) + y), 0, 0);
    }
};

// Every pixel's value is its red channel; no pixel and a red of 21 have none.
class RedValues : public PixelValues
{
public:
    PixelValue valueOf(ColorValue color) override
    {
        if (color == NoPixel || redOf(color) == 21) {
            return {};
        }
        m_text = QByteArray::number(redOf(color));
        return { m_text, BarEnd::None };
    }

private:
    QByteArray m_text;
};

FigureAxis axis(int from, int to, std::optional<std::pair<double, double>> range,
                FigureAxis::Scale scale = FigureAxis::Scale::Linear)
{
    FigureAxis made;
    made.from = from;
    made.to = to;
    made.range = range;
    made.scale = range ? scale : FigureAxis::Scale::None;
    return made;
}

QByteArray printed(const ValueArea &area, const FigureAxes &axes, ValueTally &tally)
{
    std::FILE *file = std::tmpfile();
    const SixPixels picture;
    RedValues values;
    const int error = printTable(picture, area, axes, std::nullopt, values, file, tally);
    std::rewind(file);
    char written[1024] = {};
    const std::size_t size = std::fread(written, 1, sizeof written - 1, file);
    std::fclose(file);
    return error == 0 ? QByteArray(written, qsizetype(size)) : QByteArray("failed");
}

} // namespace

Q_DECLARE_METATYPE(FigureAxes)

class tst_TablePrinter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void table_data();
    void table();
    void csvField_data();
    void csvField();
};

void tst_TablePrinter::table_data()
{
    QTest::addColumn<FigureAxes>("axes");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("no axes: picture positions, column and row")
            << FigureAxes()
            << QByteArray("column,row,value\n"
                          "0,0,10\n1,0,20\n2,0,30\n"
                          "0,1,11\n1,1,\n2,1,31\n");
    // x from 0 at column 0 to 1 at column 2; y upwards, 10 at row 0 and 0 at row 1.
    QTest::newRow("axes with ranges: x and y, an upward y")
            << FigureAxes{ axis(0, 2, std::pair(0.0, 1.0)), axis(0, 1, std::pair(10.0, 0.0)) }
            << QByteArray("x,y,value\n"
                          "0,10,10\n0.5,10,20\n1,10,30\n"
                          "0,0,11\n0.5,0,\n1,0,31\n");
    // 1 at column 0 and 100 at column 2: 10 at column 1.
    QTest::newRow("a logarithmic x axis, a y axis without range")
            << FigureAxes{ axis(0, 2, std::pair(1.0, 100.0), FigureAxis::Scale::Logarithmic),
                           axis(0, 1, std::nullopt) }
            << QByteArray("x,row,value\n"
                          "1,0,10\n10,0,20\n100,0,30\n"
                          "1,1,11\n10,1,\n100,1,31\n");
    // x from -0.0001 at column 0: 0 there, not "-0".
    QTest::newRow("a coordinate rounded to 0 from below")
            << FigureAxes{ axis(0, 2, std::pair(-0.0001, 1.9999)), axis(0, 1, std::nullopt) }
            << QByteArray("x,row,value\n"
                          "0,0,10\n1,0,20\n2,0,30\n"
                          "0,1,11\n1,1,\n2,1,31\n");
    // A third of a unit a pixel: printed to a hundredth of that, not to the last bit.
    QTest::newRow("coordinates rounded to a hundredth of a pixel's step")
            << FigureAxes{ axis(0, 3, std::pair(0.0, 1.0)), axis(0, 1, std::pair(0.1, 0.2)) }
            << QByteArray("x,y,value\n"
                          "0,0.1,10\n0.333,0.1,20\n0.667,0.1,30\n"
                          "0,0.2,11\n0.333,0.2,\n0.667,0.2,31\n");
}

void tst_TablePrinter::table()
{
    QFETCH(FigureAxes, axes);
    QFETCH(QByteArray, expected);

    ValueTally tally;
    QCOMPARE(printed(ValueArea{ 0, 0, 3, 2 }, axes, tally), expected);
    QCOMPARE(tally.valued, std::int64_t(5));
}

void tst_TablePrinter::csvField_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("a number as it is") << QByteArray("-2.5") << QByteArray("-2.5");
    QTest::newRow("a word as it is") << QByteArray("Männer") << QByteArray("Männer");
    QTest::newRow("a comma: quoted") << QByteArray("a, b") << QByteArray("\"a, b\"");
    QTest::newRow("a quote: doubled") << QByteArray("5\" wide") << QByteArray("\"5\"\" wide\"");
    QTest::newRow("a line break: quoted")
            << QByteArray("two\nlines") << QByteArray("\"two\nlines\"");
}

void tst_TablePrinter::csvField()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);

    QCOMPARE(::csvField(text), expected);
}

QTEST_GUILESS_MAIN(tst_TablePrinter)
#include "tst_tableprinter.moc"
