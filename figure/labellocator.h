// Finding tick labels: where the labels beside one side of a bar stand, the steps in order.
#ifndef FIGURE_LABELLOCATOR_H
#define FIGURE_LABELLOCATOR_H

#include "barstrip.h"
#include "locatedlabel.h"

#include <vector>

class ScalePicture;

/// The labels beside one side of a colour bar, in the order of their positions along it:
/// text (pixels far from the background next to the bar) beyond the tick marks, one label per
/// line beside a vertical bar and side by side along a horizontal one; an axis title farther
/// out is left out.
std::vector<LocatedLabel> locateTickLabels(const ScalePicture &picture, const BarStrip &strip,
                                           BarSide side);

#endif
