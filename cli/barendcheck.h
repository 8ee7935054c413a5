#ifndef CLI_BARENDCHECK_H
#define CLI_BARENDCHECK_H

#include "colorvalue.h"

#include <vector>

/// Tells whether a colour that took the value of a colour bar's end lies beyond that end: it
/// differs from the end's colour by more than rounding, and it lies on the far side of the end
/// as seen from inside the bar (the way the bar's colours would go on). Many such colours mean
/// the bar goes on beyond the end it was read to.
class BarEndCheck
{
public:
    /// The bar's colours from its low end to its high end, NoPixel where it has none; an end
    /// with no pixel, or a bar of one colour, never has a colour beyond it.
    explicit BarEndCheck(const std::vector<ColorValue> &colors);

    bool isBeyondLow(ColorValue color) const { return isBeyond(m_low, color); }
    bool isBeyondHigh(ColorValue color) const { return isBeyond(m_high, color); }

private:
    struct End
    {
        ColorValue color = NoPixel;
        /// The first colour inward that differs clearly from the end's: with it, the direction
        /// in which the bar's colours leave the end.
        ColorValue inside = NoPixel;
    };

    template <typename Iterator> static End endOf(Iterator first, Iterator last);
    static bool isBeyond(const End &end, ColorValue color);

    End m_low;
    End m_high;
};

/// The squared distance of two colours: the red, green and blue differences squared and added.
int colorDistanceSquared(ColorValue a, ColorValue b);

#endif
