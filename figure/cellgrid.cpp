// Finding a data area's cells: a regular grid of flat-coloured cells, as heat maps draw them.
#include "cellgrid.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Neighbouring pixels differ in colour where a channel differs by more than this: beyond the
// ringing of a JPEG inside a flat cell, below the step between two colours of a colour map's
// tenth.
constexpr int ChangeLossless = 8;
constexpr int ChangeLossy = 24;
// A line between two columns (or rows) is a cell edge where the colour changes across it on
// this share of the rows at least (cells of the same colour side by side leave gaps; a masked
// triangle of a matrix leaves most of an edge white on both sides), and quiet where it changes
// on no more than this share (an edge half under another's cells is neither: no grid).
// A JPEG's ringing beside an edge changes a few rows more.
constexpr double EdgeShare = 0.15;
constexpr double QuietShare = 0.02;
constexpr double QuietShareLossy = 0.05;
// Cells are at least this many pixels across: smaller ones are a smooth picture's pixels.
constexpr int SmallestCell = 6;
// An edge lies on a grid line within this many pixels (antialiased edges, grid lines drawn
// between the cells, the data area found a pixel or two inside its frame; a JPEG's ringing
// reaches farther), at most a quarter of a cell.
constexpr double EdgeSlack = 2.5;
constexpr double EdgeSlackLossy = 4;
// At least this share of the grid's inner lines shows as an edge (neighbours of one colour
// leave the others out).
constexpr double LinesShown = 0.5;
// The inside of a cell is flat where this share of its pixels lies near their median colour;
// text written into cells covers less. Nearly every cell must be flat.
constexpr double FlatShare = 0.8;
constexpr double FlatCells = 0.95;
// The inside of a cell leaves this share of its size to each side.
constexpr double InteriorMargin = 0.25;

int distance(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                      std::abs(qBlue(a) - qBlue(b)) });
}

QRgb pixelAt(const QImage &image, int x, int y)
{
    return reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
}

// For each line between neighbouring columns (vertical) or rows of the area, the share of
// the area's rows (columns) across which the colour changes; entry i is the line before the
// area's column (row) i, entry 0 unused.
std::vector<double> changeProfile(const QImage &image, const QRect &area, bool acrossColumns,
                                  int threshold)
{
    const int count = acrossColumns ? area.width() : area.height();
    const int lines = acrossColumns ? area.height() : area.width();
    std::vector<int> changes(std::size_t(count), 0);
    for (int line = 0; line < lines; ++line) {
        for (int i = 1; i < count; ++i) {
            const QRgb before = acrossColumns
                                        ? pixelAt(image, area.left() + i - 1, area.top() + line)
                                        : pixelAt(image, area.left() + line, area.top() + i - 1);
            const QRgb after = acrossColumns ? pixelAt(image, area.left() + i, area.top() + line)
                                             : pixelAt(image, area.left() + line, area.top() + i);
            changes[std::size_t(i)] += distance(before, after) > threshold ? 1 : 0;
        }
    }
    std::vector<double> shares(changes.size(), 0);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        shares[i] = double(changes[i]) / lines;
    }
    return shares;
}

// A regular division of count pixels into cells: the edge before pixel 0 at origin, cells of
// size pitch, in area coordinates whose pixel centres are whole numbers.
struct Division
{
    int cells = 1;
    double origin = -0.5;
    double pitch = 0;
};

