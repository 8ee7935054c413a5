/*
 * Gives the value text of a colour through a found bar and remembers it, since pictures repeat
 * their colours. valueOf looks in the one slot a colour can have and calls fill when another
 * colour is there, so colours that share a slot replace each other. The text is handed out as a
 * view into the slot and holds only until that slot is filled anew.
 */
#include "foundbarvalues.h"

#include "foundbar.h"
#include "pixelsource.h"
#include "stripprofile.h"
#include "valuetext.h"

#include <algorithm>
#include <cstring>

namespace {

// 2^16 slots of 32 bytes: 2 MiB, at home in the processor's caches.
constexpr int SlotBits = 16;
constexpr std::size_t SlotCount = std::size_t(1) << SlotBits;

// A fraction along the bar within this of an end's share is at that end.
constexpr double FractionSlack = 1e-9;

// Fibonacci hashing: neighbouring colours, common in pictures, land far apart.
std::size_t slotOf(std::uint32_t color)
{
    // The product wraps at 32 bits and its top 16 bits are the slot: colour 1 gives 40503, colour
    // 2 gives 15470.
    return std::size_t((color * 2654435769u) >> (32 - SlotBits));
}

} // namespace

std::vector<ColorValue> stripColors(const PixelSource &picture, const FoundBar &bar)
{
    std::vector<ColorValue> colors;
    for (const QRgb color : barColors(picture, bar)) {
        colors.push_back(colorValue(qRed(color), qGreen(color), qBlue(color)));
    }
    return colors;
}

// The end share is one block of a stepped bar, 0.1 for ten steps, since a whole block has one
// value. On a continuous bar it is 0, leaving just the end itself.
FoundBarValues::FoundBarValues(const PixelSource &picture, const FoundBar &bar,
                               const BarRange &range, int tolerance, const FigureLook &look)
    : m_map(picture, bar, range, tolerance, look),
      m_endFraction(bar.kind == FoundBar::Kind::Stepped && bar.steps > 0 ? 1.0 / bar.steps : 0.0),
      m_ends(stripColors(picture, bar))
{
    // No colour is 0xFFFFFFFF, so every slot starts empty.
    m_slots.assign(SlotCount, Slot{ 0xFFFFFFFFu, 0, Withheld::No, BarEnd::None, {} });
}

void FoundBarValues::fill(Slot &slot, ColorValue color)
{
    slot.color = std::uint32_t(color);
    slot.length = 0;
    slot.beyond = BarEnd::None;
    const FigureValueMap::Reading reading = m_map.readingOf(color);
    const std::optional<double> &fraction = reading.fraction;
    slot.withheld = reading.withheld == FigureValueMap::Withheld::Background  ? Withheld::Background
                    : reading.withheld == FigureValueMap::Withheld::TwoPlaces ? Withheld::TwoPlaces
                                                                              : Withheld::No;
    const std::optional<double> value = fraction ? m_map.valueOf(color) : std::nullopt;
    // An empty result is remembered like any other: length stays 0, and withheld keeps the reason.
    if (!value) {
        return;
    }
    const QByteArray text = valueText(*value);
    // A text longer than the slot's buffer is cut to fit.
    const auto length = std::min<qsizetype>(text.size(), qsizetype(sizeof slot.text));
    std::memcpy(slot.text, text.constData(), std::size_t(length));
    slot.length = std::uint8_t(length);
    if (*fraction <= m_endFraction + FractionSlack && m_ends.isBeyondLow(color)) {
        slot.beyond = BarEnd::Low;
    } else if (*fraction >= 1 - m_endFraction - FractionSlack && m_ends.isBeyondHigh(color)) {
        slot.beyond = BarEnd::High;
    }
}

PixelValue FoundBarValues::valueOf(ColorValue color)
{
    // Negative colours stand for no pixel and must not reach the slots, where a cast -1 would
    // match the empty mark 0xFFFFFFFF.
    if (color < 0) {
        return PixelValue{};
    }
    Slot &slot = m_slots[slotOf(std::uint32_t(color))];
    if (slot.color != std::uint32_t(color)) {
        fill(slot, color);
    }
    return PixelValue{ QByteArrayView(slot.text, slot.length), slot.beyond, slot.withheld };
}
