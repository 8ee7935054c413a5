// Ranking: the bars found, the likeliest first, patches of another bar's data left out.
#include "barranking.h"

#include "barpanel.h"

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
// Two bars claim the same area where their areas share at least this share of the smaller.
constexpr double SharedAreaShare = 0.5;

bool isSameArea(const QRect &one, const QRect &other)
{
    const QRect common = one.intersected(other);
    return qint64(common.width()) * common.height()
           >= SharedAreaShare
                      * std::min(qint64(one.width()) * one.height(),
                                 qint64(other.width()) * other.height());
}

// Whether the area found for bar belongs to another of the bars: one lies between them, or
// claims the same area from nearer (the bar's own panel was not found, and the next in its
// colours is another bar's).
bool isAnotherBarsArea(const FoundBar &bar, const std::vector<FoundBar> &bars)
{
    const QRect &area = *bar.area;
    const QRect between = spaceBetween(bar.strip, area);
    const double distance = distanceBetween(bar.strip, area);
    for (const FoundBar &other : bars) {
        if (&other == &bar) {
            continue;
        }
        if (between.isValid() && between.intersects(other.strip.rect)) {
            return true;
        }
        if (other.area && isSameArea(*other.area, area)
            && distanceBetween(other.strip, *other.area) < distance) {
            return true;
        }
    }
    return false;
}

// A data area belongs to the bar beside it: a bar whose area is another bar's has none.
void leaveOutOthersAreas(std::vector<FoundBar> &bars)
{
    std::vector<bool> others(bars.size(), false);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        others[i] = bars[i].area && isAnotherBarsArea(bars[i], bars);
    }
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (others[i]) {
            bars[i].area.reset();
        }
    }
}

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
    leaveOutOthersAreas(bars);
    return bars;
}