// The division every edge of the profile lies on, the fewest cells first; the edges refine
// where the lines lie. Absent where no division fits (edges off any grid, or a line that is
// neither edge nor quiet away from the grid's lines).
std::optional<Division> divisionOf(const std::vector<double> &profile, bool lossy)
{
    const double quiet = lossy ? QuietShareLossy : QuietShare;
    const double edgeSlack = lossy ? EdgeSlackLossy : EdgeSlack;
    const int count = int(profile.size());
    std::vector<int> edges;
    for (int i = 1; i < count; ++i) {
        if (profile[std::size_t(i)] > quiet) {
            edges.push_back(i);
        }
    }
    if (edges.empty()) {
        return Division{ 1, -0.5, double(count) };
    }
    for (int cells = 2; cells * SmallestCell <= count; ++cells) {
        const double pitch = double(count) / cells;
        const double slack = std::min(edgeSlack, pitch / 4);
        std::vector<bool> shown(std::size_t(cells), false);
        bool fits = true;
        for (const int edge : edges) {
            // The line before pixel i lies at i - 0.5, i pitches from the first line at -0.5.
            const double line = edge / pitch;
            const int k = int(std::lround(line));
            if (k < 0 || k > cells || std::abs(line - k) * pitch > slack) {
                fits = false;
                break;
            }
            // What is left of a frame at the area's edges counts for no line.
            if (k > 0 && k < cells) {
                shown[std::size_t(k)] =
                        shown[std::size_t(k)] || profile[std::size_t(edge)] >= EdgeShare;
            }
        }
        const auto lines = std::count(shown.begin(), shown.end(), true);
        // A single column of cells needs no line; more must show half of theirs.
        if (!fits || double(lines) < LinesShown * (cells - 1)) {
            continue;
        }
        // The grid's lines where the edges show them: each line at the middle of the changes
        // near it, weighed by how often they change, and the line through those places.
        double sumK = 0, sumP = 0, sumKK = 0, sumKP = 0, n = 0;
        for (int k = 1; k < cells; ++k) {
            double weight = 0;
            double place = 0;
            for (const int edge : edges) {
                if (std::abs(edge - k * pitch) <= slack) {
                    weight += profile[std::size_t(edge)];
                    place += profile[std::size_t(edge)] * (edge - 0.5);
                }
            }
            if (weight >= EdgeShare) {
                place /= weight;
                sumK += k;
                sumP += place;
                sumKK += double(k) * k;
                sumKP += k * place;
                n += 1;
            }
        }
        Division division{ cells, -0.5, pitch };
        if (n >= 2) {
            const double slope = (n * sumKP - sumK * sumP) / (n * sumKK - sumK * sumK);
            division.pitch = slope;
            division.origin = (sumP - slope * sumK) / n;
        } else if (n == 1) {
            division.origin = sumP - sumK * pitch;
        }
        return division;
    }
    return std::nullopt;
}

// Whether nearly every cell's inside is of one colour.
bool cellsAreFlat(const QImage &image, const CellGrid &grid, int threshold)
{
    int flat = 0;
    std::vector<int> reds, greens, blues;
    std::vector<QRgb> pixels;
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            const QRect inside = grid.interior(column, row).intersected(image.rect());
            pixels.clear();
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                for (int x = inside.left(); x <= inside.right(); ++x) {
                    pixels.push_back(pixelAt(image, x, y));
                }
            }
            if (pixels.empty()) {
                continue;
            }
            reds.clear();
            greens.clear();
            blues.clear();
            for (const QRgb p : pixels) {
                reds.push_back(qRed(p));
                greens.push_back(qGreen(p));
                blues.push_back(qBlue(p));
            }
            const auto middle = [](std::vector<int> &v) {
                std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
                return v[v.size() / 2];
            };
            const QRgb median = qRgb(middle(reds), middle(greens), middle(blues));
            const auto near = std::count_if(pixels.begin(), pixels.end(), [&](QRgb p) {
                return distance(p, median) <= threshold;
            });
            flat += double(near) >= FlatShare * double(pixels.size()) ? 1 : 0;
        }
    }
    return flat >= FlatCells * grid.columns * grid.rows;
}

} // namespace

QRect CellGrid::interior(int column, int row) const
{
    const double marginX = std::max(1.0, cellWidth * InteriorMargin);
    const double marginY = std::max(1.0, cellHeight * InteriorMargin);
    const double x0 = left + column * cellWidth + marginX;
    const double x1 = left + (column + 1) * cellWidth - marginX;
    const double y0 = top + row * cellHeight + marginY;
    const double y1 = top + (row + 1) * cellHeight - marginY;
    return QRect(QPoint(int(std::ceil(x0)), int(std::ceil(y0))),
                 QPoint(int(std::floor(x1)), int(std::floor(y1))));
}

std::optional<CellGrid> findCellGrid(const QImage &image, const QRect &area, bool lossy)
{
    if (area.isEmpty() || !image.rect().contains(area)) {
        return std::nullopt;
    }
    const int threshold = lossy ? ChangeLossy : ChangeLossless;
    const auto columns = divisionOf(changeProfile(image, area, true, threshold), lossy);
    const auto rows = divisionOf(changeProfile(image, area, false, threshold), lossy);
    if (!columns || !rows || (columns->cells == 1 && rows->cells == 1)) {
        return std::nullopt;
    }
    CellGrid grid;
    grid.columns = columns->cells;
    grid.rows = rows->cells;
    grid.left = area.left() + columns->origin;
    grid.top = area.top() + rows->origin;
    grid.cellWidth = columns->pitch;
    grid.cellHeight = rows->pitch;
    if (!(grid.cellWidth >= SmallestCell / 2.0) || !(grid.cellHeight >= SmallestCell / 2.0)
        || !cellsAreFlat(image, grid, threshold)) {
        return std::nullopt;
    }
    return grid;
}
