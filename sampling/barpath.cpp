#include "barpath.h"

namespace {

using Wide = __int128;

// The nearest integer to numerator / denominator (denominator > 0), halves toward +infinity:
// floor((2 numerator + denominator) / (2 denominator)). C++ division truncates toward zero, so a
// negative quotient with a remainder is one too large.
std::int64_t roundedQuotient(Wide numerator, Wide denominator)
{
    const Wide top = 2 * numerator + denominator;
    const Wide bottom = 2 * denominator;
    Wide quotient = top / bottom;
    if (top % bottom != 0 && top < 0) {
        --quotient;
    }
    return static_cast<std::int64_t>(quotient);
}

} // namespace

BarPath::BarPath(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                 std::int64_t count, BarPlacement placement)
    : m_x1(x1),
      m_y1(y1),
      m_dx(x2 - x1),
      m_dy(y2 - y1),
      m_count(count > 0 ? count : 0),
      m_placement(placement)
{ }

BarPoint BarPath::at(std::int64_t index) const
{
    // With 32-bit coordinates a difference needs 33 bits and 2 index + 1 needs 32: their
    // product can pass 2^63, so it is formed in 128 bits.
    Wide step;
    Wide parts;
    if (m_placement == BarPlacement::Centres) {
        step = 2 * Wide(index) + 1;
        parts = 2 * Wide(m_count);
    } else {
        if (m_count <= 1) {
            return BarPoint{ m_x1, m_y1 };
        }
        step = index;
        parts = Wide(m_count) - 1;
    }
    return BarPoint{ m_x1 + roundedQuotient(Wide(m_dx) * step, parts),
                     m_y1 + roundedQuotient(Wide(m_dy) * step, parts) };
}
