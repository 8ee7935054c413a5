#include "mediansampler.h"

#include "pixelsource.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr int MaximumSide = 2 * MaximumMedianRadius + 1;
constexpr int MaximumPixels = MaximumSide * MaximumSide;

// Up to this many values a partial sort of the values themselves is quicker than counting
// them into 256 bins, which costs the same for 9 values as for 10,000.
constexpr int MaximumSortedPixels = 64;

using Channel = std::array<std::uint8_t, MaximumPixels>;

int lowerMedianBySorting(std::uint8_t *values, int count)
{
    const int middle = (count - 1) / 2;
    std::nth_element(values, values + middle, values + count);
    return values[middle];
}

int lowerMedianByCounting(const std::uint8_t *values, int count)
{
    std::array<int, 256> bins{};
    for (int i = 0; i < count; ++i) {
        ++bins[values[i]];
    }
    // The value at sorted index (count - 1) / 2 is the first whose bins hold more values.
    const int middle = (count - 1) / 2;
    int below = 0;
    for (int value = 0; value < 256; ++value) {
        below += bins[value];
        if (below > middle) {
            return value;
        }
    }
    return 255;
}

int lowerMedian(std::uint8_t *values, int count)
{
    return count <= MaximumSortedPixels ? lowerMedianBySorting(values, count)
                                        : lowerMedianByCounting(values, count);
}

} // namespace

MedianColor medianColor(const PixelSource &picture, std::int64_t x, std::int64_t y, int radius)
{
    radius = std::clamp(radius, 0, MaximumMedianRadius);
    if (radius == 0) {
        const ColorValue value = picture.pixel(x, y);
        return MedianColor{ value, value == NoPixel ? -1 : 0 };
    }

    // Rows outside the picture hold no pixel at all, so they are left out before any read;
    // columns outside yield NoPixel and are skipped as they come.
    const std::int64_t top = std::max<std::int64_t>(y - radius, 0);
    const std::int64_t bottom =
            std::min<std::int64_t>(y + radius, std::int64_t(picture.height()) - 1);

    // Static storage rather than 30 KB of stack per call; the picture is read on one thread.
    thread_local Channel reds;
    thread_local Channel greens;
    thread_local Channel blues;
    int count = 0;
    int lowRed = 255, lowGreen = 255, lowBlue = 255;
    int highRed = 0, highGreen = 0, highBlue = 0;
    for (std::int64_t row = top; row <= bottom; ++row) {
        for (std::int64_t column = x - radius; column <= x + radius; ++column) {
            const ColorValue value = picture.pixel(column, row);
            if (value == NoPixel) {
                continue;
            }
            const int red = redOf(value);
            const int green = greenOf(value);
            const int blue = blueOf(value);
            reds[count] = std::uint8_t(red);
            greens[count] = std::uint8_t(green);
            blues[count] = std::uint8_t(blue);
            ++count;
            lowRed = std::min(lowRed, red);
            lowGreen = std::min(lowGreen, green);
            lowBlue = std::min(lowBlue, blue);
            highRed = std::max(highRed, red);
            highGreen = std::max(highGreen, green);
            highBlue = std::max(highBlue, blue);
        }
    }
    if (count == 0) {
        return MedianColor{ NoPixel, -1 };
    }
    const int spread = std::max({ highRed - lowRed, highGreen - lowGreen, highBlue - lowBlue });
    return MedianColor{ colorValue(lowerMedian(reds.data(), count),
                                   lowerMedian(greens.data(), count),
                                   lowerMedian(blues.data(), count)),
                        spread };
}
