#include "tableprinter.h"

#include "axisfinder.h"
#include "colorvalue.h"
#include "failure.h"
#include "labelreader.h"
#include "outputstream.h"
#include "pixelsource.h"
#include "pixelvalues.h"
#include "scalepicture.h"
#include "valuetext.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace {

// A coordinate fitted to tick labels is good to a fraction of a pixel: it is printed to a
// hundredth of the step from one pixel to the next, so that a table does not carry digits of
// rounding ("0.30000000000000004") that no label gave.
constexpr double PrintedShareOfPixel = 0.01;

// value rounded to a whole number of 10^exponent, its text the shortest that reads back. A
// value that rounds to 0 from below is 0, not "-0".
double roundedAt(double value, int exponent)
{
    double rounded = value;
    if (exponent >= 0) {
        const double unit = std::pow(10.0, exponent);
        rounded = std::round(value / unit) * unit;
    } else {
        const double scale = std::pow(10.0, -exponent);
        rounded = std::round(value * scale) / scale;
    }
    return std::isfinite(rounded) ? rounded + 0.0 : value;
}

// The data coordinate of a picture position on the axis, rounded to a share of a pixel's step.
double coordinate(const FigureAxis &axis, double position)
{
    const double value = *axis.valueAt(position);
    const double step = std::abs(*axis.valueAt(position + 1) - value);
    if (!(step > 0) || !std::isfinite(step)) {
        return value;
    }
    return roundedAt(value, int(std::floor(std::log10(step * PrintedShareOfPixel))));
}

// The text of a picture position's coordinate on an axis: its data coordinate where the axis
// has a range, the position itself otherwise (a cell's centre to the half pixel).
QByteArray coordinateText(const std::optional<FigureAxis> &axis, double position)
{
    if (axis && axis->range) {
        return valueText(coordinate(*axis, position));
    }
    return valueText(std::round(position * 2) / 2 + 0.0);
}

// The colour whose red, green and blue are each the median of the pixels of the rectangle that
// have one: edges, grid lines and text written into a cell are outvoted by its colour.
ColorValue medianColor(const PixelSource &picture, const QRect &rect)
{
    std::vector<int> reds;
    std::vector<int> greens;
    std::vector<int> blues;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const ColorValue color = picture.pixel(x, y);
            if (color != NoPixel) {
                reds.push_back(redOf(color));
                greens.push_back(greenOf(color));
                blues.push_back(blueOf(color));
            }
        }
    }
    if (reds.empty()) {
        return NoPixel;
    }
    const auto middle = [](std::vector<int> &channel) {
        const auto at = channel.begin() + std::ptrdiff_t(channel.size() / 2);
        std::nth_element(channel.begin(), at, channel.end());
        return *at;
    };
    return colorValue(middle(reds), middle(greens), middle(blues));
}

// Writes a value as printValues() does, and counts it.
void writeValue(OutputStream &out, const PixelValue &value, ValueTally &tally)
{
    if (value.text.isEmpty()) {
        return;
    }
    // "inf" and "nan" are no numbers a reader takes.
    if (!std::isdigit(static_cast<unsigned char>(value.text.back()))) {
        throw Failure(QStringLiteral("A value of the colour bar is no finite number: its range "
                                     "overflows, and the values stop there"));
    }
    out.write(value.text);
    ++tally.valued;
    tally.beyondLow += value.beyond == BarEnd::Low ? 1 : 0;
    tally.beyondHigh += value.beyond == BarEnd::High ? 1 : 0;
}

} // namespace

FigureAxes axesOfArea(const ScalePicture &picture, const ValueArea &area)
{
    const std::int64_t left = std::max<std::int64_t>(area.x, 0);
    const std::int64_t top = std::max<std::int64_t>(area.y, 0);
    const std::int64_t right = std::min<std::int64_t>(area.x + area.width - 1, picture.width() - 1);
    const std::int64_t bottom =
            std::min<std::int64_t>(area.y + area.height - 1, picture.height() - 1);
    const QRect inside{ QPoint(int(left), int(top)), QPoint(int(right), int(bottom)) };
    if (inside.isEmpty()) {
        return {};
    }
    LabelReader reader;
    return findAxes(picture.overWhite(), inside, &reader);
}

QByteArray csvField(const QByteArray &text)
{
    if (!text.contains(',') && !text.contains('"') && !text.contains('\n')
        && !text.contains('\r')) {
        return text;
    }
    QByteArray quoted = text;
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

std::optional<CellGrid> cellsOfArea(const ScalePicture &picture, const ValueArea &area)
{
    if (area.x < 0 || area.y < 0 || area.x + area.width > picture.width()
        || area.y + area.height > picture.height()) {
        return std::nullopt;
    }
    const ScalePicture shown = picture.overWhite();
    return findCellGrid(shown.image(),
                        QRect(int(area.x), int(area.y), int(area.width), int(area.height)),
                        shown.isLossy());
}

int printTable(const PixelSource &picture, const ValueArea &area, const FigureAxes &axes,
               const std::optional<CellGrid> &cells, PixelValues &values, std::FILE *file,
               ValueTally &tally)
{
    OutputStream out(file);
    out.write(QByteArray(axes.x && axes.x->range ? "x," : "column,")
              + (axes.y && axes.y->range ? "y," : "row,") + "value\n");
    const auto writeRow = [&](const QByteArray &x, const QByteArray &y, ColorValue color) {
        out.write(x);
        out.write(QByteArrayView(","));
        out.write(y);
        out.write(QByteArrayView(","));
        writeValue(out, values.valueOf(color), tally);
        out.write(QByteArrayView("\n"));
    };
    if (cells) {
        for (int row = 0; row < cells->rows && !out.failed(); ++row) {
            const QByteArray y = coordinateText(axes.y, cells->centre(0, row).y());
            for (int column = 0; column < cells->columns && !out.failed(); ++column) {
                writeRow(coordinateText(axes.x, cells->centre(column, 0).x()), y,
                         medianColor(picture, cells->interior(column, row)));
            }
        }
        out.flush();
        return out.error();
    }
    // The texts of every column's coordinate: as long as a row of the area, and written once
    // per pixel.
    std::vector<QByteArray> xTexts;
    xTexts.reserve(std::size_t(area.width));
    for (std::int64_t column = 0; column < area.width; ++column) {
        xTexts.push_back(coordinateText(axes.x, double(area.x + column)));
    }
    for (std::int64_t row = 0; row < area.height && !out.failed(); ++row) {
        const std::int64_t y = area.y + row;
        const QByteArray yText = coordinateText(axes.y, double(y));
        for (std::int64_t column = 0; column < area.width && !out.failed(); ++column) {
            writeRow(xTexts[std::size_t(column)], yText, picture.pixel(area.x + column, y));
        }
    }
    out.flush();
    return out.error();
}
