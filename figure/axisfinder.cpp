// Reading a data area's axes: the tick labels below and left of it, and the range they give.
#include "axisfinder.h"

#include "rangefit.h"
#include "scalepicture.h"
#include "searchstop.h"
#include "ticklabelfinder.h"

#include <algorithm>
#include <cmath>

namespace {

// The labels of an axis are looked for beside a strip this thick along the area's edge, as
// beside a colour bar: thin, so that the label locator's tick marks (twice the strip's
// thickness at most beyond 16 pixels) stay tick marks and not the data.
constexpr int EdgeThickness = 4;
// A coordinate is right or absent: two labels can fit a line with one of them misread, three
// that agree hardly ever do.
constexpr std::size_t MinimumAgreeingLabels = 3;
// How far, in pixels, a label's tick may lie from the fitted line to count as agreeing with it:
// as for a colour bar's labels.
constexpr double MaximumMisfit = 1.5;

// A thin strip along the area's bottom edge (for the x axis) or its left edge (for the y
// axis), the labels beside its outer side.
BarStrip edgeStrip(const QRect &area, Qt::Orientation orientation)
{
    BarStrip strip;
    strip.orientation = orientation;
    if (orientation == Qt::Horizontal) {
        const int thickness = std::min(EdgeThickness, area.height());
        strip.rect = QRect(area.left(), area.bottom() - thickness + 1, area.width(), thickness);
    } else {
        strip.rect = QRect(area.left(), area.top(), std::min(EdgeThickness, area.width()),
                           area.height());
    }
    return strip;
}

std::size_t agreeing(const TickLine &line, const std::vector<TickLabel> &labels)
{
    return std::count_if(labels.begin(), labels.end(), [&](const TickLabel &label) {
        if (line.logarithmic && label.value <= 0) {
            return false;
        }
        const double value = line.logarithmic ? std::log10(label.value) : label.value;
        return std::abs((value - line.offset) / line.slope - label.position) <= MaximumMisfit;
    });
}

// Gives the axis the range of the line its labels fit at its first and last pixel, where enough
// of them agree on it.
void fitAxis(FigureAxis &axis, const std::vector<TickLabel> &labels,
             const std::vector<double> &unreadMarks)
{
    const std::optional<TickLine> line = fitTicks(labels, unreadMarks);
    if (!line || agreeing(*line, labels) < MinimumAgreeingLabels) {
        return;
    }
    const double first = line->valueAt(axis.from);
    const double last = line->valueAt(axis.to);
    if (!std::isfinite(first) || !std::isfinite(last) || first == last) {
        return;
    }
    axis.range = std::pair(first, last);
    axis.scale = line->logarithmic ? FigureAxis::Scale::Logarithmic : FigureAxis::Scale::Linear;
}

FigureAxis readAxis(const ScalePicture &picture, const QRect &area, Qt::Orientation orientation,
                    LabelReader *reader, const SearchStop *stop)
{
    const bool horizontal = orientation == Qt::Horizontal;
    FigureAxis axis;
    axis.from = horizontal ? area.left() : area.top();
    axis.to = horizontal ? area.right() : area.bottom();
    if (!reader) {
        return axis;
    }
    std::vector<double> unreadMarks;
    std::vector<TickLabel> labels =
            findTickLabels(picture, edgeStrip(area, orientation), *reader, unreadMarks, stop);
    // The side inside the area is looked at too; text written into its cells is no axis's.
    const auto inside = [&](const TickLabel &label) { return label.box.intersects(area); };
    if (std::any_of(labels.begin(), labels.end(), inside)) {
        labels.erase(std::remove_if(labels.begin(), labels.end(), inside), labels.end());
        unreadMarks.clear();
    }
    for (const TickLabel &label : labels) {
        axis.ticks.push_back({ label.text, label.value, horizontal ? label.at.x() : label.at.y() });
    }
    fitAxis(axis, labels, unreadMarks);
    return axis;
}

} // namespace

FigureAxes findAxes(const ScalePicture &picture, const QRect &area, LabelReader *reader,
                    const SearchStop *stop)
{
    FigureAxes axes;
    if (area.isEmpty() || !picture.image().rect().contains(area)) {
        return axes;
    }
    axes.x = readAxis(picture, area, Qt::Horizontal, reader, stop);
    axes.y = readAxis(picture, area, Qt::Vertical, reader, stop);
    return axes;
}
