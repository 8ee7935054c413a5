#include "nearestcolor.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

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
// above it on the split axis before it and those not below it after it.
void NearestColor::build(std::size_t begin, std::size_t end)
{
    while (end - begin > 1) {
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

void NearestColor::search(std::size_t begin, std::size_t end, const int (&query)[3],
                          Best &best) const
{
    while (begin < end) {
        const std::size_t middle = begin + (end - begin) / 2;
        const Node &node = m_nodes[middle];
        int distance = 0;
        for (int c = 0; c < 3; ++c) {
            const int difference = query[c] - node.channel[c];
            distance += difference * difference;
        }
        if (distance < best.distance || (distance == best.distance && node.index < best.index)) {
            best = Best { distance, node.index };
        }
        const int offset = query[node.axis] - node.channel[node.axis];
        const bool nearFirst = offset < 0;
        search(nearFirst ? begin : middle + 1, nearFirst ? middle : end, query, best);
        // Every colour on the far side is at least offset away on the axis. One exactly as far
        // as the best may still win the tie by its index, so only a larger offset prunes.
        if (offset * offset > best.distance) {
            return;
        }
        if (nearFirst) {
            begin = middle + 1;
        } else {
            end = middle;
        }
    }
}

std::int64_t NearestColor::nearest(ColorValue color, int maxDistanceSquared) const
{
    if (color < 0 || maxDistanceSquared < 0) {
        return -1;
    }
    const int query[3] = { redOf(color), greenOf(color), blueOf(color) };
    Best best { maxDistanceSquared, std::numeric_limits<std::int64_t>::max() };
    search(0, m_nodes.size(), query, best);
    return best.index == std::numeric_limits<std::int64_t>::max() ? -1 : best.index;
}
