#include "nearestcolor.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace {

// Ranges this short are looked through one by one rather than split further.
constexpr std::size_t LeafSize = 6;

} // namespace

NearestColor::NearestColor(const std::vector<IndexedColor> &colors)
{
    std::unordered_map<ColorValue, std::int64_t> firstIndex;
    for (const IndexedColor &entry : colors) {
        if (entry.color < 0) {
            continue;
        }
        const auto [position, inserted] = firstIndex.try_emplace(entry.color, entry.index);
        if (!inserted && entry.index < position->second) {
            position->second = entry.index;
        }
    }
    m_nodes.reserve(firstIndex.size());
    for (const auto &[color, index] : firstIndex) {
        m_nodes.push_back(Node { { redOf(color), greenOf(color), blueOf(color) }, index, 0 });
    }
    build(0, m_nodes.size());
}

// The tree lives in the array itself: the node of a range sits in its middle, with the nodes not
// above it on the split axis before it and those not below it after it. Short ranges are leaves.
void NearestColor::build(std::size_t begin, std::size_t end)
{
    while (end - begin > LeafSize) {
        int lowest[3] = { 255, 255, 255 };
        int highest[3] = { 0, 0, 0 };
        for (std::size_t i = begin; i < end; ++i) {
            for (int c = 0; c < 3; ++c) {
                lowest[c] = std::min(lowest[c], m_nodes[i].channel[c]);
                highest[c] = std::max(highest[c], m_nodes[i].channel[c]);
            }
        }
        int axis = 0;
        for (int c = 1; c < 3; ++c) {
            if (highest[c] - lowest[c] > highest[axis] - lowest[axis]) {
                axis = c;
            }
        }
        const std::size_t middle = begin + (end - begin) / 2;
        std::nth_element(m_nodes.begin() + std::ptrdiff_t(begin),
                m_nodes.begin() + std::ptrdiff_t(middle), m_nodes.begin() + std::ptrdiff_t(end),
                [axis](const Node &a, const Node &b) { return a.channel[axis] < b.channel[axis]; });
        m_nodes[middle].axis = axis;
        build(begin, middle);
        begin = middle + 1;
    }
}

inline void NearestColor::consider(const Node &node, const int (&query)[3], Best &best)
{
    const int red = query[0] - node.channel[0];
    const int green = query[1] - node.channel[1];
    const int blue = query[2] - node.channel[2];
    const int distance = red * red + green * green + blue * blue;
    if (distance < best.distance || (distance == best.distance && node.index < best.index)) {
        best = Best { distance, node.index };
    }
}

// offsets[c] is how far the query lies outside the range's box on channel c (as far as the
// splits above have bounded it), boxDistance the sum of their squares: no colour of the range
// is nearer than that.
void NearestColor::search(std::size_t begin, std::size_t end, const int (&query)[3],
                          int (&offsets)[3], int boxDistance, Best &best) const
{
    if (end - begin <= LeafSize) {
        for (std::size_t i = begin; i < end; ++i) {
            consider(m_nodes[i], query, best);
        }
        return;
    }
    const std::size_t middle = begin + (end - begin) / 2;
    const Node &node = m_nodes[middle];
    consider(node, query, best);
    const int axis = node.axis;
    const int offset = query[axis] - node.channel[axis];
    const bool nearFirst = offset < 0;
    search(nearFirst ? begin : middle + 1, nearFirst ? middle : end, query, offsets, boxDistance,
           best);
    // The far side's box lies at least |offset| away on this axis. A colour exactly as far as the
    // best may still win the tie by its index, so only a larger distance prunes.
    const int farDistance = boxDistance - offsets[axis] * offsets[axis] + offset * offset;
    if (farDistance > best.distance) {
        return;
    }
    const int saved = offsets[axis];
    offsets[axis] = offset;
    search(nearFirst ? middle + 1 : begin, nearFirst ? end : middle, query, offsets, farDistance,
           best);
    offsets[axis] = saved;
}

std::int64_t NearestColor::nearest(ColorValue color, int maxDistanceSquared) const
{
    if (color < 0 || maxDistanceSquared < 0) {
        return -1;
    }
    const int query[3] = { redOf(color), greenOf(color), blueOf(color) };
    Best best { maxDistanceSquared, std::numeric_limits<std::int64_t>::max() };
    int offsets[3] = { 0, 0, 0 };
    search(0, m_nodes.size(), query, offsets, 0, best);
    return best.index == std::numeric_limits<std::int64_t>::max() ? -1 : best.index;
}
