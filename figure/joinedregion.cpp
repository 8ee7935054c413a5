// Finding the data area: the panels of data, large regions joined by those background parts.
#include "joinedregion.h"

#include "areapixels.h"
#include "dataregions.h"

#include <QImage>

#include <algorithm>

namespace {

// A region parted from the largest by a band of background joins it when it is at least
// 1 / MergedRegionShare of its size and level with it or within its span to within
// MergedRegionSlack pixels.
constexpr qint64 MergedRegionShare = 5;
constexpr int MergedRegionSlack = 3;

// Level with the bounds, or within them (a cell of a grid drawn over the data beside a row
// or column of cells already joined).
bool within(int a0, int a1, int b0, int b1)
{
    return a0 >= b0 - MergedRegionSlack && a1 <= b1 + MergedRegionSlack;
}

// The rectangle between a region and the bounds it is level with, above or below or beside
// them (not valid where they meet or overlap); nothing where it is level with them neither way.
std::optional<QRect> gapBetween(const QRect &other, const QRect &bounds)
{
    if (within(other.left(), other.right(), bounds.left(), bounds.right())) {
        const int left = std::max(other.left(), bounds.left());
        const int right = std::min(other.right(), bounds.right());
        return other.top() > bounds.bottom()
                       ? QRect(QPoint(left, bounds.bottom() + 1), QPoint(right, other.top() - 1))
                       : QRect(QPoint(left, other.bottom() + 1), QPoint(right, bounds.top() - 1));
    }
    if (within(other.top(), other.bottom(), bounds.top(), bounds.bottom())) {
        const int top = std::max(other.top(), bounds.top());
        const int bottom = std::min(other.bottom(), bounds.bottom());
        return other.left() > bounds.right()
                       ? QRect(QPoint(bounds.right() + 1, top), QPoint(other.left() - 1, bottom))
                       : QRect(QPoint(other.right() + 1, top), QPoint(bounds.left() - 1, bottom));
    }
    return std::nullopt;
}

// Whether nothing but background and data lies in the gap.
bool onlyBackgroundAndData(const QImage &image, AreaPixels &pixels, const QRect &gap)
{
    for (int y = gap.top(); y <= gap.bottom(); ++y) {
        for (int x = gap.left(); x <= gap.right(); ++x) {
            if (!pixels.isBackgroundOrData(image.pixel(x, y))) {
                return false;
            }
        }
    }
    return true;
}

// The regions that may join a panel (at least 1 / MergedRegionShare of the smallest region that
// begins one), by root run.
std::vector<std::size_t> joinableRoots(DataRegions &regions, const std::vector<qint64> &sizes,
                                       qint64 minimumPixels)
{
    std::vector<std::size_t> roots;
    for (std::size_t i = 0; i < regions.runs.size(); ++i) {
        if (regions.root(int(i)) == int(i) && sizes[i] * MergedRegionShare >= minimumPixels) {
            roots.push_back(i);
        }
    }
    return roots;
}

} // namespace

JoinedRegion DataPanels::panel(int index) const
{
    JoinedRegion region{ bounds[std::size_t(index)], std::vector<bool>(panelOf.size(), false) };
    for (std::size_t root = 0; root < panelOf.size(); ++root) {
        region.joined[root] = panelOf[root] == index;
    }
    return region;
}

// A band of the background's own colour across the data (a diverging map's white middle)
// parts it into regions side by side that fill the same plot area: a large region level
// with a panel's seed on both sides, with nothing but background and data between them, is
// part of it. Plots side by side have their frames and labels between them, and each is a
// panel of its own.
DataPanels joinRegions(const QImage &image, AreaPixels &pixels, DataRegions &regions,
                       const QRect &excluded, qint64 minimumPixels)
{
    const std::vector<qint64> sizes = regions.sizes();
    const std::vector<QRect> bounds = regions.bounds();
    const std::vector<std::size_t> roots = joinableRoots(regions, sizes, minimumPixels);
    std::vector<std::size_t> seeds = roots;
    std::stable_sort(seeds.begin(), seeds.end(),
                     [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });

    DataPanels panels{ {}, {}, std::vector<int>(regions.runs.size(), -1) };
    for (const std::size_t seed : seeds) {
        if (sizes[seed] < minimumPixels) {
            break;
        }
        if (panels.panelOf[seed] >= 0) {
            continue;
        }
        const int panel = int(panels.bounds.size());
        QRect joined = bounds[seed];
        qint64 pixelCount = sizes[seed];
        panels.panelOf[seed] = panel;
        for (bool grew = true; grew;) {
            grew = false;
            for (const std::size_t root : roots) {
                if (panels.panelOf[root] >= 0 || sizes[root] * MergedRegionShare < sizes[seed]) {
                    continue;
                }
                const std::optional<QRect> gap = gapBetween(bounds[root], joined);
                if (!gap) {
                    continue;
                }
                // Regions whose bounds meet or overlap need no look between them.
                if (gap->isValid()
                    && (gap->intersects(excluded) || !onlyBackgroundAndData(image, pixels, *gap))) {
                    continue;
                }
                panels.panelOf[root] = panel;
                joined |= bounds[root];
                pixelCount += sizes[root];
                grew = true;
            }
        }
        panels.bounds.push_back(joined);
        panels.pixels.push_back(pixelCount);
    }
    return panels;
}
