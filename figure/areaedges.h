// Finding the data area: its bounds cut down to the data, and its frame lines left out.
#ifndef FIGURE_AREAEDGES_H
#define FIGURE_AREAEDGES_H

#include <QRect>

class QImage;
struct DataRegions;
struct JoinedRegion;

// The region's bounds cut down while an edge line is mostly not data of the region (labels and
// ticks joined to it).
QRect trimToData(DataRegions &regions, const JoinedRegion &region);

// The area without the lines of a frame drawn around it in one colour (of the bar's, or joined
// to it by compression noise).
QRect leaveOutFrame(const QImage &image, const QRect &area);

#endif
