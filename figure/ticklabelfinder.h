// Finding tick labels: both sides of a bar located and read, each label tied to its tick mark.
#ifndef FIGURE_TICKLABELFINDER_H
#define FIGURE_TICKLABELFINDER_H

#include "barstrip.h"
#include "ticklabel.h"

#include <QString>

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

/// What the labels beside a bar give.
struct TickLabels
{
    std::vector<TickLabel> labels;
    /// The positions along the bar of the tick marks whose labels could not be read.
    std::vector<double> unreadMarks;
    /// The unit every label carries before or after its number ("s", "K", "$"); empty
    /// without one.
    QString unit;
    /// Whether the labels read both with a decimal point and with a decimal comma, to other
    /// numbers each ("1.000" … "5.000"): the labels in doubt have no value (NaN), and no range
    /// may be fitted to them.
    bool marksAmbiguous = false;
};

/// As findTickLabels(), with the unread marks, the labels' unit and doubt.
TickLabels readTickLabels(const ScalePicture &picture, const BarStrip &strip, LabelReader &reader,
                          const SearchStop *stop = nullptr);

#endif
