// Finding a data area's cells on small pictures painted by the test: grids found with their
// lines where the colours change, and smooth or irregular areas left without one.

#include "cellgrid.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <functional>
#include <optional>

namespace {

// Colours far apart from their neighbours in the order cells take them.
QRgb cellColor(int column, int row)
{
    const int index = (column * 5 + row * 3) % 7;
    return qRgb(30 + index * 30, 200 - index * 25, (index * 80) % 256);
}

// An area of columns x rows cells of size pixels each, at (2, 2) in a white picture.
QImage cellPicture(int columns, int rows, int size,
                   const std::function<QRgb(int, int)> &color = cellColor)
{
    QImage image(columns * size + 4, rows * size + 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < rows * size; ++y) {
        for (int x = 0; x < columns * size; ++x) {
            image.setPixel(x + 2, y + 2, color(x / size, y / size));
        }
    }
    return image;
}

QRect areaOf(const QImage &image)
{
    return image.rect().adjusted(2, 2, -2, -2);
}

} // namespace

class tst_CellGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void grid_data();
    void grid();
    void cellCentres();
};

void tst_CellGrid::grid_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");

    QTest::newRow("4 x 3 cells of 10 pixels") << cellPicture(4, 3, 10) << 4 << 3;
    // Neighbours of one colour hide a line here and there: the others give the grid.
    QTest::newRow("neighbours of one colour") << cellPicture(6, 2, 8, [](int column, int row) {
        return cellColor(column / 2 * 2 + (row == 1 && column == 5 ? 1 : 0), row);
    }) << 6 << 2;
    QImage lines = cellPicture(5, 4, 12);
    {
        QPainter painter(&lines);
        painter.setPen(Qt::white);
        for (int k = 1; k < 5; ++k) {
            painter.drawLine(2 + k * 12, 2, 2 + k * 12, lines.height() - 3);
        }
        for (int k = 1; k < 4; ++k) {
            painter.drawLine(2, 2 + k * 12, lines.width() - 3, 2 + k * 12);
        }
    }
    QTest::newRow("white lines between the cells") << lines << 5 << 4;
    QTest::newRow("a single row of cells") << cellPicture(7, 1, 9) << 7 << 1;

    // No grid: -1 columns.
    QImage gradient(104, 64, QImage::Format_RGB32);
    for (int y = 0; y < gradient.height(); ++y) {
        for (int x = 0; x < gradient.width(); ++x) {
            gradient.setPixel(x, y, qRgb(x * 2, y * 3, 128));
        }
    }
    QTest::newRow("a smooth gradient") << gradient << -1 << -1;
    QTest::newRow("cells of 4 pixels, a picture's own pixels")
            << cellPicture(20, 10, 4) << -1 << -1;
    QImage irregular = cellPicture(4, 3, 10);
    {
        // A band that ends half-way across a cell is no cell edge.
        QPainter painter(&irregular);
        painter.fillRect(QRect(2, 2, 15, irregular.height() - 4), QColor(0, 0, 0));
    }
    QTest::newRow("an edge half-way across a cell") << irregular << -1 << -1;
    QTest::newRow("one flat colour") << cellPicture(1, 1, 30) << -1 << -1;
}

void tst_CellGrid::grid()
{
    QFETCH(QImage, picture);
    QFETCH(int, columns);
    QFETCH(int, rows);

    const std::optional<CellGrid> grid = findCellGrid(picture, areaOf(picture), false);
    if (columns < 0) {
        QVERIFY(!grid);
        return;
    }
    QVERIFY(grid);
    QCOMPARE(grid->columns, columns);
    QCOMPARE(grid->rows, rows);
}

void tst_CellGrid::cellCentres()
{
    // Cells of 10 pixels from column 2: the first spans columns 2 to 11, its centre between
    // them at 6.5; the area found a pixel inside the frame still gives the grid's own lines.
    const QImage picture = cellPicture(4, 3, 10);
    const std::optional<CellGrid> grid =
            findCellGrid(picture, areaOf(picture).adjusted(1, 1, -1, 0), false);
    QVERIFY(grid);
    QCOMPARE(grid->centre(0, 0), QPointF(6.5, 6.5));
    QCOMPARE(grid->centre(3, 2), QPointF(36.5, 26.5));
    // The inside leaves a quarter of the cell to each side: of columns 12 to 21 (edges at 11.5
    // and 21.5), 14 to 19.
    QCOMPARE(grid->interior(1, 0), QRect(QPoint(14, 4), QPoint(19, 9)));
}

QTEST_GUILESS_MAIN(tst_CellGrid)
#include "tst_cellgrid.moc"
