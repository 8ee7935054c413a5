// Strip search: grouping the runs of every row into strips, and rejoining those noise parted.
#include "stripgrouping.h"

#include "searchstop.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdlib>

namespace stripsearch {

namespace {

// Half a block of a compressed picture's rows.
constexpr std::size_t BlockRows = 4;
// Rows interrupted by a tick mark or a block's dividing line over the strip, at most this many
// in a row, still belong to it.
constexpr int MaximumGap = 8;
// Parts of one strip in a compressed picture are joined across at most this many rows.
constexpr int MaximumBridge = 32;

quint64 keyOf(int first, int last)
{
    return (quint64(quint32(first)) << 32) | quint32(last);
}

// The rows of every wide enough run, by its two ends.
using RowsByEnds = QHash<quint64, std::vector<int>>;

RowsByEnds rowsByEndsOf(const FigureGrid &grid, const RunTolerance &tolerance,
                        const SearchStop *stop)
{
    RowsByEnds rowsByEnds;
    std::vector<Run> runs;
    // A row of a large picture of noise takes a while: the stop is looked at row by row.
    for (int y = 0; y < grid.height() && !isStopped(stop); ++y) {
        collectRuns(grid, y, tolerance, runs);
        for (const Run &run : runs) {
            rowsByEnds[keyOf(run.first, run.last)].push_back(y);
        }
    }
    return rowsByEnds;
}

struct Ends
{
    int first;
    int last;
    std::size_t count;
};

// The ends of at least half a shortest bar's rows, the commonest first.
std::vector<Ends> commonEnds(const RowsByEnds &rowsByEnds)
{
    std::vector<Ends> ends;
    for (auto it = rowsByEnds.cbegin(); it != rowsByEnds.cend(); ++it) {
        if (it.value().size() >= std::size_t(MinimumLength) / 2) {
            ends.push_back({ int(it.key() >> 32), int(it.key() & 0xFFFFFFFFu), it.value().size() });
        }
    }
    std::sort(ends.begin(), ends.end(), [](const Ends &a, const Ends &b) {
        return a.count != b.count
                       ? a.count > b.count
                       : std::make_pair(a.first, a.last) < std::make_pair(b.first, b.last);
    });
    return ends;
}

// The stacks of rows (sorted, each once) of a strip with these ends: split where too many rows
// in a row do not belong.
void addSplitAtGaps(std::vector<Stack> &stacks, const Ends &ends, const std::vector<int> &rows)
{
    std::size_t start = 0;
    for (std::size_t k = 1; k <= rows.size(); ++k) {
        if (k == rows.size() || rows[k] - rows[k - 1] > MaximumGap + 1) {
            if (rows[k - 1] - rows[start] + 1 >= MinimumLength) {
                stacks.push_back({ ends.first, ends.last,
                                   std::vector<int>(rows.begin() + std::ptrdiff_t(start),
                                                    rows.begin() + std::ptrdiff_t(k)) });
            }
            start = k;
        }
    }
}

} // namespace

std::vector<Stack> stacksOf(const FigureGrid &grid, const RunTolerance &tolerance,
                            const SearchStop *stop)
{
    const RowsByEnds rowsByEnds = rowsByEndsOf(grid, tolerance, stop);
    if (isStopped(stop)) {
        return {};
    }
    const std::vector<Ends> ends = commonEnds(rowsByEnds);
    // Rows of one strip end where it does on both sides, to within noise; or on one side, while
    // on the other they run on into a frame line of their own colour (a grey map's black end
    // beside a black frame) or stop short at a tick mark drawn over the strip's edge.
    const auto sameStrip = [&](int first, int last, int otherFirst, int otherLast) {
        const int slack = tolerance.edgeSlack;
        const int thickness = last - first + 1;
        const auto near = [&](int a, int b) { return std::abs(a - b) <= slack; };
        const auto beside = [&](int outward) {
            return outward >= -thickness / 2 && outward <= SideDepth;
        };
        return (near(first, otherFirst) && near(last, otherLast))
               || (near(first, otherFirst) && beside(otherLast - last))
               || (near(last, otherLast) && beside(first - otherFirst));
    };
    std::vector<Stack> stacks;
    std::vector<bool> used(ends.size(), false);
    QSet<quint64> taken;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        if (used[i]) {
            continue;
        }
        // The rows of these ends and of ends within a pixel of them, in order.
        std::vector<int> rows;
        for (std::size_t j = i; j < ends.size(); ++j) {
            if (!used[j] && sameStrip(ends[i].first, ends[i].last, ends[j].first, ends[j].last)) {
                used[j] = true;
                const auto &more = rowsByEnds.value(keyOf(ends[j].first, ends[j].last));
                rows.insert(rows.end(), more.begin(), more.end());
            }
        }
        // Ends of too few rows to start a strip, one of them the strip's and the other within
        // noise of its own, over half a compression block or more: a block where ringing moved
        // one edge by a pixel. (The base of an end triangle, a row or two, narrows too.)
        const int slack = tolerance.edgeSlack;
        for (int offset = -slack; offset <= slack; ++offset) {
            for (const auto &[first, last] : { std::pair(ends[i].first + offset, ends[i].last),
                                               std::pair(ends[i].first, ends[i].last + offset) }) {
                const quint64 key = keyOf(first, last);
                const auto found = rowsByEnds.constFind(key);
                if (offset == 0 || found == rowsByEnds.cend() || found->size() < BlockRows
                    || found->size() >= std::size_t(MinimumLength) / 2 || taken.contains(key)) {
                    continue;
                }
                taken.insert(key);
                rows.insert(rows.end(), found->begin(), found->end());
            }
        }
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        addSplitAtGaps(stacks, ends[i], rows);
    }
    return stacks;
}

void bridgeStacks(const FigureGrid &grid, const RunTolerance &tolerance, std::vector<Stack> &stacks)
{
    std::sort(stacks.begin(), stacks.end(), [](const Stack &a, const Stack &b) {
        return std::make_pair(a.first, a.rows.front()) < std::make_pair(b.first, b.rows.front());
    });
    const auto inLine = [&](const Stack &a, const Stack &b) {
        return std::abs(a.first - b.first) <= tolerance.edgeSlack
               && std::abs(a.last - b.last) <= tolerance.edgeSlack;
    };
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < stacks.size(); ++i) {
            for (std::size_t j = 0; j < stacks.size(); ++j) {
                if (i == j || stacks[i].rows.empty() || stacks[j].rows.empty()
                    || !inLine(stacks[i], stacks[j])) {
                    continue;
                }
                const int from = stacks[i].rows.back() + 1;
                const int to = stacks[j].rows.front() - 1;
                if (to < from || to - from + 1 > MaximumBridge) {
                    continue;
                }
                bool bridged = true;
                for (int y = from; y <= to && bridged; ++y) {
                    bridged = standsOut(grid, tolerance, stacks[i], y);
                }
                if (!bridged) {
                    continue;
                }
                for (int y = from; y <= to; ++y) {
                    stacks[i].rows.push_back(y);
                }
                stacks[i].rows.insert(stacks[i].rows.end(), stacks[j].rows.begin(),
                                      stacks[j].rows.end());
                stacks[j].rows.clear();
                joined = true;
            }
        }
    }
    std::erase_if(stacks, [](const Stack &stack) { return stack.rows.empty(); });
}

} // namespace stripsearch
