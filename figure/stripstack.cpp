// Strip search: runs of one colour across a row, the tolerances that cut them, a strip's rows.
#include "stripstack.h"

namespace stripsearch {

namespace {

// Whether every channel of middle lies between those of a and b.
bool isBetween(QRgb a, QRgb middle, QRgb b)
{
    const auto between = [](int p, int m, int q) {
        return m >= std::min(p, q) && m <= std::max(p, q);
    };
    return between(qRed(a), qRed(middle), qRed(b)) && between(qGreen(a), qGreen(middle), qGreen(b))
           && between(qBlue(a), qBlue(middle), qBlue(b));
}

} // namespace

void collectRuns(const FigureGrid &grid, int y, const RunTolerance &tolerance,
                 std::vector<Run> &runs, int from, int to)
{
    runs.clear();
    const QRgb *line = grid.row(y);
    const int end = to < 0 ? grid.width() : std::min(to + 1, grid.width());
    int x = std::max(from, 0);
    bool sharpStart = true;
    while (x < end) {
        const int start = x;
        ++x;
        // In a compressed picture a run's first pixel may blend the edge before it with the
        // run's colour: the spread is then measured from the next.
        int reference = start;
        if (tolerance.compressed && start > 0 && x < end
            && channelDistance(line[x], line[start]) > tolerance.step / 2
            && isBetween(line[start - 1], line[start], line[x])) {
            reference = x;
        }
        while (x < end
               && (line[x] == line[x - 1]
                   || (channelDistance(line[x], line[x - 1]) <= tolerance.step
                       && channelDistance(line[x], line[reference]) <= tolerance.spread))) {
            ++x;
        }
        const bool sharpEnd = x == end || channelDistance(line[x], line[x - 1]) > tolerance.step;
        if (x - start >= MinimumThickness && sharpStart && sharpEnd) {
            runs.push_back({ start, x - 1 });
        }
        sharpStart = sharpEnd;
    }
}

std::pair<int, int> innerColumns(const Stack &stack)
{
    // Compression rings beside a frame line over a pixel or two of the strip's edges.
    const int margin = stack.last - stack.first + 1 >= 9 ? 2 : 1;
    const int inner0 = std::min(stack.first + margin, stack.last);
    return { inner0, std::max(stack.last - margin, inner0) };
}

bool exactRow(const FigureGrid &grid, const Stack &stack, int y)
{
    const std::pair<int, int> inner = innerColumns(stack);
    const int inner0 = inner.first;
    const int inner1 = inner.second;
    const QRgb *line = grid.row(y);
    return std::all_of(line + inner0, line + inner1 + 1,
                       [&](QRgb pixel) { return pixel == line[inner0]; });
}

QRgb rowColorOf(const FigureGrid &grid, const Stack &stack, int y)
{
    const std::pair<int, int> inner = innerColumns(stack);
    const int inner0 = inner.first;
    const int inner1 = inner.second;
    ChannelMedian median;
    for (int x = inner0; x <= inner1; ++x) {
        median.add(grid.at(x, y));
    }
    return median.value();
}

bool standsOut(const FigureGrid &grid, const RunTolerance &tolerance, const Stack &stack, int y,
               int depth, std::optional<int> edgeStep)
{
    const QRgb color = rowColorOf(grid, stack, y);
    for (const int direction : { -1, 1 }) {
        bool edge = false;
        for (int offset = 1; offset <= depth && !edge; ++offset) {
            const int x = direction < 0 ? stack.first - offset : stack.last + offset;
            edge = x < 0 || x >= grid.width()
                   || tolerance.distance(grid.at(x, y), color) > edgeStep.value_or(tolerance.step);
        }
        if (!edge) {
            return false;
        }
    }
    return true;
}

void spanRows(Stack &stack, int y0, int y1)
{
    std::erase_if(stack.rows, [&](int y) { return y < y0 || y > y1; });
    std::vector<int> before;
    for (int y = y0; y < stack.rows.front(); ++y) {
        before.push_back(y);
    }
    stack.rows.insert(stack.rows.begin(), before.begin(), before.end());
    for (int y = stack.rows.back() + 1; y <= y1; ++y) {
        stack.rows.push_back(y);
    }
}

} // namespace stripsearch
