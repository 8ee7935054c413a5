#ifndef SAMPLING_BARREADER_H
#define SAMPLING_BARREADER_H

#include "barpath.h"
#include "mediansampler.h"

#include <cstdint>
#include <optional>

class PixelSource;

/// One colour of a bar and where it was read.
struct BarReading
{
    /// The position in the order of reading, from 0.
    std::int64_t index;
    /// The point read: the centre of the median's square.
    BarPoint point;
    MedianColor color;
};

/// Reads the colours of a bar one at a time, each as the median of a square around its point,
/// first to last or last to first. Nothing is held per colour, so runs of any length stream.
class BarReader
{
public:
    /// Reads at the points of path.
    BarReader(const PixelSource &picture, const BarPath &path, int radius, bool reversed);

    /// Reads at the window's points: count points straight down from (x, y), the rows apart by
    /// the picture's height divided by the count (truncated, at least 1), as ScaleSampler does.
    BarReader(const PixelSource &picture, std::int64_t x, std::int64_t y, std::int32_t count,
              int radius, bool reversed);

    std::int64_t count() const { return m_count; }
    bool atEnd() const { return m_taken >= m_count; }
    /// How many colours have been read so far; also the index of the next one.
    std::int64_t taken() const { return m_taken; }

    /// The point of the colour with the given index in the order of reading.
    BarPoint pointAt(std::int64_t index) const;

    /// Reads the next colour. Only valid while !atEnd().
    BarReading next();

private:
    const PixelSource &m_picture;
    std::optional<BarPath> m_path;
    std::int64_t m_x = 0;
    std::int64_t m_y = 0;
    std::int64_t m_step = 1;
    std::int64_t m_count = 0;
    int m_radius;
    bool m_reversed;
    std::int64_t m_taken = 0;
    std::optional<BarReading> m_last;
};

#endif
