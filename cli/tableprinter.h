#ifndef CLI_TABLEPRINTER_H
#define CLI_TABLEPRINTER_H

#include "cellgrid.h"
#include "figureaxis.h"
#include "valueprinter.h"

#include <cstdio>
#include <optional>

class PixelSource;
class PixelValues;
class ScalePicture;

/// Prints the area as the figure's data table (--format table): csv with a header line, one row
/// per cell of the grid at its centre, or without one per pixel of the area, in reading order
/// (the top row first, left to right). Columns x, y and value: x and y the data coordinates the
/// axes give the centre, value as printValues() gives it (empty for none), a cell's that of the
/// median colour of its inside. Where an axis has no range, its column is named column or row
/// and holds the centre's picture position (a cell's may end in .5). Streams; counts the values
/// into tally. Returns the errno of the first failed write, 0 when all was written; throws
/// Failure at the first value that is no finite number.
int printTable(const PixelSource &picture, const ValueArea &area, const FigureAxes &axes,
               const std::optional<CellGrid> &cells, PixelValues &values, std::FILE *file,
               ValueTally &tally);

/// The axes of the area of a picture, read as those of a colour bar's data area are (see
/// findAxes()); the part of the area inside the picture gives their labels.
FigureAxes axesOfArea(const ScalePicture &picture, const ValueArea &area);

/// The grid of cells of the area of a picture, found as in a colour bar's data area (see
/// findCellGrid()); absent where the area reaches beyond the picture.
std::optional<CellGrid> cellsOfArea(const ScalePicture &picture, const ValueArea &area);

/// A field of a csv line as RFC 4180 quotes it: in double quotes, those inside doubled, where it
/// holds a comma, a double quote or a line break; as it is otherwise.
QByteArray csvField(const QByteArray &text);

#endif
