#include "barrange.h"

#include <algorithm>
#include <cmath>

BarRange::BarRange(double low, double high, bool logarithmic)
    : m_low(low), m_high(high), m_logarithmic(logarithmic)
{ }

double BarRange::valueAt(std::int64_t index, std::int64_t count) const
{
    if (count <= 1) {
        return m_low;
    }
    const auto j = double(index);
    const auto last = double(count - 1);
    const double lowest = std::min(m_low, m_high);
    const double highest = std::max(m_low, m_high);
    if (m_logarithmic) {
        // The plain formula, in this order, gives the values users can reproduce; only where the
        // ratio leaves the doubles (1e-300 to 1e300) is it taken apart.
        const double ratio = m_high / m_low;
        const double value = m_low * std::pow(ratio, j / (count - 1.0));
        if (std::isnormal(ratio) && std::isfinite(value)) {
            return value;
        }
        // low^(1 - t) * high^t is the same value, and neither factor can overflow; it is exact
        // at both ends. Rounding must still not step outside the range the user gave.
        const double t = j / last;
        return std::clamp(std::pow(m_low, 1 - t) * std::pow(m_high, t), lowest, highest);
    }
    const double value = m_low + (m_high - m_low) * j / last;
    if (std::isfinite(value)) {
        return value;
    }
    // high - low, or its product with the index, overflows for ranges near the largest doubles
    // (-1e308 to 1e308): half the span, added twice, stays inside them.
    const double half = (m_high / 2 - m_low / 2) * (j / last);
    return std::clamp((m_low + half) + half, lowest, highest);
}
