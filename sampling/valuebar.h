#ifndef SAMPLING_VALUEBAR_H
#define SAMPLING_VALUEBAR_H

#include "nearestcolor.h"

#include <cstdint>
#include <vector>

class PixelSource;

/// A colour bar read to turn colours into values: one point per pixel along its longer side,
/// count() = max(|x2 - x1|, |y2 - y1|) + 1 points from (x1, y1) to (x2, y2), placed at both
/// ends and in equal steps between.
class ValueBar
{
public:
    ValueBar(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);

    std::int64_t count() const { return m_count; }

    /// The colour of every point that has one, each the median of the square of the given
    /// radius around it, with the point's index. Points whose square lies wholly outside the
    /// picture have no pixel and are left out without being read, so a bar reaching far beyond
    /// the picture costs no more than the part of it near the picture.
    std::vector<IndexedColor> readColors(const PixelSource &picture, int radius) const;

private:
    std::int64_t m_x1;
    std::int64_t m_y1;
    std::int64_t m_x2;
    std::int64_t m_y2;
    std::int64_t m_count;
};

#endif
