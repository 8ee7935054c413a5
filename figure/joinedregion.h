// Finding the data area: the largest region of data, joined by those background parts from it.
#ifndef FIGURE_JOINEDREGION_H
#define FIGURE_JOINEDREGION_H

#include <QRect>
#include <QtGlobal>

#include <optional>
#include <vector>

class AreaPixels;
class QImage;
struct DataRegions;

// The data's region: the bounds of the regions it joins, and by root run whether a region is
// one of them.
struct JoinedRegion
{
    QRect bounds;
    std::vector<bool> joined;
};

// The largest region of regions, joined by the large regions level with it that only the
// background's colour and data part from it (nothing of them in excluded, the bar and its
// margin). Nothing when the largest region has fewer than minimumPixels pixels.
std::optional<JoinedRegion> joinLargestRegion(const QImage &image, AreaPixels &pixels,
                                              DataRegions &regions, const QRect &excluded,
                                              qint64 minimumPixels);

#endif
