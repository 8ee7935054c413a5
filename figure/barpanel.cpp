// Finding the data area: the panel of data a bar belongs to, level with it and the nearest.
#include "barpanel.h"

#include "joinedregion.h"

#include <algorithm>
#include <cmath>

namespace {

// A bar and its panel share at least this share of the shorter of their lengths: a bar may be
// drawn shorter than its panel or span two panels stacked, but it is not beside a panel it
// only reaches the corner of.
constexpr double LevelShare = 0.5;
// A panel of less than 1 / LeastPanelShare of the largest panel's pixels is no plot: the bar's
// tick labels in a grey map's colours, or a compressed picture's ringing beside its frame.
constexpr qint64 LeastPanelShare = 20;

// The first and last pixel of a rectangle along a bar (rows beside a vertical bar).
std::pair<int, int> along(const BarStrip &strip, const QRect &rect)
{
    return strip.isVertical() ? std::pair(rect.top(), rect.bottom())
                              : std::pair(rect.left(), rect.right());
}

// The same across it.
std::pair<int, int> across(const BarStrip &strip, const QRect &rect)
{
    return strip.isVertical() ? std::pair(rect.left(), rect.right())
                              : std::pair(rect.top(), rect.bottom());
}

// The pixels from one stretch to the other, 0 where they meet or overlap.
int gap(std::pair<int, int> a, std::pair<int, int> b)
{
    return std::max({ 0, b.first - a.second - 1, a.first - b.second - 1 });
}

// Whether a panel lies around a larger one: a plot's margin in a light colour of the map, parted
// from its data by a line of the background's colour, is no data of its own.
bool isMarginOfAnother(const DataPanels &panels, std::size_t index)
{
    for (std::size_t other = 0; other < panels.bounds.size(); ++other) {
        if (panels.pixels[other] > panels.pixels[index]
            && panels.bounds[index].contains(panels.bounds[other])) {
            return true;
        }
    }
    return false;
}

} // namespace

bool isLevelWith(const BarStrip &strip, const QRect &area)
{
    const auto [barFirst, barLast] = along(strip, strip.rect);
    const auto [areaFirst, areaLast] = along(strip, area);
    const int common = std::min(barLast, areaLast) - std::max(barFirst, areaFirst) + 1;
    const int shorter = std::min(barLast - barFirst, areaLast - areaFirst) + 1;
    return common > 0 && common >= LevelShare * shorter;
}

double distanceBetween(const BarStrip &strip, const QRect &area)
{
    return std::hypot(double(gap(along(strip, strip.rect), along(strip, area))),
                      double(gap(across(strip, strip.rect), across(strip, area))));
}

QRect spaceBetween(const BarStrip &strip, const QRect &area)
{
    const auto [barFirst, barLast] = along(strip, strip.rect);
    const auto [areaFirst, areaLast] = along(strip, area);
    const auto [barNear, barFar] = across(strip, strip.rect);
    const auto [areaNear, areaFar] = across(strip, area);
    const int first = std::max(barFirst, areaFirst);
    const int last = std::min(barLast, areaLast);
    // From the far side of the one to the near side of the other, whichever comes first.
    const int from = areaNear > barFar ? barFar + 1 : areaFar + 1;
    const int to = areaNear > barFar ? areaNear - 1 : barNear - 1;
    if (last < first || to < from) {
        return QRect();
    }
    return strip.isVertical() ? QRect(QPoint(from, first), QPoint(to, last))
                              : QRect(QPoint(first, from), QPoint(last, to));
}

std::optional<int> barPanel(const DataPanels &panels, const BarStrip &strip)
{
    const qint64 largestPanel =
            panels.pixels.empty() ? 0
                                  : *std::max_element(panels.pixels.begin(), panels.pixels.end());
    std::optional<int> best;
    double nearest = 0;
    qint64 largest = 0;
    for (std::size_t i = 0; i < panels.bounds.size(); ++i) {
        const QRect &bounds = panels.bounds[i];
        if (panels.pixels[i] * LeastPanelShare < largestPanel || !isLevelWith(strip, bounds)
            || isMarginOfAnother(panels, i)) {
            continue;
        }
        const double distance = distanceBetween(strip, bounds);
        const qint64 size = panels.pixels[i];
        if (!best || distance < nearest || (distance == nearest && size > largest)) {
            best = int(i);
            nearest = distance;
            largest = size;
        }
    }
    return best;
}
