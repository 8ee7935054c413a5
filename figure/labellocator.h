// Finding tick labels: where the labels beside one side of a bar stand, the steps in order.
#ifndef FIGURE_LABELLOCATOR_H
#define FIGURE_LABELLOCATOR_H

#include "barstrip.h"
#include "locatedlabel.h"

#include <optional>
#include <vector>

class ScalePicture;

/// The labels beside one side of a colour bar, in the order of their positions along it:
/// text (pixels far from the background next to the bar) beyond the tick marks, one label per
/// line beside a vertical bar and side by side along a horizontal one; an axis title farther
/// out is left out.
std::vector<LocatedLabel> locateTickLabels(const ScalePicture &picture, const BarStrip &strip,
                                           BarSide side);

/// The text printed once beyond a bar's high end (above a vertical bar, past the labels at the
/// right end of a horizontal one), where plotting programs print a factor or an offset for all
/// labels; nothing where there is no text.
std::optional<LocatedLabel> locateFactor(const ScalePicture &picture, const BarStrip &strip,
                                         BarSide side, const std::vector<LocatedLabel> &labels);

#endif
