// The finder's result: a colour bar found in a figure, with its labels, range and data area.
#ifndef FIGURE_FOUNDBAR_H
#define FIGURE_FOUNDBAR_H

#include "barrange.h"
#include "figureaxis.h"
#include "barstrip.h"
#include "cellgrid.h"
#include "ticklabel.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

/// A colour bar found in a figure.
struct FoundBar
{
    enum class Kind { Continuous, Stepped };

    BarStrip strip;
    /// The first and the last pixel of the strip on its centre line; from is the end of the
    /// smaller values (without labels: the bottom of a vertical bar, the left of a horizontal one).
    QPoint from;
    QPoint to;
    Kind kind = Kind::Continuous;
    /// The blocks of a stepped bar; 0 for a continuous one.
    int steps = 0;
    /// The labels read beside the bar, in the order of their positions.
    std::vector<TickLabel> ticks;
    /// The values at from and at to, fitted to the labels; absent when fewer than two labels
    /// were read or they do not fit one line (in log10 for a logarithmic bar).
    std::optional<BarRange> range;
    /// The unit every label carries ("s", "K", "$"); empty without one.
    QString unit;
    /// Why labels that may fit one line give no range ("only two tick labels read and one of
    /// them doubtful", "the labels read both as thousands and as decimals"); empty where there
    /// is a range or the labels fit none.
    QString rangeDoubt;
    /// The data area drawn in the bar's colours (its frame excluded), if any.
    std::optional<QRect> area;
    /// The data area's x and y axes, their labels read (both absent without an area).
    FigureAxes axes;
    /// The grid of flat-coloured cells the data area is drawn in, if it is one.
    std::optional<CellGrid> cells;

    int thickness() const { return strip.thickness(); }
    /// The value the labels give the point of the bar at the position along it nearest to
    /// point; absent without a range or for a point beyond the bar's ends.
    std::optional<double> valueAt(QPoint point) const;
};

#endif
