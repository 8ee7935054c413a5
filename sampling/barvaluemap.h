#ifndef SAMPLING_BARVALUEMAP_H
#define SAMPLING_BARVALUEMAP_H

#include "barrange.h"
#include "colorvalue.h"
#include "nearestcolor.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>
#include <vector>

/// Turns colours into the data values a colour bar stands for: a colour takes the value of the
/// bar point whose colour is nearest to it (smallest index on a tie), provided the squared
/// distance is at most the tolerance squared; otherwise it has no value. The answers are kept
/// in a cache of 2 MiB by colour, so a picture of a few thousand colours, such as a heat map,
/// costs about one cache read per pixel; a colour that meets another in its slot is matched
/// again when it comes back.
class BarValueMap
{
public:
    /// barColors are the colours read at the bar's points, each with its index among the
    /// pointCount points; points with no pixel take no part. tolerance is 0 to 441.
    BarValueMap(const std::vector<IndexedColor> &barColors, std::int64_t pointCount,
                const BarRange &range, int tolerance);
    ~BarValueMap();

    BarValueMap(const BarValueMap &) = delete;
    BarValueMap &operator=(const BarValueMap &) = delete;

    /// True when no bar point has a colour, so that no colour can have a value.
    bool isEmpty() const { return m_nearest.size() == 0; }

    /// The index of the bar point that gives color its value, -1 for no value.
    std::int64_t pointOf(ColorValue color);

    /// The value of color, nothing for no value.
    std::optional<double> valueOf(ColorValue color);

    /// The value of color as its shortest decimal text; empty for no value. Valid until the
    /// map is destroyed.
    QByteArrayView textOf(ColorValue color);

private:
    struct Match
    {
        std::int64_t point;
        double value;
        QByteArray text;
    };

    struct Slot
    {
        std::uint32_t color;
        std::uint32_t entry;
    };

    const Match *matchOf(ColorValue color);
    std::uint32_t lookUp(ColorValue color);

    NearestColor m_nearest;
    /// One per distinct bar colour, in NearestColor's order.
    std::vector<Match> m_matches;
    // The cache of answers, a slot per hash of the colour, each remembering the last colour
    // that came up there: 0 no value, otherwise 1 + the position in m_matches.
    std::vector<Slot> m_slots;
};

#endif
