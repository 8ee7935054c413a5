// Reading a data area's axes: an axis as read, the result the axis step hands on.
#include "figureaxis.h"

#include <cmath>

std::optional<double> FigureAxis::valueAt(double position) const
{
    if (!range || to == from) {
        return std::nullopt;
    }
    const double share = (position - from) / double(to - from);
    if (scale == Scale::Logarithmic) {
        const double first = std::log10(range->first);
        return std::pow(10.0, first + (std::log10(range->second) - first) * share);
    }
    return range->first + (range->second - range->first) * share;
}
