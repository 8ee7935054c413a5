// Strip search: what lies beside a strip along its length, its frame line or background.
#include "stripsides.h"

#include <QHash>

#include <algorithm>

namespace stripsearch {

namespace {

// A column beside a strip whose pixels keep to one colour along this share of the strip shows
// where the sides end.
constexpr double CalmSideColumn = 0.9;

} // namespace

double calmness(const FigureGrid &grid, int x0, int x1, int y0, int y1)
{
    double left = 0;
    double right = 0;
    for (int offset = 1; offset <= SideDepth; ++offset) {
        for (int side = 0; side < 2; ++side) {
            const int x = side == 0 ? x0 - offset : x1 + offset;
            if (x < 0 || x >= grid.width()) {
                // The picture's edge is as calm as a frame.
                (side == 0 ? left : right) = 1;
                continue;
            }
            // The commonest colour of the column, to within noise, and how often it comes.
            QHash<QRgb, int> counts;
            for (int y = y0; y <= y1; ++y) {
                const QRgb pixel = grid.at(x, y);
                ++counts[qRgb(qRed(pixel) & 0xF0, qGreen(pixel) & 0xF0, qBlue(pixel) & 0xF0)];
            }
            int most = 0;
            QRgb common = 0;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
                if (it.value() > most) {
                    most = it.value();
                    common = it.key();
                }
            }
            const QRgb centre = qRgb(qRed(common) | 8, qGreen(common) | 8, qBlue(common) | 8);
            int calm = 0;
            for (int y = y0; y <= y1; ++y) {
                if (channelDistance(grid.at(x, y), centre) <= 16) {
                    ++calm;
                }
            }
            double &share = side == 0 ? left : right;
            share = std::max(share, double(calm) / double(y1 - y0 + 1));
        }
    }
    return std::min(left, right);
}

StripSides::StripSides(const FigureGrid &grid, const RunTolerance &tolerance, const Stack &stack)
    : m_grid(grid), m_tolerance(tolerance), m_first(stack.first), m_last(stack.last)
{
    const std::size_t every = std::max<std::size_t>(1, stack.rows.size() / 64);
    for (int side = 0; side < 2; ++side) {
        for (int offset = 1; offset <= SideDepth; ++offset) {
            const int x = column(side, offset);
            if (x < 0 || x >= grid.width()) {
                m_typical[side][offset - 1] = std::nullopt;
                continue;
            }
            ChannelMedian median;
            for (std::size_t i = 0; i < stack.rows.size(); i += every) {
                median.add(grid.at(x, stack.rows[i]));
            }
            // A column that blends the strip's colour with its frame changes along with
            // the strip, and tells nothing of where the sides end.
            const QRgb typical = median.value();
            int calm = 0;
            int looked = 0;
            for (std::size_t i = 0; i < stack.rows.size(); i += every, ++looked) {
                calm += tolerance.distance(grid.at(x, stack.rows[i]), typical) <= tolerance.spread;
            }
            m_typical[side][offset - 1] =
                    calm >= CalmSideColumn * looked ? std::optional<QRgb>(typical) : std::nullopt;
        }
    }
}

bool StripSides::likeBoth(QRgb color) const
{
    for (int side = 0; side < 2; ++side) {
        const auto &beside = m_typical[side][0];
        if (!beside || m_tolerance.distance(color, *beside) > m_tolerance.step) {
            return false;
        }
    }
    return true;
}

std::optional<QRgb> StripSides::frameColor() const
{
    const auto &left = m_typical[0][0];
    const auto &right = m_typical[1][0];
    if (!left || !right || *left != *right) {
        return std::nullopt;
    }
    return left;
}

int StripSides::frameWidth() const
{
    const std::optional<QRgb> frame = frameColor();
    int width = 0;
    while (frame && width < SideDepth && m_typical[0][width] == frame
           && m_typical[1][width] == frame) {
        ++width;
    }
    return width;
}

std::optional<StripSides::Frame> StripSides::frameLine() const
{
    // The same offset on both sides first; where that finds only what runs on beyond the
    // sides as far as they are looked at (the background), offsets a column apart.
    const std::optional<Frame> even = lineAt(0);
    if (even && even->outerOffset[0] < SideDepth) {
        return even;
    }
    for (const int skew : { 1, -1 }) {
        const std::optional<Frame> skewed = lineAt(skew);
        if (skewed && skewed->outerOffset[0] < SideDepth && skewed->outerOffset[1] < SideDepth) {
            return skewed;
        }
    }
    return even;
}

std::optional<StripSides::Frame> StripSides::lineAt(int skew) const
{
    for (int leftOffset = 1; leftOffset <= SideDepth; ++leftOffset) {
        const int rightOffset = leftOffset + skew;
        if (rightOffset < 1 || rightOffset > SideDepth) {
            continue;
        }
        const auto &left = m_typical[0][leftOffset - 1];
        const auto &right = m_typical[1][rightOffset - 1];
        if (!left || !right || m_tolerance.distance(*left, *right) > m_tolerance.step) {
            continue;
        }
        int width = 1;
        while (leftOffset - 1 + width < SideDepth && rightOffset - 1 + width < SideDepth
               && sameAs(0, leftOffset - 1 + width, *left)
               && sameAs(1, rightOffset - 1 + width, *left)) {
            ++width;
        }
        return Frame{ *left, { leftOffset - 1 + width, rightOffset - 1 + width } };
    }
    return std::nullopt;
}

bool StripSides::sameAs(int side, int index, QRgb color) const
{
    const auto &typical = m_typical[side][index];
    return typical && m_tolerance.distance(*typical, color) <= m_tolerance.step;
}

int StripSides::column(int side, int offset) const
{
    return side == 0 ? m_first - offset : m_last + offset;
}

bool StripSides::leftSide(int side, int y) const
{
    for (int offset = 1; offset <= SideDepth; ++offset) {
        const auto &typical = m_typical[side][offset - 1];
        if (typical
            && m_tolerance.distance(m_grid.at(column(side, offset), y), *typical)
                       > m_tolerance.spread) {
            return true;
        }
    }
    return false;
}

} // namespace stripsearch
