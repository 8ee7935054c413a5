// Strip search: in a picture stored with loss, a strip's ends met where end triangles begin.
#include "endtriangles.h"

#include "lossyends.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace stripsearch {

namespace {

// Rows this near (largest channel difference) to a strip's colour just inside its end are in
// its end colour where an end triangle's corner is looked for.
constexpr int CornerColorLevel = 6;

// Where the outline of an end triangle meets a strip's sides, in a picture stored with loss.
// There the strip runs on in its end colour into the triangle, and noise hides where the runs
// of the strip give way to the triangle's narrowing ones; the outline shows it. Coming in from
// the background beside a side, the outline's outer edge (where the colour is half-way to the
// frame line's, or to the strip's own without one) stands still along the strip and moves in
// along the triangle's side: the two lines meet at the strip's end.
class TriangleCorner
{
public:
    TriangleCorner(const FigureGrid &grid, const Stack &stack) : m_grid(grid), m_stack(stack) { }

    // The row where the outline turns inward at the end `end` (direction -1 for the first
    // row, 1 for the last), from both sides alike to within CornerAgreement rows, or none.
    std::optional<double> at(int end, int direction) const;

private:
    // The rows the still outline is measured over, this far inside the end as found, and how
    // far beyond it the triangle's side is looked for.
    static constexpr int StillFrom = 4;
    static constexpr int StillTo = 11;
    static constexpr int TriangleReach = 16;
    // The rows that count as the triangle's side: its outline this far in from the still one.
    static constexpr double TurnedIn = 0.75;
    // The still rows whose edge was found, and the triangle's, needed at least.
    static constexpr int MinimumStill = 5;
    static constexpr int MinimumPoints = 3;
    static constexpr int MaximumPoints = 8;
    static constexpr double LineFit = 1.0;
    static constexpr double CornerAgreement = 2.0;
    // The background is taken this many columns beyond the deepest looked at for the outline.
    static constexpr int BackgroundBeyond = 3;

    int columnAt(int side, int offset) const;
    // The outline's outer edge in row y, in columns out from the strip's edge (1 is the first
    // column beside the strip), coming in from `outermost`.
    std::optional<double> edgeIn(int y, int side, int outermost, QRgb background, int half) const;
    std::optional<double> sideCorner(int end, int direction, int side) const;
    // The row where a straight line through the points of the triangle's side (row, edge)
    // meets the still outline at `straight`, where they lie on one that moves in as it goes out.
    static std::optional<double> meetingRow(const std::vector<std::pair<double, double>> &points,
                                            double straight, int direction);

