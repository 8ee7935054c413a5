#ifndef SAMPLING_BARVALUEMAP_H
#define SAMPLING_BARVALUEMAP_H

#include "barrange.h"
#include "colorvalue.h"
#include "nearestcolor.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

/// Turns colours into the data values a colour bar stands for: a colour takes the value of the
/// bar point whose colour is nearest to it (smallest index on a tie), provided the squared
/// distance is at most the tolerance squared; otherwise it has no value. Each distinct colour is
/// matched once and then looked up, so a picture costs about one table read per pixel.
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

    const Match *matchOf(ColorValue color);
    std::uint32_t lookUp(ColorValue color);

    NearestColor m_nearest;
    std::int64_t m_pointCount;
    BarRange m_range;
    std::vector<Match> m_matches;
    std::unordered_map<std::int64_t, std::uint32_t> m_matchOfPoint;
    // The cache, one entry per 24-bit colour, in pages allocated when a colour of theirs first
    // comes up: 0 not matched yet, 1 no value, otherwise 2 + the position in m_matches.
    std::vector<std::unique_ptr<std::uint32_t[]>> m_pages;
};

#endif
