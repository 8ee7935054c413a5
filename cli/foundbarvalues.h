#ifndef CLI_FOUNDBARVALUES_H
#define CLI_FOUNDBARVALUES_H

#include "barendcheck.h"
#include "figurevaluemap.h"
#include "pixelvalues.h"

#include <cstdint>
#include <vector>

class PixelSource;
struct FoundBar;

/// The values of a colour bar found in a figure (--bar auto), finer than one per bar pixel, as
/// FigureValueMap gives them: none for the figure's background, when given, or for a colour the
/// bar shows at two places far apart. The answers are kept in a cache of 2 MiB by colour, as
/// BarValueMap keeps its own, so that a figure of a few thousand colours costs about one cache read
/// per pixel.
class FoundBarValues : public PixelValues
{
public:
    FoundBarValues(const PixelSource &picture, const FoundBar &bar, const BarRange &range,
                   int tolerance, const FigureLook &look = {});

    PixelValue valueOf(ColorValue color) override;

private:
    struct Slot
    {
        std::uint32_t color;
        /// The text's length; 0 for no value.
        std::uint8_t length;
        Withheld withheld;
        BarEnd beyond;
        char text[26];
    };

    void fill(Slot &slot, ColorValue color);

    FigureValueMap m_map;
    // The share of the bar at each end that counts as that end: its first and last block on a
    // stepped bar, its end points on a continuous one.
    double m_endFraction;
    BarEndCheck m_ends;
    std::vector<Slot> m_slots;
};

/// The colours of a found bar from its from end to its to end, one per position along it, as
/// the value map reads them.
std::vector<ColorValue> stripColors(const PixelSource &picture, const FoundBar &bar);

#endif
