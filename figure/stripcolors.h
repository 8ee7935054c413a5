// Strip search: whether the colours along a strip are a colour bar's.
#ifndef FIGURE_STRIPCOLORS_H
#define FIGURE_STRIPCOLORS_H

#include <QRgb>

#include <optional>
#include <vector>

namespace stripsearch {

// How the colours along a strip spread: the widest distance between two of them in the colour
// cube (near enough), and how many times the colour moves on by more than a level or two.
struct ColorSpread
{
    int span = 0;
    int distinct = 0;
};

// The spread of the colours along a strip (at least one) that are a colour bar's: spanning
// enough of the colour cube, moving on at least once, and with no colour that takes too
// much of the strip or that the strip keeps coming back to. None for any other strip.
std::optional<ColorSpread> barColorSpread(const std::vector<QRgb> &colors);

} // namespace stripsearch

#endif
