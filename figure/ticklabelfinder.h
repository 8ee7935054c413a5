// Finding tick labels: both sides of a bar located and read, each label tied to its tick mark.
#ifndef FIGURE_TICKLABELFINDER_H
#define FIGURE_TICKLABELFINDER_H

#include "barstrip.h"
#include "ticklabel.h"

#include <vector>

class LabelReader;
class ScalePicture;
class SearchStop;

/// The tick labels printed beside a colour bar, in the order of their positions along it: the
/// labels are located on both sides of the strip, read, and each tied to its tick mark (or,
/// without marks, to the label's middle). Labels that do not read as a number are left out.
std::vector<TickLabel> findTickLabels(const ScalePicture &picture, const BarStrip &strip,
                                      LabelReader &reader);

/// As above; unreadMarks receives the positions along the bar of the tick marks whose labels
/// (beside the same side, between the bar's ends) could not be read. Once stop is set, no
/// further label is read.
std::vector<TickLabel> findTickLabels(const ScalePicture &picture, const BarStrip &strip,
                                      LabelReader &reader, std::vector<double> &unreadMarks,
                                      const SearchStop *stop = nullptr);

#endif
