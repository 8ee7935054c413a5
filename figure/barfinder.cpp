#include "barfinder.h"

#include "areafinder.h"
#include "figuregrid.h"
#include "rangefit.h"
#include "scalepicture.h"
#include "stripfinder.h"
#include "stripprofile.h"
#include "ticklabelfinder.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

// Only the likeliest strips are read further: reading labels takes the text recogniser a few
// milliseconds a label.
constexpr std::size_t MaximumBars = 6;
// A bar whose labels give a range counts this many times its strip's score when ranking.
constexpr double RangeWeight = 4;

// A strip whose colours run on past both its ends, with no line across it within EndLineReach
// pixels beyond them and across its whole thickness this far beyond them (a share of its
// thickness, at least MinimumRunOn pixels), is a band of a plot's data between lines drawn over
// it: a bar's end meets its frame, the background or an end triangle that narrows to a point.
constexpr int EndLineReach = 3;
constexpr double RunOnShare = 0.5;
constexpr int MinimumRunOn = 6;
// ... where this share of the pixels across lies within RunOnTolerance of the strip's colours.
constexpr double RunOnCover = 0.8;
constexpr int RunOnTolerance = 24;

// A strip this near inside a data area lies within it: the area leaves out the pixels that
// blend the data with its frame, a strip of the data's edge may keep one. So does a strip
// WithinNumerator / WithinDenominator of which lies inside: a band of background across the
// data (a diverging map's white middle) may leave a strip of the data outside the area found.
constexpr int AreaSlack = 2;
constexpr qint64 WithinNumerator = 3;
constexpr qint64 WithinDenominator = 4;

struct RankedBar
{
    FoundBar bar;
    double score;
};

// The ends of the strip on its centre line: bottom then top of a vertical strip, left then
// right of a horizontal one (a colour bar's usual low end first).
void setDefaultEnds(FoundBar &bar)
{
    const BarStrip &strip = bar.strip;
    if (strip.isVertical()) {
        bar.from = strip.pointAt(strip.rect.bottom());
        bar.to = strip.pointAt(strip.rect.top());
    } else {
        bar.from = strip.pointAt(strip.rect.left());
        bar.to = strip.pointAt(strip.rect.right());
    }
}

bool runsOnPastBothEnds(const QImage &image, const BarStrip &strip, const std::vector<QRgb> &colors)
{
    const QRect &rect = strip.rect;
    const int beyond = std::max(MinimumRunOn, int(strip.thickness() * RunOnShare));
    // Like the colours of the strip's end it runs on from.
    const auto likeShare = [&](int along, const std::vector<QRgb> &endColors) {
        int like = 0;
        for (int across = 0; across < strip.thickness(); ++across) {
            const QPoint p = strip.isVertical() ? QPoint(rect.left() + across, along)
                                                : QPoint(along, rect.top() + across);
            if (!image.rect().contains(p)) {
                return 0.0;
            }
            const QRgb pixel = image.pixel(p);
            like += std::any_of(endColors.begin(), endColors.end(),
                                [&](QRgb c) { return channelDistance(c, pixel) <= RunOnTolerance; })
                            ? 1
                            : 0;
        }
        return double(like) / strip.thickness();
    };
    const auto runsOn = [&](int end, int step, const std::vector<QRgb> &endColors) {
        for (int k = 1; k <= EndLineReach; ++k) {
            if (likeShare(end + k * step, endColors) <= 1 - RunOnCover) {
                return false;
            }
        }
        return likeShare(end + beyond * step, endColors) >= RunOnCover;
    };
    const std::size_t endLength = std::min(colors.size(), std::size_t(std::max(beyond, 8)));
    const std::vector<QRgb> firstColors(colors.begin(), colors.begin() + endLength);
    const std::vector<QRgb> lastColors(colors.end() - endLength, colors.end());
    const int first = strip.isVertical() ? rect.top() : rect.left();
    const int last = strip.isVertical() ? rect.bottom() : rect.right();
    return runsOn(first, -1, firstColors) && runsOn(last, 1, lastColors);
}

int positionOf(const BarStrip &strip, QPoint point)
{
    return strip.isVertical() ? point.y() : point.x();
}

void fitRange(FoundBar &bar, const std::vector<double> &unreadMarks)
{
    const auto line = fitTicks(bar.ticks, unreadMarks);
    if (!line) {
        return;
    }
    double low = line->valueAt(positionOf(bar.strip, bar.from));
    double high = line->valueAt(positionOf(bar.strip, bar.to));
    if (!std::isfinite(low) || !std::isfinite(high) || low == high) {
        return;
    }
    if (low > high) {
        std::swap(bar.from, bar.to);
        std::swap(low, high);
    }
    bar.range = BarRange(low, high, line->logarithmic);
}

} // namespace

std::vector<FoundBar> findBars(const ScalePicture &picture, LabelReader *reader)
{
    const QImage &image = picture.image();
    std::vector<RankedBar> ranked;
    for (const StripCandidate &candidate : findStrips(image, picture.isLossy())) {
        if (ranked.size() == MaximumBars) {
            break;
        }
        FoundBar bar;
        bar.strip = candidate.strip;
        setDefaultEnds(bar);
        const std::vector<QRgb> colors = stripColors(image, bar.strip);
        if (runsOnPastBothEnds(image, bar.strip, colors)) {
            continue;
        }
        const std::vector<ColorBlock> steps = colorSteps(colors);
        if (!steps.empty()) {
            bar.kind = FoundBar::Kind::Stepped;
            bar.steps = int(steps.size());
        }
        if (reader) {
            std::vector<double> unreadMarks;
            bar.ticks = findTickLabels(picture, bar.strip, *reader, unreadMarks);
            fitRange(bar, unreadMarks);
        }
        bar.area = findArea(image, bar.strip, colors, !candidate.lossless);
        const double score = candidate.score * (bar.range ? RangeWeight : 1);
        ranked.push_back({ std::move(bar), score });
    }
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
