// Reading a data area's axes: an axis as read, the result the axis step hands on.
#ifndef FIGURE_FIGUREAXIS_H
#define FIGURE_FIGUREAXIS_H

#include <QString>

#include <optional>
#include <utility>
#include <vector>

/// A tick label of a figure's axis as read.
struct AxisTick
{
    /// The text as printed ("2.5", "−1", "10⁻²").
    QString text;
    /// The number it stands for; absent for a word.
    std::optional<double> value;
    /// The picture column (x axis) or row (y axis) its tick stands at.
    int at = 0;
};

/// The x or the y axis of a data area: the pixels it spans and the data coordinates its tick
/// labels give them.
struct FigureAxis
{
    enum class Scale { None, Linear, Logarithmic };

    /// The data area's first and last column (x) or row (y), from <= to.
    int from = 0;
    int to = 0;
    /// The data coordinates at the centres of the pixels from and to (first at from), fitted to
    /// the tick labels; absent where they give no trustworthy fit.
    std::optional<std::pair<double, double>> range;
    /// None without a range.
    Scale scale = Scale::None;
    /// The labels read, in order along the axis.
    std::vector<AxisTick> ticks;

    /// The data coordinate of a picture position along the axis (pixel centres at whole
    /// numbers, so a cell between two pixels may sit at .5); absent without a range.
    std::optional<double> valueAt(double position) const;
};

/// The axes of a data area: absent where there is no data area.
struct FigureAxes
{
    std::optional<FigureAxis> x;
    std::optional<FigureAxis> y;
};

#endif
