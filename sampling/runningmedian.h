#ifndef SAMPLING_RUNNINGMEDIAN_H
#define SAMPLING_RUNNINGMEDIAN_H

#include "colorvalue.h"

#include <cstdint>
#include <memory>
#include <vector>

class PixelSource;

/// The colours of medianColor() over a rectangle of points, for reading it row by row from the
/// top, each row from the left: computed a band of rows at a time from histograms that slide
/// down and across, so a point costs the same at every radius. Holds one band and the
/// histograms of at most stripWidth + 2 x radius columns, never anything per point of the area.
class RunningMedian
{
public:
    /// Columns of histograms held at once unless told otherwise (about 13 MB): a figure of any
    /// usual width is one strip, whose histograms slide down from row to row.
    static constexpr int DefaultStripWidth = 16384;

    /// The rectangle from (left, top), width x height points, some of which may lie outside the
    /// picture; the radius is held to 0 ... MaximumMedianRadius as medianColor() holds it.
    RunningMedian(const PixelSource &picture, int radius, std::int64_t left, std::int64_t top,
                  std::int64_t width, std::int64_t height, int stripWidth = DefaultStripWidth);
    ~RunningMedian();

    /// medianColor(picture, x, y, radius).value, for every point. Those of the rectangle are
    /// computed a band at a time when a row of theirs is first asked for; others one by one.
    ColorValue value(std::int64_t x, std::int64_t y);

private:
    class Strip;

    void computeBand(std::int64_t top);

    const PixelSource &m_picture;
    int m_radius;
    int m_stripWidth;
    std::int64_t m_width;
    std::int64_t m_height;
    // The rectangle cut to the points whose square reaches into the picture; left > right when
    // none does.
    std::int64_t m_left = 0;
    std::int64_t m_right = -1;
    std::int64_t m_top = 0;
    std::int64_t m_bottom = -1;
    // Rows bandTop ... bandTop + bandRows - 1 of the cut rectangle, each right - left + 1 wide.
    std::vector<ColorValue> m_band;
    std::int64_t m_bandTop = 0;
    std::int64_t m_bandRows = 0;
    // Kept between bands when one strip holds every column.
    std::unique_ptr<Strip> m_strip;
};

#endif
