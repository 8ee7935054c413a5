// Finding the data area: the panels of data, large regions joined by those background parts.
#ifndef FIGURE_JOINEDREGION_H
#define FIGURE_JOINEDREGION_H

#include <QRect>
#include <QtGlobal>

#include <vector>

class AreaPixels;
class QImage;
struct DataRegions;

// A panel's data: the bounds of the regions it joins, and by root run whether a region is one
// of them.
struct JoinedRegion
{
    QRect bounds;
    std::vector<bool> joined;
};

// The panels of a figure's data, largest seed first: each its bounds and pixels, and by root
// run the panel a region belongs to (-1 for none).
struct DataPanels
{
    std::vector<QRect> bounds;
    std::vector<qint64> pixels;
    std::vector<int> panelOf;

    JoinedRegion panel(int index) const;
};

// The regions of regions joined into panels: the largest region, joined by the large regions
// level with it that only the background's colour and data part from it (nothing of them in
// excluded, the bar and its margin); then the largest region left, and so on. A region of fewer
// than minimumPixels pixels begins no panel.
DataPanels joinRegions(const QImage &image, AreaPixels &pixels, DataRegions &regions,
                       const QRect &excluded, qint64 minimumPixels);

#endif
