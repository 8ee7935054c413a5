#include "barendcheck.h"

namespace {

// One level of rounding in each channel (a figure's colours and its bar's may be rounded to
// 8 bits apart) stays under this, squared and added: such a colour is the end's own.
constexpr int RoundingSquared = 9;

// The colour that shows the bar's direction lies this far from the end's (9 levels), so that
// rounding barely turns the direction.
constexpr int DirectionSquared = 81;

} // namespace

int colorDistanceSquared(ColorValue a, ColorValue b)
{
    const int red = redOf(a) - redOf(b);
    const int green = greenOf(a) - greenOf(b);
    const int blue = blueOf(a) - blueOf(b);
    return red * red + green * green + blue * blue;
}

template <typename Iterator> BarEndCheck::End BarEndCheck::endOf(Iterator first, Iterator last)
{
    End end;
    if (first == last || *first == NoPixel) {
        return end;
    }
    end.color = *first;
    for (Iterator at = first; at != last; ++at) {
        if (*at != NoPixel && colorDistanceSquared(*at, end.color) > DirectionSquared) {
            end.inside = *at;
            break;
        }
    }
    return end;
}

BarEndCheck::BarEndCheck(const std::vector<ColorValue> &colors)
    : m_low(endOf(colors.begin(), colors.end())), m_high(endOf(colors.rbegin(), colors.rend()))
{ }

bool BarEndCheck::isBeyond(const End &end, ColorValue color)
{
    if (end.inside == NoPixel || color == NoPixel
        || colorDistanceSquared(color, end.color) <= RoundingSquared) {
        return false;
    }
    // Beyond the end: the step from the end to the colour points away from the inside.
    const int along =
            (redOf(color) - redOf(end.color)) * (redOf(end.color) - redOf(end.inside))
            + (greenOf(color) - greenOf(end.color)) * (greenOf(end.color) - greenOf(end.inside))
            + (blueOf(color) - blueOf(end.color)) * (blueOf(end.color) - blueOf(end.inside));
    return along > 0;
}
