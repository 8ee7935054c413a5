#ifndef SAMPLING_MEDIANSAMPLER_H
#define SAMPLING_MEDIANSAMPLER_H

#include "colorvalue.h"

#include <cstdint>

class PixelSource;

/// The largest radius medianColor() takes: a square of 101 x 101 pixels.
inline constexpr int MaximumMedianRadius = 50;

/// A colour read as the median of a square of pixels.
struct MedianColor
{
    /// The median colour, NoPixel when no pixel of the square lies inside the picture.
    ColorValue value;
    /// The largest difference, over red, green and blue, between the largest and the smallest
    /// value among the square's pixels; -1 when there is no pixel.
    int spread;

    friend bool operator==(const MedianColor &, const MedianColor &) = default;
};

/// The median, for red, green and blue separately, of the pixels of the square from
/// (x - radius, y - radius) to (x + radius, y + radius) that lie inside the picture: of the k
/// values of a channel sorted, the one at index (k - 1) / 2. A radius of 0 reads the one pixel.
/// The radius is limited to 0 ... MaximumMedianRadius.
MedianColor medianColor(const PixelSource &picture, std::int64_t x, std::int64_t y, int radius);

#endif
