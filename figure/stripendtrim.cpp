// Strip search: the end rows of a strip that are not the strip, taken off.
#include "stripendtrim.h"

#include <algorithm>
#include <vector>

namespace stripsearch {

namespace {

// An end row differing from its neighbour by more than this (largest channel difference; twice
// as much in a compressed picture), and more than three times the usual step between rows, is a
// blend of the strip and its frame; at most MaximumBlendedRows of them at each end.
constexpr int BlendStep = 6;
constexpr int MaximumBlendedRows = 3;
// Beyond a blended end row, the strip's frame or background: as near as this (largest channel
// difference) to a colour right beside the strip.
constexpr int FrameLike = 24;
// An end row this near (largest channel difference) to the frame beyond it is in its colour.
constexpr int HiddenEndLevel = 2;

} // namespace

void trimTriangles(const FigureGrid &grid, const RunTolerance &tolerance, Stack &stack)
{
    std::vector<Run> runs;
    const int reach = stack.last - stack.first + 1;
    const auto narrows = [&](int y) {
        collectRuns(grid, y, tolerance, runs, stack.first - reach, stack.last + reach);
        for (const Run &run : runs) {
            if (run.first <= stack.last && run.last >= stack.first) {
                return run.first > stack.first + tolerance.edgeSlack
                       && run.last < stack.last - tolerance.edgeSlack;
            }
        }
        return true;
    };
    while (stack.rows.size() > 2 && narrows(stack.rows.front())) {
        stack.rows.erase(stack.rows.begin());
    }
    while (stack.rows.size() > 2 && narrows(stack.rows.back())) {
        stack.rows.pop_back();
    }
}

void trimBackground(const FigureGrid &grid, const RunTolerance &tolerance, Stack &stack)
{
    while (stack.rows.size() > 2 && !standsOut(grid, tolerance, stack, stack.rows.front())) {
        stack.rows.erase(stack.rows.begin());
    }
    while (stack.rows.size() > 2 && !standsOut(grid, tolerance, stack, stack.rows.back())) {
        stack.rows.pop_back();
    }
}

void trimDetachedEnds(const FigureGrid &grid, const RunTolerance &tolerance, Stack &stack)
{
    const auto detached = [&](int a, int b) {
        for (int y = a + 1; y < b; ++y) {
            if (!standsOut(grid, tolerance, stack, y, DetachedSideDepth)) {
                return true;
            }
        }
        return false;
    };
    while (stack.rows.size() > 2 && detached(stack.rows[0], stack.rows[1])) {
        stack.rows.erase(stack.rows.begin());
    }
    while (stack.rows.size() > 2
           && detached(stack.rows[stack.rows.size() - 2], stack.rows.back())) {
        stack.rows.pop_back();
    }
}

void trimBlendedEnds(const FigureGrid &grid, const RunTolerance &tolerance, Stack &stack)
{
    if (stack.rows.size() < 8) {
        return;
    }
    // Rows next to each other in the picture: noise may have kept some rows near an end out of
    // the stack, and the strip runs on through them.
    int y0 = stack.rows.front();
    int y1 = stack.rows.back();
    const auto step = [&](int y) {
        return channelDistance(rowColorOf(grid, stack, y), rowColorOf(grid, stack, y + 1));
    };
    std::vector<int> steps;
    for (int y = y0; y < y1; y += std::max(1, (y1 - y0) / 64)) {
        steps.push_back(step(y));
    }
    std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() / 2), steps.end());
    const int limit =
            std::max(3 * steps[steps.size() / 2], tolerance.compressed ? 2 * BlendStep : BlendStep);
    // A strip blends with a frame line across its end or with the background beyond it, both
    // the colour beside the strip as well. In a picture stored without loss, a row beyond the
    // end in a colour of its own is the strip running on (a tick mark over its edge kept it
    // out), and the steps before it are the colour map's own (one that changes fast at its end,
    // drawn from a coarse table a colour every pixel or two).
    const auto beyondIsFrame = [&](int end, int beyond) {
        if (tolerance.compressed || beyond < 0 || beyond >= grid.height()) {
            return true;
        }
        const QRgb color = rowColorOf(grid, stack, beyond);
        // An end row in the very colour of what lies beyond is no blend with it: the strip's
        // own end in its frame's colour (a dark map's black end), left to be reached below.
        if (channelDistance(rowColorOf(grid, stack, end), color) <= HiddenEndLevel) {
            return false;
        }
        for (const int x : { stack.first - 2, stack.first - 1, stack.last + 1, stack.last + 2 }) {
            if (x >= 0 && x < grid.width()
                && channelDistance(grid.at(x, beyond), color) <= FrameLike) {
                return true;
            }
        }
        return false;
    };
    // What lies beyond is the row beyond each end as found, however many rows come off.
    const int beforeFirst = y0 - 1;
    const int afterLast = y1 + 1;
    for (int pass = 0; pass < MaximumBlendedRows && y1 - y0 > 8 && step(y0) > limit
                       && beyondIsFrame(y0, beforeFirst);
         ++pass) {
        ++y0;
    }
    for (int pass = 0; pass < MaximumBlendedRows && y1 - y0 > 8 && step(y1 - 1) > limit
                       && beyondIsFrame(y1, afterLast);
         ++pass) {
        --y1;
    }
    std::erase_if(stack.rows, [&](int y) { return y < y0 || y > y1; });
    if (stack.rows.empty() || stack.rows.front() != y0) {
        stack.rows.insert(stack.rows.begin(), y0);
    }
    if (stack.rows.back() != y1) {
        stack.rows.push_back(y1);
    }
}

} // namespace stripsearch
