// Value map: a continuous bar painted as a staircase of flat steps, read between its steps.
#ifndef FIGURE_STAIREDBAR_H
#define FIGURE_STAIREDBAR_H

#include "foundbar.h"
#include "pixelsource.h"

#include <vector>

/// A picture with one continuous bar seen as the colour map it stands for.
///
/// Some programs paint a continuous bar as a staircase of many flat steps (a colour box of 128
/// steps is common): read pixel by pixel, 256 colours come out as repeated pairs with jumps
/// between them, where the map is steep a step's worth off it. Where the bar's centre line is
/// such a staircase, each step's colour stands at the step's first pixel from the bar's low end
/// (the painters fill a step with the colour of the value where it begins) and the pixels of
/// the strip between take the colours between, blended channel by channel; across the strip a
/// pixel takes its position's colour. Every other pixel, and every pixel of a bar that is not
/// such a staircase, is the picture's own.
class StairedBar : public PixelSource
{
public:
    /// picture must outlive this.
    StairedBar(const PixelSource &picture, const FoundBar &bar);

    /// Whether the bar was found painted as a staircase.
    bool isStaircase() const { return !m_colors.empty(); }

    int width() const override { return m_picture.width(); }
    int height() const override { return m_picture.height(); }
    ColorValue pixel(std::int64_t x, std::int64_t y) const override;

private:
    const PixelSource &m_picture;
    BarStrip m_strip;
    /// The colour of each pixel along the strip from its first row or column, when a staircase.
    std::vector<ColorValue> m_colors;
};

#endif
