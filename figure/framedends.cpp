// Strip search: the ends of a strip whose end colour is its frame's, told from the frame line.
#include "framedends.h"

#include "stripsides.h"

#include <algorithm>

namespace stripsearch {

namespace {

// The rows of a strip's end hidden in its frame's colour are followed out this far at least
// (an eighth of the strip's length at most otherwise).
constexpr int MinimumHiddenReach = 8;
// In a compressed picture, such an end row is followed by a row this far inside in the frame's
// colour too.
constexpr int HiddenEndDepth = 2;
// An end triangle in a strip's end colour that is its frame's: within this many levels of the
// frame's colour in every channel, the strip a little way inside too.
constexpr int TriangleLevel = 20;

} // namespace

void reachHiddenEnds(const FigureGrid &grid, const RunTolerance &tolerance, const StripSides &sides,
                     Stack &stack)
{
    const std::optional<StripSides::Frame> line = sides.frameLine();
    if (!line || stack.rows.size() < 16) {
        return;
    }
    const QRgb frame = line->color;
    // The frame line across the end is as far from the strip's last row as the nearer side's
    // outer edge is from its side.
    const int width = std::min(line->outerOffset[0], line->outerOffset[1]);
    const int x0 = stack.first - line->outerOffset[0];
    const int x1 = stack.last + line->outerOffset[1];
    if (x0 < 0 || x1 >= grid.width()) {
        return;
    }
    const int length = stack.rows.back() - stack.rows.front() + 1;
    const int reach = std::max(MinimumHiddenReach, length / 8) + width;
    const std::pair<int, int> inner = innerColumns(stack);
    const auto inside = [&](int y) { return y >= 0 && y < grid.height(); };
    // The strip's end in the frame's colour lies near it, not at it.
    const auto likeFrame = [&](QRgb color) {
        return tolerance.distance(color, frame) <= 2 * tolerance.step;
    };
    const auto frameRow = [&](int y) {
        for (int x = x0; x <= x1; ++x) {
            if (!likeFrame(grid.at(x, y))) {
                return false;
            }
        }
        return true;
    };
    // Beyond the frame's outer edge: the background, unlike the frame across the strip.
    const auto beyondRow = [&](int y) {
        int unlike = 0;
        for (int x = inner.first; x <= inner.second; ++x) {
            unlike += likeFrame(grid.at(x, y)) ? 0 : 1;
        }
        return 4 * unlike >= 3 * (inner.second - inner.first + 1);
    };
    // Or an end triangle in the strip's end colour, narrower than the frame at once: unlike the
    // frame at the frame's outer edges, like it in the middle. Only a strip whose own colour
    // is the frame's a little way inside its end reaches into one.
    const auto nearFrame = [&](QRgb color) {
        return channelDistance(color, frame) <= TriangleLevel;
    };
    const auto triangleRow = [&](int y, int end, int direction) {
        return !likeFrame(grid.at(x0, y)) && !likeFrame(grid.at(x1, y))
               && nearFrame(grid.at((x0 + x1) / 2, y))
               && nearFrame(rowColorOf(grid, stack, end - direction * HiddenEndDepth));
    };
    const auto reachFrom = [&](int end, int direction) {
        if (!likeFrame(rowColorOf(grid, stack, end))) {
            return end;
        }
        int rows = 0;
        int y = end + direction;
        while (inside(y) && rows <= reach && frameRow(y)) {
            ++rows;
            y += direction;
        }
        if (!inside(y) || rows > reach || !(beyondRow(y) || triangleRow(y, end, direction))
            || (rows > 0 && rows <= width)) {
            return end;
        }
        // An end followed right through the frame line across it, to the background, comes back
        // out of it over rows of the frame's colour all across.
        for (int back = 0; back < width - rows; ++back) {
            if (!frameRow(end - direction * back)) {
                return end;
            }
        }
        // In a compressed picture the end row may be a blend of a dark strip's colour with its
        // frame: the strip's end in the frame's colour goes on inside it.
        if (rows > width && tolerance.compressed
            && !likeFrame(rowColorOf(grid, stack, end - direction * HiddenEndDepth))) {
            return end;
        }
        return end + direction * (rows - width);
    };
    const int y0 = reachFrom(stack.rows.front(), -1);
    const int y1 = reachFrom(stack.rows.back(), 1);
    if (y1 - y0 < length / 2) {
        return;
    }
    spanRows(stack, y0, y1);
}

} // namespace stripsearch
