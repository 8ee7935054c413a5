// Finding the data area: the largest region of data, joined by those background parts from it.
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

// The pixels of each region, by root run.
std::vector<qint64> regionSizes(DataRegions &regions)
{
    const std::vector<DataRun> &runs = regions.runs;
    std::vector<qint64> sizes(runs.size(), 0);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        sizes[std::size_t(regions.root(int(i)))] += runs[i].last - runs[i].first + 1;
    }
    return sizes;
}

// The bounds of each region, by root run.
std::vector<QRect> regionBounds(DataRegions &regions)
{
    const std::vector<DataRun> &runs = regions.runs;
    std::vector<QRect> bounds(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        bounds[std::size_t(regions.root(int(i)))] |=
                QRect(QPoint(runs[i].first, runs[i].y), QPoint(runs[i].last, runs[i].y));
    }
    return bounds;
}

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

} // namespace

// A band of the background's own colour across the data (a diverging map's white middle)
// parts it into regions side by side that fill the same plot area: a large region level
// with the largest on both sides, with nothing but background and data between them, is
// part of it. Plots side by side have their frames and labels between them.
std::optional<JoinedRegion> joinLargestRegion(const QImage &image, AreaPixels &pixels,
                                              DataRegions &regions, const QRect &excluded,
                                              qint64 minimumPixels)
{
    const std::vector<qint64> sizes = regionSizes(regions);
    const auto largest = std::size_t(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
    if (sizes[largest] < minimumPixels) {
        return std::nullopt;
    }
    const std::vector<QRect> bounds = regionBounds(regions);
    JoinedRegion region{ bounds[largest], std::vector<bool>(regions.runs.size(), false) };
    region.joined[largest] = true;
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t root = 0; root < regions.runs.size(); ++root) {
            const QRect &other = bounds[root];
            if (region.joined[root] || other.isNull()
                || sizes[root] * MergedRegionShare < sizes[largest]) {
                continue;
            }
            const std::optional<QRect> gap = gapBetween(other, region.bounds);
            if (!gap) {
                continue;
            }
            // Regions whose bounds meet or overlap need no look between them.
            if (gap->isValid()
                && (gap->intersects(excluded) || !onlyBackgroundAndData(image, pixels, *gap))) {
                continue;
            }
            region.joined[root] = true;
            region.bounds |= other;
            grew = true;
        }
    }
    return region;
}
