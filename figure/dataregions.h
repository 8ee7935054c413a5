// Finding the data area: the data pixels of each row as runs, joined into regions.
#ifndef FIGURE_DATAREGIONS_H
#define FIGURE_DATAREGIONS_H

#include <QRect>
#include <QtGlobal>

#include <cstddef>
#include <vector>

class AreaPixels;
class QImage;

// Data pixels of a row, first to last, the seams and cell edges between them included.
struct DataRun
{
    int y;
    int first;
    int last;
};

// The runs of a picture's data in the order found (top to bottom, left to right in a row), each
// joined with the runs above it touches into a region.
struct DataRegions
{
    std::vector<DataRun> runs;
    // A run's parent in its region, itself for the region's root.
    std::vector<int> parents;

    // The region of run i: the index of its root run.
    int root(int i);
    // The pixels of each region, by root run (0 for a run that is not a root).
    std::vector<qint64> sizes();
    // The bounds of each region, by root run (null for a run that is not a root).
    std::vector<QRect> bounds();
};

// The data pixels of the picture outside excluded (the bar with its margin), as runs joined into
// regions with the runs of the rows above they touch.
DataRegions findDataRegions(const QImage &image, AreaPixels &pixels, const QRect &excluded);

#endif
