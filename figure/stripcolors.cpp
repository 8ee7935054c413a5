// Strip search: whether the colours along a strip are a colour bar's.
#include "stripcolors.h"

#include "figuregrid.h"

#include <QHash>

#include <cmath>
#include <cstdint>

namespace stripsearch {

namespace {

// No colour takes more than this share of a colour bar's length.
constexpr double MaximumCommonShare = 0.6;
// A colour taking this share of a strip in more than so many stretches is a background that
// the strip keeps coming back to: a row of text, not a colour bar.
constexpr double RecurringShare = 0.25;
constexpr int MaximumRecurrences = 4;
// A pixel this near the commonest colour is one of its own; one this far has left it.
constexpr int CommonestNoise = 16;
constexpr int LeftCommonest = 64;
// The colours along a colour bar span at least this distance in the colour cube, and move on at
// least once: a stepped map may have two levels.
constexpr int MinimumColorSpan = 50;
constexpr int MinimumDistinct = 2;

int colorSpan(const std::vector<QRgb> &colors)
{
    // The farthest colour from the first, and the farthest from that: near enough the widest
    // distance between two colours of the strip.
    const auto farthest = [&](QRgb from) {
        QRgb best = from;
        int distance = -1;
        for (const QRgb color : colors) {
            const int d = squaredDistance(color, from);
            if (d > distance) {
                distance = d;
                best = color;
            }
        }
        return best;
    };
    const QRgb a = farthest(colors.front());
    const QRgb b = farthest(a);
    return int(std::sqrt(double(squaredDistance(a, b))));
}

// The strip's commonest colour (to within a few levels): its share of the strip, and the
// separate stretches it takes. A band of background crossed by tick marks or labels is mostly
// one colour; a row of text comes back to its background again and again; a colour bar of at
// least three colours passes through each of its colours once or twice.
struct Commonest
{
    double share = 0;
    int stretches = 0;
};

Commonest commonestColor(const std::vector<QRgb> &colors)
{
    const auto bin = [](QRgb color) {
        return qRgb(qRed(color) >> 3, qGreen(color) >> 3, qBlue(color) >> 3);
    };
    QHash<QRgb, int> counts;
    int most = 0;
    QRgb commonest = 0;
    for (const QRgb color : colors) {
        const int count = ++counts[bin(color)];
        if (count > most) {
            most = count;
            commonest = bin(color);
        }
    }
    Commonest result;
    result.share = double(most) / double(colors.size());
    // The commonest colour's pixels, to within noise, and whether the strip left it for a
    // clearly other colour (ink) since the last of them.
    std::int64_t red = 0, green = 0, blue = 0, n = 0;
    for (const QRgb color : colors) {
        if (bin(color) == commonest) {
            red += qRed(color);
            green += qGreen(color);
            blue += qBlue(color);
            ++n;
        }
    }
    const QRgb typical = qRgb(int(red / n), int(green / n), int(blue / n));
    bool left = true;
    for (const QRgb color : colors) {
        const int distance = channelDistance(color, typical);
        if (distance <= CommonestNoise) {
            result.stretches += left ? 1 : 0;
            left = false;
        } else if (distance > LeftCommonest) {
            left = true;
        }
    }
    return result;
}

// How many times the colour along the strip moves on by more than a level or two: a smooth map
// that changes by a level per pixel moves on as often as a stepped one.
int distinctColors(const std::vector<QRgb> &colors)
{
    int count = 1;
    QRgb last = colors.front();
    for (const QRgb color : colors) {
        if (channelDistance(color, last) > 2) {
            ++count;
            last = color;
        }
    }
    return count;
}

} // namespace

std::optional<ColorSpread> barColorSpread(const std::vector<QRgb> &colors)
{
    const int span = colorSpan(colors);
    if (span < MinimumColorSpan) {
        return std::nullopt;
    }
    const int distinct = distinctColors(colors);
    const Commonest commonest = commonestColor(colors);
    if (distinct < MinimumDistinct || commonest.share > MaximumCommonShare
        || (commonest.share >= RecurringShare && commonest.stretches > MaximumRecurrences)) {
        return std::nullopt;
    }
    return ColorSpread{ span, distinct };
}

} // namespace stripsearch
