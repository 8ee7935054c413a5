// Strip search: runs of one colour across a row, the tolerances that cut them, a strip's rows.
#ifndef FIGURE_STRIPSTACK_H
#define FIGURE_STRIPSTACK_H

#include "figuregrid.h"

#include <QRgb>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

// The steps of the strip search share these; their names stay out of the rest of the library.
namespace stripsearch {

// How far the pixels of one row of a strip may differ: neighbours by at most step (largest
// channel difference), every pixel from the row's first by at most spread. A clean picture is
// searched with the tight pair, a compressed one (JPEG noise, ringing beside a frame line) with
// the loose one; neither lets a run cross an edge between a strip and its frame or background.
// Rows are cut into runs by the largest channel difference; in a compressed picture, whose
// colour is stored coarser than its brightness, a row is told from the next (where a strip's
// ends are followed past noise) by its brightness and by half its largest channel difference.
struct RunTolerance
{
    int step;
    int spread;
    // Rows whose ends lie within this of the strip's are the same strip.
    int edgeSlack;
    bool compressed;

    int distance(QRgb a, QRgb b) const
    {
        if (!compressed) {
            return channelDistance(a, b);
        }
        const int brightness = std::abs(299 * (qRed(a) - qRed(b)) + 587 * (qGreen(a) - qGreen(b))
                                        + 114 * (qBlue(a) - qBlue(b)))
                               / 1000;
        return std::max(brightness, channelDistance(a, b) / 2);
    }
};
constexpr RunTolerance CleanPicture{ 10, 24, 0, false };
constexpr RunTolerance NoisyPicture{ 22, 48, 2, true };
// The thinnest and the shortest colour bar looked for, in pixels.
constexpr int MinimumThickness = 5;
constexpr int MinimumLength = 32;
// The columns beside a strip looked at for its calm sides: a frame line and the compression
// ringing on both sides of it.
constexpr int SideDepth = 5;
// The pixels this near beside a row of a strip are right beside it: a row the same as all of them
// runs on into its frame line.
constexpr int DetachedSideDepth = 2;

struct Run
{
    int first;
    int last;
};

// A strip as the search holds it: the columns of its runs, first to last, and its rows (of the
// picture as it is, or turned a quarter for a horizontal strip).
struct Stack
{
    int first;
    int last;
    // The rows of the strip, in order.
    std::vector<int> rows;
};

// The runs of one colour across a row that are wide enough to be a strip's row and end at an
// edge on both sides (a sharp change, or the picture's edge): a run that merely drifts out of
// its colour, as in a smooth heat map, is no strip's row.
void collectRuns(const FigureGrid &grid, int y, const RunTolerance &tolerance,
                 std::vector<Run> &runs, int from = 0, int to = -1);

// The inner pixels of a strip's row, a pixel or two in from its edges.
std::pair<int, int> innerColumns(const Stack &stack);

// Whether the row's inner pixels are all one colour, to the level.
bool exactRow(const FigureGrid &grid, const Stack &stack, int y);

// The colour of a row of a stack across its inner pixels (the median of each channel).
QRgb rowColorOf(const FigureGrid &grid, const Stack &stack, int y);

// Whether a row stands out from what lies beside it on both sides, as a strip's row does from
// its frame or background; a row of background between two edges of compression noise does not.
bool standsOut(const FigureGrid &grid, const RunTolerance &tolerance, const Stack &stack, int y,
               int depth = SideDepth, std::optional<int> edgeStep = std::nullopt);

// The stack's rows cut to y0 … y1, and the rows between its ends and those filled in.
void spanRows(Stack &stack, int y0, int y1);

} // namespace stripsearch

#endif