    const FigureGrid &m_grid;
    const Stack &m_stack;
};

std::optional<double> TriangleCorner::at(int end, int direction) const
{
    const std::optional<double> before = sideCorner(end, direction, -1);
    const std::optional<double> after = sideCorner(end, direction, 1);
    if (!before || !after || std::abs(*before - *after) > CornerAgreement) {
        return std::nullopt;
    }
    return (*before + *after) / 2;
}

int TriangleCorner::columnAt(int side, int offset) const
{
    return side < 0 ? m_stack.first - offset : m_stack.last + offset;
}

std::optional<double> TriangleCorner::edgeIn(int y, int side, int outermost, QRgb background,
                                             int half) const
{
    const int innermost = -(m_stack.last - m_stack.first) / 2;
    int previous = 0;
    for (int offset = outermost; offset >= innermost; --offset) {
        const int x = columnAt(side, offset);
        if (x < 0 || x >= m_grid.width()) {
            return std::nullopt;
        }
        const int distance = channelDistance(m_grid.at(x, y), background);
        if (distance >= half) {
            if (offset == outermost) {
                return std::nullopt;
            }
            return offset + double(distance - half) / double(distance - previous);
        }
        previous = distance;
    }
    return std::nullopt;
}

std::optional<double> TriangleCorner::sideCorner(int end, int direction, int side) const
{
    const int outermost = SideDepth + BackgroundBeyond;
    const auto inside = [&](int y) { return y >= 0 && y < m_grid.height(); };
    if (columnAt(side, outermost) < 0 || columnAt(side, outermost) >= m_grid.width()) {
        return std::nullopt;
    }
    // The background beyond the side and the outline's colour, along the still part.
    ChannelMedian beyond;
    for (int j = StillFrom; j <= StillTo; ++j) {
        beyond.add(m_grid.at(columnAt(side, outermost), end - direction * j));
    }
    const QRgb background = beyond.value();
    int contrast = 0;
    for (int offset = 0; offset <= SideDepth; ++offset) {
        ChannelMedian column;
        for (int j = StillFrom; j <= StillTo; ++j) {
            column.add(m_grid.at(columnAt(side, offset), end - direction * j));
        }
        contrast = std::max(contrast, channelDistance(column.value(), background));
    }
    if (contrast < SettleContrast) {
        return std::nullopt;
    }
    const int half = contrast / 2;
    std::vector<double> still;
    for (int j = StillFrom; j <= StillTo; ++j) {
        if (const std::optional<double> edge =
                    edgeIn(end - direction * j, side, outermost, background, half)) {
            still.push_back(*edge);
        }
    }
    if (int(still.size()) < MinimumStill) {
        return std::nullopt;
    }
    std::nth_element(still.begin(), still.begin() + std::ptrdiff_t(still.size() / 2), still.end());
    const double straight = still[still.size() / 2];
    // The triangle's side: rows beyond the still part whose outline has moved in.
    std::vector<std::pair<double, double>> points;
    for (int y = end - direction * (StillFrom - 1);
         inside(y) && (y - end) * direction <= TriangleReach && int(points.size()) < MaximumPoints;
         y += direction) {
        const std::optional<double> edge = edgeIn(y, side, outermost, background, half);
        if (!edge) {
            if (!points.empty()) {
                break;
            }
            continue;
        }
        if (*edge <= straight - TurnedIn) {
            points.push_back({ double(y), *edge });
        }
    }
    if (int(points.size()) < MinimumPoints) {
        return std::nullopt;
    }
    return meetingRow(points, straight, direction);
}

std::optional<double>
TriangleCorner::meetingRow(const std::vector<std::pair<double, double>> &points, double straight,
                           int direction)
{
    // A straight line through the points, moving in as it goes out.
    double sy = 0, se = 0, syy = 0, sye = 0;
    for (const auto &[y, e] : points) {
        sy += y;
        se += e;
        syy += y * y;
        sye += y * e;
    }
    const double n = double(points.size());
    const double denominator = n * syy - sy * sy;
    if (denominator <= 0) {
        return std::nullopt;
    }
    const double slope = (n * sye - sy * se) / denominator;
    const double offset = (se - slope * sy) / n;
    if (slope * direction >= 0) {
        return std::nullopt;
    }
    for (const auto &[y, e] : points) {
        if (std::abs(offset + slope * y - e) > LineFit) {
            return std::nullopt;
        }
    }
    return (straight - offset) / slope;
}

} // namespace

void meetTriangles(const FigureGrid &grid, Stack &stack)
{
    // Long enough for the still rows, and the rows the colour is compared with, to lie well
    // inside both ends.
    constexpr std::size_t MinimumRows = 32;
    constexpr int ReferenceInside = 2;
    if (stack.rows.size() < MinimumRows) {
        return;
    }
    const TriangleCorner corner(grid, stack);
    // The rows between the end as found and the corner are all in the strip's end colour, to
    // the noise: a triangle parted from the strip by a frame line across its base meets the
    // sides beyond that line, where the strip has already ended (a line in a colour near the
    // strip's end colour too: a dark map's end, a black frame and a black triangle).
    const auto moved = [&](int end, int direction, double turn) {
        const int to = direction < 0 ? int(std::ceil(turn)) : int(std::floor(turn));
        if (to < 0 || to >= grid.height()) {
            return end;
        }
        const int inner = direction < 0 ? std::max(end, to) : std::min(end, to);
        const QRgb reference = rowColorOf(grid, stack, inner - direction * ReferenceInside);
        for (int y = std::min(end, to); y <= std::max(end, to); ++y) {
            if (channelDistance(rowColorOf(grid, stack, y), reference) > CornerColorLevel) {
                return end;
            }
        }
        return to;
    };
    int y0 = stack.rows.front();
    int y1 = stack.rows.back();
    if (const std::optional<double> turn = corner.at(y0, -1);
        turn && std::abs(*turn - y0) <= SettleReach) {
        y0 = moved(y0, -1, *turn);
    }
    if (const std::optional<double> turn = corner.at(y1, 1);
        turn && std::abs(*turn - y1) <= SettleReach) {
        y1 = moved(y1, 1, *turn);
    }
    spanRows(stack, y0, y1);
}

} // namespace stripsearch
