// Fuzzes the colour-bar finder on any picture: bytes through the one picture loader, the bar
// finder with the text recogniser reading tick labels, and the best bar's colours turned into
// values over its data area and read as auto reads it. Every bar found must lie inside the
// picture and be consistent with itself, every value must lie within the bar's range, and every
// pixel auto reads inside the picture must be a colour.

#include "barfinder.h"
#include "figurevaluemap.h"
#include "foundbar.h"
#include "labelreader.h"
#include "pictureerror.h"
#include "picturechecks.h"
#include "pictureloader.h"
#include "stairedbar.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Pictures of a small figure's size and no larger: the finder's work grows with the pixels and
// the recogniser's with the labels, and a fuzzer explores by running many inputs a second.
constexpr std::int64_t PixelLimit = 240 * 180;
// The tolerance the command line uses unless told.
constexpr int Tolerance = 30;
// How far a value may stray outside its range through rounding: a logarithmic range's values
// are powers.
constexpr double RangeSlack = 1e-9;

LabelReader *reader = nullptr;

// The size the picture's header declares, read without decoding it.
QSize declaredSize(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader imageReader(&buffer);
    return imageReader.size();
}

bool isInside(QPoint point, const QRect &rect)
{
    return rect.contains(point);
}

int positionOf(const BarStrip &strip, QPoint point)
{
    return strip.isVertical() ? point.y() : point.x();
}

// The axes span the data area's columns and rows, their ranges give finite coordinates that
// differ at the two ends, and the cells lie in the data area.
void checkAxesAndCells(const FoundBar &bar)
{
    check(bar.area.has_value() == bar.axes.x.has_value()
                  && bar.area.has_value() == bar.axes.y.has_value(),
          "axes without a data area, or a data area without axes");
    check(bar.area || !bar.cells, "cells without a data area");
    if (!bar.area) {
        return;
    }
    const QRect &area = *bar.area;
    for (const FigureAxis *axis : { &*bar.axes.x, &*bar.axes.y }) {
        const bool isX = axis == &*bar.axes.x;
        check(axis->from == (isX ? area.left() : area.top())
                      && axis->to == (isX ? area.right() : area.bottom()),
              "an axis off its data area's edges");
        check(axis->range.has_value() == (axis->scale != FigureAxis::Scale::None),
              "an axis's scale without a range, or a range without one");
        if (axis->range) {
            const auto [first, last] = *axis->range;
            check(std::isfinite(first) && std::isfinite(last) && first != last,
                  "an axis's range that is no range");
            check(axis->scale != FigureAxis::Scale::Logarithmic || (first > 0 && last > 0),
                  "a logarithmic axis reaching 0");
            const auto middle = axis->valueAt((axis->from + axis->to) / 2.0);
            check(middle && std::isfinite(*middle), "an axis's middle without a coordinate");
        }
        for (const AxisTick &tick : axis->ticks) {
            check(!tick.value || std::isfinite(*tick.value), "an axis tick not finite");
        }
    }
    if (bar.cells) {
        const CellGrid &cells = *bar.cells;
        check(cells.columns >= 1 && cells.rows >= 1 && cells.columns * cells.rows >= 2,
              "a grid of fewer than two cells");
        check(cells.cellWidth > 0 && cells.cellHeight > 0, "cells of no size");
        const QPointF first = cells.centre(0, 0);
        const QPointF last = cells.centre(cells.columns - 1, cells.rows - 1);
        const QRectF around = QRectF(area).adjusted(-cells.cellWidth, -cells.cellHeight,
                                                    cells.cellWidth, cells.cellHeight);
        check(around.contains(first) && around.contains(last), "cells outside the data area");
    }
}

