// The finder's result: a colour bar found in a figure, with its labels, range and data area.
#include "foundbar.h"

#include <cmath>

std::optional<double> FoundBar::valueAt(QPoint point) const
{
    if (!range) {
        return std::nullopt;
    }
    const bool vertical = strip.isVertical();
    const int start = vertical ? from.y() : from.x();
    const int end = vertical ? to.y() : to.x();
    const int position = vertical ? point.y() : point.x();
    if (position < std::min(start, end) || position > std::max(start, end)) {
        return std::nullopt;
    }
    const std::int64_t count = std::int64_t(std::abs(end - start)) + 1;
    return range->valueAt(std::abs(position - start), count);
}
