// Strip search: a strip's ends taken on over the rows noise kept out of it.
#include "stripextension.h"

#include "stripsides.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace stripsearch {

namespace {

// A tick mark drawn over or beside a strip is at most this many rows thick.
constexpr int MaximumTickWidth = 3;
// End rows beside which the strip's sides have given way to an end triangle's outline are taken
// off, at most this many: the base of the triangle.
constexpr int MaximumTriangleBase = 3;
// A strip stored without loss goes on over a larger step where a block of a stepped map begins
// there: after at most BlendedRows rows blending the two, at least ExtensionBlockRows rows of one
// colour (to within BlockNoise, a renderer's dithering). A map of few levels steps by far more than
// the run spread from block to block.
constexpr int BlendedRows = 2;
constexpr int ExtensionBlockRows = 3;
constexpr int BlockNoise = 1;

// The rows a strip's ends are taken on by, and what they are told from.
class EndExtension
{
public:
    EndExtension(const FigureGrid &grid, const RunTolerance &tolerance, const StripSides &sides,
                 bool exact, const Stack &stack);

    // The rows beyond `from` in `direction` that the strip goes on over, in order outward.
    std::vector<int> extend(int from, int direction, bool towardTriangle) const;
    // Beyond an end triangle's base the rows narrow towards its tip.
    bool triangleBeyond(int end, int direction) const;
    // The rows added, less those of the frame line across the end.
    std::vector<int> withoutFrame(std::vector<int> added, int direction) const;

private:
    QRgb rowColor(int y) const { return rowColorOf(m_grid, m_stack, y); }
    bool oneColor(int y, QRgb color) const;
    bool continues(int y, QRgb color, QRgb previous, int direction) const;
    bool belongs(int y) const;
    bool blockBegins(int y, int direction) const;
    bool fullWidth(int y) const;
    bool inside(int y) const { return y >= 0 && y < m_grid.height(); }

