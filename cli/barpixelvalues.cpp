#include "barpixelvalues.h"

namespace {

// The colours of the bar's points in the order of their index, NoPixel for the first and the
// last point when they are off the picture; points between that are off it are left out.
std::vector<ColorValue> pointColors(const std::vector<IndexedColor> &barColors,
                                    std::int64_t pointCount)
{
    std::vector<ColorValue> colors;
    if (barColors.empty() || barColors.front().index != 0) {
        colors.push_back(NoPixel);
    }
    for (const IndexedColor &color : barColors) {
        colors.push_back(color.color);
    }
    if (barColors.empty() || barColors.back().index != pointCount - 1) {
        colors.push_back(NoPixel);
    }
    return colors;
}

} // namespace

BarPixelValues::BarPixelValues(const std::vector<IndexedColor> &barColors, std::int64_t pointCount,
                               const BarRange &range, int tolerance)
    : m_map(barColors, pointCount, range, tolerance),
      m_lastPoint(pointCount - 1),
      m_ends(pointColors(barColors, pointCount))
{ }

PixelValue BarPixelValues::valueOf(ColorValue color)
{
    PixelValue value{ m_map.textOf(color) };
    if (value.text.isEmpty()) {
        return value;
    }
    const std::int64_t point = m_map.pointOf(color);
    if (point == 0 && m_ends.isBeyondLow(color)) {
        value.beyond = BarEnd::Low;
    } else if (point == m_lastPoint && m_ends.isBeyondHigh(color)) {
        value.beyond = BarEnd::High;
    }
    return value;
}
