// Finding a data area's cells: a regular grid of flat-coloured cells, as heat maps draw them.
#ifndef FIGURE_CELLGRID_H
#define FIGURE_CELLGRID_H

#include <QPointF>
#include <QRect>

#include <optional>

class QImage;

/// The cells of a data area: columns x rows of equal cells, in picture coordinates whose pixel
/// centres are whole numbers (pixel x covers x - 0.5 to x + 0.5).
struct CellGrid
{
    int columns = 0;
    int rows = 0;
    /// Where the grid's left and top edges lie, and a cell's size.
    double left = 0;
    double top = 0;
    double cellWidth = 0;
    double cellHeight = 0;

    /// The centre of the cell in the column and row given, counted from the top left.
    QPointF centre(int column, int row) const
    {
        return { left + (column + 0.5) * cellWidth, top + (row + 0.5) * cellHeight };
    }
    /// The pixels well inside the cell: those its edges, grid lines and the ringing of a lossy
    /// picture leave alone.
    QRect interior(int column, int row) const;
};

/// The grid of cells the area is drawn in, where it is one: every change of colour between
/// neighbouring columns (and rows) lies on one of the grid's lines, at least half of the lines
/// show as such a change, and the inside of nearly every cell is of one colour. Absent for an
/// area of smooth colours, of contours, or of cells smaller than a few pixels.
std::optional<CellGrid> findCellGrid(const QImage &image, const QRect &area, bool lossy);

#endif