void checkBar(const FoundBar &bar, const QRect &pictureRect)
{
    const BarStrip &strip = bar.strip;
    check(!strip.rect.isEmpty() && pictureRect.contains(strip.rect), "a strip outside the picture");
    check(isInside(bar.from, strip.rect) && isInside(bar.to, strip.rect),
          "a bar's ends outside its strip");
    check(strip.isVertical() ? bar.from.x() == strip.centre() && bar.to.x() == strip.centre()
                             : bar.from.y() == strip.centre() && bar.to.y() == strip.centre(),
          "a bar's ends off its centre line");
    if (bar.kind == FoundBar::Kind::Continuous) {
        check(bar.steps == 0, "a continuous bar with steps");
    } else {
        check(bar.steps >= 1 && bar.steps <= strip.length(), "a stepped bar's steps");
    }

    double previous = -INFINITY;
    for (const TickLabel &tick : bar.ticks) {
        check(std::isfinite(tick.value) && std::isfinite(tick.position), "a tick not finite");
        check(tick.position >= previous, "ticks out of the order of their positions");
        previous = tick.position;
        check(std::abs(positionOf(strip, tick.at) - tick.position) <= 0.5 + RangeSlack,
              "a tick's point away from its position");
        check(strip.isVertical() ? tick.at.x() == strip.centre() : tick.at.y() == strip.centre(),
              "a tick's point off the centre line");
    }

    if (bar.range) {
        const BarRange &range = *bar.range;
        check(std::isfinite(range.low()) && std::isfinite(range.high())
                      && range.low() != range.high(),
              "a fitted range that is no range");
        check(!range.isLogarithmic() || (range.low() > 0 && range.high() > 0),
              "a logarithmic range reaching 0");
        const auto atFrom = bar.valueAt(bar.from);
        check(atFrom && *atFrom == range.low(), "the bar's first point is not its low value");
        const auto atTo = bar.valueAt(bar.to);
        check(atTo && std::isfinite(*atTo), "the bar's last point has no value");
    } else {
        check(!bar.valueAt(bar.from), "a value without a range");
    }

    if (bar.area) {
        check(!bar.area->isEmpty() && pictureRect.contains(*bar.area),
              "a data area outside the picture");
    }
    checkAxesAndCells(bar);
}

// The best bar's value map over its data area (the whole picture where it found none).
void checkValues(const ScalePicture &picture, const FoundBar &bar)
{
    const BarRange range = bar.range.value_or(BarRange(0, 1, false));
    FigureValueMap values(picture, bar, range, Tolerance);
    const double lowest = std::min(range.low(), range.high());
    const double highest = std::max(range.low(), range.high());
    const double slack = (highest - lowest) * RangeSlack;
    check(!values.valueOf(NoPixel), "no pixel has a value");

    const QRect area = bar.area.value_or(QRect(0, 0, picture.width(), picture.height()));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const ColorValue color = picture.pixel(x, y);
            const auto fraction = values.fractionOf(color);
            const auto value = values.valueOf(color);
            check(fraction.has_value() == value.has_value(), "a fraction without a value");
            if (!value) {
                continue;
            }
            check(*fraction >= 0 && *fraction <= 1, "a fraction outside 0 to 1");
            check(std::isfinite(*value) && *value >= lowest - slack && *value <= highest + slack,
                  "a value outside the bar's range");
        }
    }
}

// The best bar as auto reads it: its strip and a pixel around it, the strip's pixels blended
// where it is a staircase.
void checkStaircase(const ScalePicture &picture, const FoundBar &bar)
{
    const StairedBar staired(picture, bar);
    const QRect around = bar.strip.rect.adjusted(-1, -1, 1, 1);
    for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = around.left(); x <= around.right(); ++x) {
            const ColorValue color = staired.pixel(x, y);
            if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height()) {
                check(color == NoPixel, "a pixel outside the picture");
            } else {
                check(color >= 0 && color <= 0xFFFFFF, "a pixel that is no colour");
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(dropMessage);
    // One reader for the whole run: loading the recogniser's language data takes a second.
    reader = new LabelReader;
    if (!reader->isAvailable()) {
        std::fprintf(stderr, "the text recogniser or its English data (tesseract-ocr-eng) is "
                             "missing\n");
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A deep copy: the fuzzer's buffer ends exactly at size, so any read past the end is caught.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // Pictures beyond the limit are left to the picture fuzzer; their header says so before
    // anything is decoded.
    const QSize declared = declaredSize(bytes);
    if (declared.isValid() && std::int64_t(declared.width()) * declared.height() > PixelLimit) {
        return 0;
    }
    ScalePicture picture;
    try {
        picture = decodePicture(bytes);
    } catch (const PictureError &) {
        return 0;
    }
    if (std::int64_t(picture.width()) * picture.height() > PixelLimit) {
        return 0;
    }

    const QRect pictureRect(0, 0, picture.width(), picture.height());
    const ScalePicture shown = picture.overWhite();
    const std::vector<FoundBar> bars = findBars(shown, reader);
    for (const FoundBar &bar : bars) {
        checkBar(bar, pictureRect);
    }
    if (!bars.empty()) {
        checkValues(shown, bars.front());
        checkStaircase(shown, bars.front());
    }
    return 0;
}
