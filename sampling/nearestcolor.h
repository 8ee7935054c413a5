#ifndef SAMPLING_NEARESTCOLOR_H
#define SAMPLING_NEARESTCOLOR_H

#include "colorvalue.h"

#include <cstdint>
#include <vector>

/// A colour with the position it was read at, such as the index of a point of a colour bar.
struct IndexedColor
{
    ColorValue color;
    std::int64_t index;
};

/// Finds, among a set of colours, the one nearest to a given colour: the smallest squared
/// distance (red, green and blue differences squared and added, in integers), on a tie the one
/// with the smallest index. A k-d tree over the distinct colours answers in about log n steps,
/// so a picture with a million different colours is matched against a long bar quickly.
class NearestColor
{
public:
    /// Entries with no pixel (negative colours) are left out; of equal colours the smallest
    /// index stays.
    explicit NearestColor(const std::vector<IndexedColor> &colors);

    /// How many distinct colours there are to choose from.
    std::int64_t size() const { return std::int64_t(m_nodes.size()); }

    /// The index of the nearest colour whose squared distance from color is at most
    /// maxDistanceSquared, or -1 when there is none (or color is no pixel).
    std::int64_t nearest(ColorValue color, int maxDistanceSquared) const;

private:
    struct Node
    {
        int channel[3];
        std::int64_t index;
        int axis;
    };

    struct Best
    {
        int distance;
        std::int64_t index;
    };

    static void consider(const Node &node, const int (&query)[3], Best &best);
    void build(std::size_t begin, std::size_t end);
    void search(std::size_t begin, std::size_t end, const int (&query)[3], int (&offsets)[3],
                int boxDistance, Best &best) const;

    std::vector<Node> m_nodes;
};

#endif
