#ifndef SAMPLING_BARPATH_H
#define SAMPLING_BARPATH_H

#include <cstdint>

/// A point of a picture in pixel coordinates.
struct BarPoint
{
    std::int64_t x;
    std::int64_t y;

    friend bool operator==(const BarPoint &, const BarPoint &) = default;
};

/// Where along the bar the colours are read: in the middle of each of count equal parts, or at
/// both ends and in equal steps between them.
enum class BarPlacement { Centres, Ends };

/// The points at which a colour bar from one end to the other is read, in any direction. The
/// points are computed from their index alone, so a run of any length can take them in either
/// order without holding them.
class BarPath
{
public:
    /// The bar from (x1, y1) to (x2, y2) read at count points; no points for count <= 0.
    /// Coordinates and count are meant for the range of 32-bit integers; every intermediate value
    /// stays exact for magnitudes up to 2^62.
    BarPath(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::int64_t count,
            BarPlacement placement);

    std::int64_t count() const { return m_count; }

    /// The point with the given index (0 <= index < count()): for Centres the centre of part
    /// index, (x1, y1) + (d) * (2 index + 1) / (2 count); for Ends (x1, y1) + d * index /
    /// (count - 1), (x1, y1) alone for a count of 1. Each coordinate is rounded to the nearest
    /// integer, halves toward +infinity, in exact integer arithmetic.
    BarPoint at(std::int64_t index) const;

private:
    std::int64_t m_x1;
    std::int64_t m_y1;
    std::int64_t m_dx;
    std::int64_t m_dy;
    std::int64_t m_count;
    BarPlacement m_placement;
};

#endif
