#include "tableprinter.h"

#include "axisfinder.h"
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

// value rounded to a whole number of 10^exponent, its text the shortest that reads back.
double roundedAt(double value, int exponent)
{
    if (exponent >= 0) {
        const double unit = std::pow(10.0, exponent);
        return std::round(value / unit) * unit;
    }
    const double scale = std::pow(10.0, -exponent);
    const double rounded = std::round(value * scale) / scale;
    return std::isfinite(rounded) ? rounded : value;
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

// The texts of the coordinates of the positions along one axis: data coordinates where the
// axis has a range, the picture positions otherwise.
std::vector<QByteArray> coordinateTexts(const std::optional<FigureAxis> &axis, std::int64_t first,
                                        std::int64_t count)
{
    std::vector<QByteArray> texts;
    texts.reserve(std::size_t(count));
    const bool hasRange = axis && axis->range;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t position = first + i;
        texts.push_back(hasRange ? valueText(coordinate(*axis, double(position)))
                                 : QByteArray::number(qint64(position)));
    }
    return texts;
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

int printTable(const PixelSource &picture, const ValueArea &area, const FigureAxes &axes,
               PixelValues &values, std::FILE *file, ValueTally &tally)
{
    // A column of the texts of every column's coordinate: as long as a row of the area, and
    // written once per pixel.
    const std::vector<QByteArray> xTexts = coordinateTexts(axes.x, area.x, area.width);
    const bool yHasRange = axes.y && axes.y->range;

    OutputStream out(file);
    out.write(QByteArray(axes.x && axes.x->range ? "x," : "column,") + (yHasRange ? "y," : "row,")
              + "value\n");
    for (std::int64_t row = 0; row < area.height && !out.failed(); ++row) {
        const std::int64_t y = area.y + row;
        const QByteArray yText = coordinateTexts(axes.y, y, 1).front();
        for (std::int64_t column = 0; column < area.width; ++column) {
            out.write(xTexts[std::size_t(column)]);
            out.write(QByteArrayView(","));
            out.write(yText);
            out.write(QByteArrayView(","));
            const PixelValue value = values.valueOf(picture.pixel(area.x + column, y));
            if (!value.text.isEmpty()) {
                // As in printValues(): "inf" and "nan" are no numbers a reader takes.
                if (!std::isdigit(static_cast<unsigned char>(value.text.back()))) {
                    throw Failure(QStringLiteral("A value of the colour bar is no finite "
                                                 "number: its range overflows, and the values "
                                                 "stop there"));
                }
                out.write(value.text);
                ++tally.valued;
                tally.beyondLow += value.beyond == BarEnd::Low ? 1 : 0;
                tally.beyondHigh += value.beyond == BarEnd::High ? 1 : 0;
            }
            out.write(QByteArrayView("\n"));
            if (out.failed()) {
                break;
            }
        }
    }
    out.flush();
    return out.error();
}
