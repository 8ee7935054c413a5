// Strips that run on: a band of a plot's data between lines drawn over it, not a bar.
#include "runonends.h"

#include "figuregrid.h"

#include <QImage>

#include <algorithm>

namespace {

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

} // namespace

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
