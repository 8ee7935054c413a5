// Ranking: the bars found, the likeliest first, patches of another bar's data left out.
#include "barranking.h"

#include <algorithm>

namespace {

// A bar whose labels give a range counts this many times its strip's score when ranking.
constexpr double RangeWeight = 4;

// A strip this near inside a data area lies within it: the area leaves out the pixels that
// blend the data with its frame, a strip of the data's edge may keep one. So does a strip
// WithinNumerator / WithinDenominator of which lies inside: a band of background across the
// data (a diverging map's white middle) may leave a strip of the data outside the area found.
constexpr int AreaSlack = 2;
constexpr qint64 WithinNumerator = 3;
constexpr qint64 WithinDenominator = 4;

} // namespace

RankedBar rankBar(FoundBar bar, double stripScore)
{
    const double score = stripScore * (bar.range ? RangeWeight : 1);
    return { std::move(bar), score };
}

std::vector<FoundBar> rankBars(std::vector<RankedBar> ranked)
{
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const RankedBar &a, const RankedBar &b) { return a.score > b.score; });
    // A strip (mostly) within the data area of a better bar is a patch of its data, not a bar; so
    // is one within the data area of a worse bar that lies outside its own (a heat map's edge
    // column of cells, labelled by the plot's axis, beside a bar whose labels gave no range). Where
    // each lies within the other's area (a bar inset in its heat map), the better one stands.
    const auto within = [](const std::optional<QRect> &area, const BarStrip &strip) {
        if (!area) {
            return false;
        }
        const QRect common = area->adjusted(-AreaSlack, -AreaSlack, AreaSlack, AreaSlack)
                                     .intersected(strip.rect);
        return qint64(common.width()) * common.height() * WithinDenominator
               >= qint64(strip.rect.width()) * strip.rect.height() * WithinNumerator;
    };
    std::vector<FoundBar> bars;
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        const FoundBar &bar = ranked[i].bar;
        bool inData = false;
        for (std::size_t j = 0; j < ranked.size() && !inData; ++j) {
            const FoundBar &other = ranked[j].bar;
            inData = j != i && within(other.area, bar.strip)
                     && (j < i || (bar.area && !within(bar.area, other.strip)));
        }
        if (!inData) {
            bars.push_back(bar);
        }
    }
    return bars;
}
