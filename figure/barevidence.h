// Evidence: whether a strip found is a colour bar at all, and not a logo, a legend or a banner.
#ifndef FIGURE_BAREVIDENCE_H
#define FIGURE_BAREVIDENCE_H

#include "barstrip.h"

#include <QRect>
#include <QRgb>

#include <vector>

class QImage;

/// What speaks for a strip being a colour bar, gathered as it is read.
struct BarEvidence
{
    /// The tick labels read beside it, and the tick marks whose labels could not be read.
    int labels = 0;
    /// The tick marks beside it, labelled or not.
    int marks = 0;
    /// Whether its data area is filled with its colours and shows a good part of them.
    bool dataArea = false;

    /// Labels, tick marks or a data area: enough to call the strip a colour bar whatever else
    /// the picture holds.
    bool isEnough() const;
};

/// The tick marks on the side of a strip where they are most: short lines out across its frame
/// (or its edge), each a few pixels thick. A legend's patches or a logo have none.
int tickMarks(const QImage &image, const BarStrip &strip);

/// Whether area, found in the colours along a strip (colors), is filled with them wall to wall
/// and shows a good part of them, as a heat map drawn with the bar does: not a pie in a legend's
/// colours, a bar chart's bars, or the rest of a banner in one of the strip's end colours.
bool isDataArea(const QImage &image, const QRect &area, const std::vector<QRgb> &colors,
                bool compressed);

/// Whether the picture holds nothing but the given strips (their frames with them) and data
/// areas: a colour bar cut out of its figure needs no more evidence, as nothing else in the
/// picture could be taken for one.
bool holdsNothingElse(const QImage &image, const std::vector<QRect> &strips,
                      const std::vector<QRect> &areas);

#endif
