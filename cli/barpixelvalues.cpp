#include "barpixelvalues.h"

int colorDistanceSquared(ColorValue a, ColorValue b)
{
    const int red = redOf(a) - redOf(b);
    const int green = greenOf(a) - greenOf(b);
    const int blue = blueOf(a) - blueOf(b);
    return red * red + green * green + blue * blue;
}

BarPixelValues::BarPixelValues(const std::vector<IndexedColor> &barColors, std::int64_t pointCount,
                               const BarRange &range, int tolerance)
    : m_map(barColors, pointCount, range, tolerance), m_lastPoint(pointCount - 1)
{
    if (!barColors.empty() && barColors.front().index == 0) {
        m_lowColor = barColors.front().color;
    }
    if (!barColors.empty() && barColors.back().index == m_lastPoint) {
        m_highColor = barColors.back().color;
    }
}

PixelValue BarPixelValues::valueOf(ColorValue color)
{
    PixelValue value{ m_map.textOf(color) };
    if (value.text.isEmpty()) {
        return value;
    }
    const std::int64_t point = m_map.pointOf(color);
    if (point == 0 && m_lowColor != NoPixel
        && colorDistanceSquared(color, m_lowColor) > EndColorAllowanceSquared) {
        value.beyond = BarEnd::Low;
    } else if (point == m_lastPoint && m_highColor != NoPixel
               && colorDistanceSquared(color, m_highColor) > EndColorAllowanceSquared) {
        value.beyond = BarEnd::High;
    }
    return value;
}
