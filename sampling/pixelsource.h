#ifndef SAMPLING_PIXELSOURCE_H
#define SAMPLING_PIXELSOURCE_H

#include "colorvalue.h"

#include <cstdint>

/// What the sampler needs of a picture: its size and a pixel read that yields NoPixel
/// for every point outside it.
class PixelSource
{
public:
    virtual ~PixelSource() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual ColorValue pixel(std::int64_t x, std::int64_t y) const = 0;
};

#endif
