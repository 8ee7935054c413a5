// Strip search: pictures stored with loss, told apart, and their strips' ends settled.
#include "lossyends.h"

#include "stripsides.h"

#include <algorithm>
#include <cstdlib>

namespace stripsearch {

bool drawnExactly(const FigureGrid &grid, const Stack &stack)
{
    int exact = 0;
    int looked = 0;
    const std::size_t every = std::max<std::size_t>(1, stack.rows.size() / 16);
    for (std::size_t i = 0; i < stack.rows.size(); i += every, ++looked) {
        exact += exactRow(grid, stack, stack.rows[i]);
    }
    return 2 * exact >= looked;
}

void settleEnds(const FigureGrid &grid, Stack &stack)
{
    if (stack.rows.size() < 16) {
        return;
    }
    const std::pair<int, int> inner = innerColumns(stack);
    const int inner0 = inner.first;
    const int inner1 = inner.second;
    const StripSides sides(grid, NoisyPicture, stack);
    const auto inside = [&](int y) { return y >= 0 && y < grid.height(); };
    const auto settle = [&](int end, int direction) {
        const int reference = end - direction * SettleInside;
        const QRgb strip = rowColorOf(grid, stack, reference);
        // What lies beyond: the first colour, going out, that differs clearly from the strip's,
        // followed out while it keeps changing as fast (the frame line, or the background).
        const int farthest = end + direction * (SettleReach + 2);
        std::optional<QRgb> beyond;
        for (int y = reference + direction; inside(y) && (y - farthest) * direction <= 0;
             y += direction) {
            const QRgb color = rowColorOf(grid, stack, y);
            if (channelDistance(color, strip) < SettleContrast) {
                continue;
            }
            beyond = color;
            int lastStep = channelDistance(color, rowColorOf(grid, stack, y - direction));
            while (inside(y + direction)) {
                const QRgb next = rowColorOf(grid, stack, y + direction);
                const int step = channelDistance(next, *beyond);
                if (squaredDistance(next, strip) <= squaredDistance(*beyond, strip)
                    || 2 * step <= lastStep) {
                    break;
                }
                beyond = next;
                lastStep = step;
                y += direction;
            }
            break;
        }
        if (!beyond) {
            return end;
        }
        const auto nearerStrip = [&](QRgb color) {
            return squaredDistance(color, strip) < squaredDistance(color, *beyond);
        };
        // Rows beyond the found end are one colour across, edges included, stand out from what
        // lies beside them and are not of the colour of the frame line beside the strip, as a
        // frame line across the end is.
        const auto whole = [&](int y, QRgb color) {
            return nearerStrip(grid.at(inner0, y)) && nearerStrip(grid.at(inner1, y))
                   && channelDistance(grid.at(inner0, y), color) <= SettleContrast / 2
                   && channelDistance(grid.at(inner1, y), color) <= SettleContrast / 2
                   && standsOut(grid, NoisyPicture, stack, y) && !sides.likeBoth(color);
        };
        int settled = reference;
        for (int y = reference + direction; inside(y) && std::abs(y - end) <= SettleReach;
             y += direction) {
            const QRgb color = rowColorOf(grid, stack, y);
            const bool outward = (y - end) * direction > 0;
            if (!nearerStrip(color) || (outward && !whole(y, color))) {
                break;
            }
            settled = y;
        }
        return settled;
    };
    const int y0 = settle(stack.rows.front(), -1);
    const int y1 = settle(stack.rows.back(), 1);
    spanRows(stack, y0, y1);
}

} // namespace stripsearch