    const FigureGrid &m_grid;
    const RunTolerance &m_tolerance;
    const StripSides &m_sides;
    const bool m_exact;
    const Stack &m_stack;
    int m_inner0;
    int m_inner1;
    // A strip stored without loss goes on while its rows are one colour to the level and differ
    // at all from the pixels right beside them (a grey map's black end beside a black frame
    // line), over colour steps up to the run spread; a compressed one while they stand out of the
    // noise, over the usual step.
    int m_step;
    int m_thickness;
    int m_centre;
    mutable std::vector<Run> m_runs;
};

EndExtension::EndExtension(const FigureGrid &grid, const RunTolerance &tolerance,
                           const StripSides &sides, bool exact, const Stack &stack)
    : m_grid(grid),
      m_tolerance(tolerance),
      m_sides(sides),
      m_exact(exact),
      m_stack(stack),
      m_inner0(innerColumns(stack).first),
      m_inner1(innerColumns(stack).second),
      m_step(exact ? tolerance.spread : tolerance.step),
      m_thickness(stack.last - stack.first + 1),
      m_centre((stack.first + stack.last) / 2)
{ }

bool EndExtension::oneColor(int y, QRgb color) const
{
    for (int x = m_inner0; x <= m_inner1; ++x) {
        if (m_tolerance.distance(m_grid.at(x, y), color) > m_tolerance.spread / 2) {
            return false;
        }
    }
    return true;
}

bool EndExtension::belongs(int y) const
{
    return m_exact ? exactRow(m_grid, m_stack, y)
                             && standsOut(m_grid, m_tolerance, m_stack, y, DetachedSideDepth, 0)
                   : oneColor(y, rowColor(y)) && standsOut(m_grid, m_tolerance, m_stack, y);
}

bool EndExtension::blockBegins(int y, int direction) const
{
    for (int blended = 0; blended <= BlendedRows; ++blended) {
        const int start = y + direction * blended;
        bool block = true;
        for (int row = 0; row < ExtensionBlockRows && block; ++row) {
            const int at = start + direction * row;
            block = inside(at) && belongs(at) && !m_sides.leftBoth(at)
                    && channelDistance(rowColor(at), rowColor(start)) <= BlockNoise;
        }
        if (block) {
            return true;
        }
        if (!inside(start) || !belongs(start) || m_sides.leftBoth(start)) {
            return false;
        }
    }
    return false;
}

bool EndExtension::continues(int y, QRgb color, QRgb previous, int direction) const
{
    if (!belongs(y) || m_sides.leftBoth(y)) {
        return false;
    }
    return m_tolerance.distance(color, previous) <= m_step
           || (m_exact && blockBegins(y, direction));
}

// Towards an end triangle, a row of a strip stored without loss is the strip's only while the
// strip's colour runs across it to within a pixel of its sides: a flat triangle (a figure of low
// resolution) narrows by a pixel a row, within the inner columns.
bool EndExtension::fullWidth(int y) const
{
    collectRuns(m_grid, y, m_tolerance, m_runs, m_stack.first - 1, m_stack.last + 1);
    return std::any_of(m_runs.begin(), m_runs.end(), [&](const Run &run) {
        return run.first <= m_stack.first + m_tolerance.edgeSlack
               && run.last >= m_stack.last - m_tolerance.edgeSlack;
    });
}

std::vector<int> EndExtension::extend(int from, int direction, bool towardTriangle) const
{
    QRgb previous = rowColor(from);
    std::vector<int> added;
    // A tick mark across the strip or beside it on both sides (drawn mirrored) is a row or
    // two thick, and the strip goes on beyond it; its rows still stand out from the pixels
    // right beside them, where a frame line's rows do not.
    const auto tickRow = [&](int row) {
        return standsOut(m_grid, m_tolerance, m_stack, row, DetachedSideDepth);
    };
    for (int y = from + direction; inside(y); y += direction) {
        QRgb color = rowColor(y);
        if (towardTriangle && m_exact && !fullWidth(y)) {
            break;
        }
        if (!continues(y, color, previous, direction)) {
            int beyond = y;
            bool found = false;
            while (!found && tickRow(beyond)) {
                beyond += direction;
                if (!inside(beyond) || std::abs(beyond - y) > MaximumTickWidth) {
                    break;
                }
                color = rowColor(beyond);
                found = continues(beyond, color, previous, direction);
            }
            if (!found) {
                break;
            }
            for (; y != beyond; y += direction) {
                added.push_back(y);
            }
        }
        added.push_back(y);
        previous = color;
    }
    return added;
}

bool EndExtension::triangleBeyond(int end, int direction) const
{
    for (int distance = 3; distance <= m_thickness; ++distance) {
        const int y = end + direction * distance;
        if (y < 0 || y >= m_grid.height()) {
            return false;
        }
        collectRuns(m_grid, y, m_tolerance, m_runs, m_stack.first - m_thickness,
                    m_stack.last + m_thickness);
        for (const Run &run : m_runs) {
            const int width = run.last - run.first + 1;
            if (run.first <= m_centre && run.last >= m_centre
                && std::abs((run.first + run.last) / 2 - m_centre) <= 2 && width >= m_thickness / 5
                && width <= m_thickness / 2) {
                return true;
            }
        }
    }
    return false;
}

// Rows in the frame's very colour at the end of those a lossless strip was extended by: as many
// of them as the frame beside the strip is wide are the frame line across its end, the rest the
// strip's own (a dark map's black end, up to a black frame). Rows of the frame's colour still
// beyond them are that line (where a tick mark drawn on it out past the strip stopped the
// extension short of it), and as many fewer are taken off.
std::vector<int> EndExtension::withoutFrame(std::vector<int> added, int direction) const
{
    const std::optional<QRgb> frame = m_sides.frameColor();
    if (!m_exact || !frame || added.empty()) {
        return added;
    }
    std::size_t framed = 0;
    while (framed < added.size() && rowColor(added[added.size() - 1 - framed]) == *frame) {
        ++framed;
    }
    int lineRows = m_sides.frameWidth();
    for (int y = added.back() + direction;
         lineRows > 0 && y >= 0 && y < m_grid.height() && rowColor(y) == *frame; y += direction) {
        --lineRows;
    }
    added.erase(added.end() - std::ptrdiff_t(std::min(framed, std::size_t(lineRows))), added.end());
    return added;
}

} // namespace

void extendEnds(const FigureGrid &grid, const RunTolerance &tolerance, const StripSides &sides,
                bool exact, Stack &stack)
{
    const EndExtension ends(grid, tolerance, sides, exact, stack);
    // A triangle in the strip's end colour begins with rows as wide as the strip, where the
    // outline beside the strip has already turned inward. A strip stored without loss is
    // extended up to there; in a compressed one that turn is lost in noise, and an end with a
    // triangle beyond is left where the runs put it.
    const bool triangleAbove = ends.triangleBeyond(stack.rows.front(), -1);
    const bool triangleBelow = ends.triangleBeyond(stack.rows.back(), 1);
    if (exact || !triangleAbove) {
        const std::vector<int> above =
                ends.withoutFrame(ends.extend(stack.rows.front(), -1, triangleAbove), -1);
        stack.rows.insert(stack.rows.begin(), above.rbegin(), above.rend());
    }
    if (exact || !triangleBelow) {
        const std::vector<int> below =
                ends.withoutFrame(ends.extend(stack.rows.back(), 1, triangleBelow), 1);
        stack.rows.insert(stack.rows.end(), below.begin(), below.end());
    }
    // Rows as wide as the strip where its outline has turned are the triangle's base.
    if (ends.triangleBeyond(stack.rows.front(), -1)) {
        for (int row = 0; row < MaximumTriangleBase && stack.rows.size() > 8
                          && sides.leftBoth(stack.rows.front());
             ++row) {
            stack.rows.erase(stack.rows.begin());
        }
    }
    if (ends.triangleBeyond(stack.rows.back(), 1)) {
        for (int row = 0; row < MaximumTriangleBase && stack.rows.size() > 8
                          && sides.leftBoth(stack.rows.back());
             ++row) {
            stack.rows.pop_back();
        }
    }
}

} // namespace stripsearch
