// Range fit: the line through a bar's tick labels, and the range it gives the bar's ends.
#ifndef FIGURE_RANGEFIT_H
#define FIGURE_RANGEFIT_H

#include "ticklabel.h"

#include <optional>
#include <vector>

struct FoundBar;

/// A straight line through tick labels: value = offset + slope * position, in log10 of the
/// values for a logarithmic scale.
struct TickLine
{
    double offset = 0;
    double slope = 0;
    bool logarithmic = false;

    /// The value the line gives a position along the bar.
    double valueAt(double position) const;
};

/// The line that tick labels fit: every label within a pixel and a half of it (in position),
/// linear where the values fit that way, otherwise logarithmic where they all lie above 0. A
/// single label that disagrees with four or more others is taken for a misreading and left out
/// (when leaving out one of several would do, only one after which the rest agree at least
/// twice as closely as after any other); otherwise labels that do not fit one line give
/// nothing, as do fewer than two labels.
std::optional<TickLine> fitTicks(const std::vector<TickLabel> &ticks);

/// As above, with the tick marks of labels beside the bar that could not be read (a raised
/// exponent too small to make out): the labels read first give the line. Where they step
/// evenly (every step between neighbours a whole number of the smallest, in value), a mark
/// that the line places within a tenth of a step of a value of those steps, between the
/// labels or one step beyond them, stands for that value, and the line is fitted once more
/// with them all (kept when every label and mark lies within a pixel and a half of it). The
/// marks only ever tighten a line the read labels give; alone they give none.
std::optional<TickLine> fitTicks(const std::vector<TickLabel> &ticks,
                                 const std::vector<double> &unreadMarks);

/// Gives the bar the range of the line its labels and unread marks fit at its ends, from and to
/// turned where the values fall from one to the other, and marks the labels the line left out
/// as not used. No range where they fit none or it gives both ends one value (or not a number),
/// and none, with the reason in the bar's rangeDoubt, where the labels are too little to go
/// by: two labels only, unless both are read for sure, no other label beside the bar is left
/// unread and their values rise the bar's usual way (up, or to the right); or labels that
/// cover less than half of the bar between its ends.
void fitRange(FoundBar &bar, const std::vector<double> &unreadMarks);

#endif
