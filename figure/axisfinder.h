// Reading a data area's axes: the tick labels below and left of it, and the range they give.
#ifndef FIGURE_AXISFINDER_H
#define FIGURE_AXISFINDER_H

#include "figureaxis.h"

#include <QRect>

class LabelReader;
class ScalePicture;
class SearchStop;

/// The x axis below the data area and the y axis left of it: their tick labels located and read
/// as a colour bar's are, and the line through them fitted (linear, or logarithmic where the
/// values fit that way) where at least three labels agree on it. Without a reader, or where no
/// labels read as numbers, each axis is given without labels or range.
FigureAxes findAxes(const ScalePicture &picture, const QRect &area, LabelReader *reader,
                    const SearchStop *stop = nullptr);

#endif
