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

/// Finds, among a set of colours, the one nearest to a given colour within a limit: the
/// smallest squared distance (red, green and blue differences squared and added, in integers)
/// of at most the limit, on a tie the one with the smallest index.
///
/// The colour cube is cut into cells of 16 x 16 x 16 colours. The first question about a colour in
/// a cell lists the colours that can be the answer for any colour of that cell, nearest first;
/// every later question about the cell looks only at those, and only until they are farther
/// than the best found.
class NearestColor
{
public:
    /// Entries with no pixel (negative colours) are left out; of equal colours the smallest
    /// index stays. maxDistanceSquared is the limit.
    NearestColor(const std::vector<IndexedColor> &colors, int maxDistanceSquared);

    /// How many distinct colours there are to choose from.
    std::int64_t size() const { return std::int64_t(m_index.size()); }

    /// The index of the nearest colour within the limit, or -1 when there is none (or color is
    /// no pixel).
    std::int64_t nearest(ColorValue color);

    /// As nearest(), but the position of the colour among the distinct colours (0 to size() - 1),
    /// or -1.
    std::int64_t nearestEntry(ColorValue color);

    /// The index that belongs to the distinct colour at the given position.
    std::int64_t indexAt(std::int64_t position) const { return m_index[std::size_t(position)]; }

private:
    struct Candidate
    {
        /// The squared distance from the cell's nearest colour: no colour of the cell is nearer.
        int nearest;
        std::uint32_t entry;
    };

    struct Cell
    {
        bool listed = false;
        /// Nearest first.
        std::vector<Candidate> candidates;
    };

    const Cell &cellOf(ColorValue color);

    // The distinct colours, a channel to an array so that listing a cell's candidates runs in
    // vector instructions.
    std::vector<int> m_red;
    std::vector<int> m_green;
    std::vector<int> m_blue;
    std::vector<std::int64_t> m_index;
    std::vector<int> m_distances;
    int m_maxDistanceSquared;
    std::vector<Cell> m_cells;
};

#endif
