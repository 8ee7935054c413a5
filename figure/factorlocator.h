// Finding tick labels: the factor or offset printed once beyond a bar's high end.
#ifndef FIGURE_FACTORLOCATOR_H
#define FIGURE_FACTORLOCATOR_H

#include "barstrip.h"
#include "locatedlabel.h"

#include <optional>
#include <vector>

class ScalePicture;

/// The text printed once beyond a bar's high end (above a vertical bar, past the labels at the
/// right end of a horizontal one), where plotting programs print a factor or an offset for all
/// labels; nothing where there is no text.
std::optional<LocatedLabel> locateFactor(const ScalePicture &picture, const BarStrip &strip,
                                         BarSide side, const std::vector<LocatedLabel> &labels);

#endif
