#ifndef SAMPLING_SCALESAMPLER_H
#define SAMPLING_SCALESAMPLER_H

#include "colorvalue.h"

#include <cstdint>
#include <vector>

class PixelSource;

/// Reads a scale one colour at a time: count pixels straight down from (x, y), the rows
/// apart by the picture's height divided by the count (truncated, at least 1). Long runs
/// take their colours one by one from here and so never hold the whole result.
class ScaleSampler
{
public:
    ScaleSampler(const PixelSource &picture, std::int64_t x, std::int64_t y, std::int32_t count);

    bool atEnd() const { return m_taken >= m_count; }
    /// How many colours have been read so far; also the index of the next one.
    std::int64_t taken() const { return m_taken; }
    std::int64_t step() const { return m_step; }

    /// Reads the next colour and moves down by one step. Only valid while !atEnd().
    ColorValue next();

private:
    const PixelSource &m_picture;
    std::int64_t m_x;
    std::int64_t m_y;
    std::int64_t m_step;
    std::int64_t m_count;
    std::int64_t m_taken = 0;
};

/// All count colours of a run from (x, y), in order; empty for count <= 0.
std::vector<ColorValue> SampleScale(const PixelSource &picture, std::int64_t x, std::int64_t y,
                                    std::int32_t count);

#endif
