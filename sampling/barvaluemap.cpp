/*
 * Answers which bar point, value or text belongs to a colour. The constructor works out value and
 * text once per distinct bar colour, in the order of the nearest-colour search, so a search result
 * is also a position in that table. The queries share one lookup, which searches only when the
 * colour's cache slot holds another colour.
 */
#include "barvaluemap.h"

#include "valuetext.h"

namespace {

// 2^18 slots of 8 bytes: 2 MiB, at home in the processor's caches.
constexpr int SlotBits = 18;
constexpr std::size_t SlotCount = std::size_t(1) << SlotBits;

constexpr std::uint32_t NoValue = 0;
constexpr std::uint32_t FirstMatch = 1;

// Fibonacci hashing: neighbouring colours, common in pictures, land far apart.
std::size_t slotOf(std::uint32_t color)
{
    // The product wraps at 32 bits and its top 18 bits are the slot: colour 1 goes to 162013,
    // colour 2 to 61883.
    return std::size_t((color * 2654435769u) >> (32 - SlotBits));
}

} // namespace

BarValueMap::BarValueMap(const std::vector<IndexedColor> &barColors, std::int64_t pointCount,
                         const BarRange &range, int tolerance)
    : m_nearest(barColors, tolerance * tolerance)
{
    m_matches.reserve(std::size_t(m_nearest.size()));
    for (std::int64_t entry = 0; entry < m_nearest.size(); ++entry) {
        const std::int64_t point = m_nearest.indexAt(entry);
        const double value = range.valueAt(point, pointCount);
        m_matches.push_back(Match{ point, value, valueText(value) });
    }
    // No colour is 0xFFFFFFFF, so every slot starts empty.
    m_slots.assign(SlotCount, Slot{ 0xFFFFFFFFu, NoValue });
}

BarValueMap::~BarValueMap() = default;

std::uint32_t BarValueMap::lookUp(ColorValue color)
{
    // NoPixel has the bits that mark an empty slot, so negative colours are turned away before the
    // cache.
    if (color < 0) {
        return NoValue;
    }
    const auto key = std::uint32_t(color);
    Slot &slot = m_slots[slotOf(key)];
    if (slot.color != key) {
        const std::int64_t match = m_nearest.nearestEntry(color);
        // A failed search is remembered too, as 0; a match at position 0 is stored as 1.
        slot = Slot{ key, match < 0 ? NoValue : FirstMatch + std::uint32_t(match) };
    }
    return slot.entry;
}

const BarValueMap::Match *BarValueMap::matchOf(ColorValue color)
{
    const std::uint32_t entry = lookUp(color);
    return entry >= FirstMatch ? &m_matches[entry - FirstMatch] : nullptr;
}

std::int64_t BarValueMap::pointOf(ColorValue color)
{
    const Match *match = matchOf(color);
    return match ? match->point : -1;
}

std::optional<double> BarValueMap::valueOf(ColorValue color)
{
    const Match *match = matchOf(color);
    return match ? std::optional<double>(match->value) : std::nullopt;
}

QByteArrayView BarValueMap::textOf(ColorValue color)
{
    const Match *match = matchOf(color);
    return match ? QByteArrayView(match->text) : QByteArrayView();
}
