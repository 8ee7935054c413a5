/*
 * Measures one figure at a time: loads the picture, runs the finder on it and compares the first
 * bar with the truth in ends, kind, range, area, values and colours. The check functions share one
 * FigureResult, whose truth must be set before they run; each fills its own fields and adds a
 * readable line to problems for a miss. Values are read twice, with the range the finder read and
 * with the truth's range, so that label errors can be told from errors in reading the colours. The
 * results are then summed by producer and format, by format alone and over all figures.
 */
#include "figuremeasure.h"

#include "barfinder.h"
#include "barpath.h"
#include "barrange.h"
#include "figurebackground.h"
#include "figurevaluemap.h"
#include "labelreader.h"
#include "pictureerror.h"
#include "pictureloader.h"
#include "scalepicture.h"
#include "stairedbar.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace {

// Straight-line distance in pixels, so with a tolerance of 2 an end off by (1, 1), or 1.41, passes
// and one off by (2, 1), or 2.24, does not.
double distance(QPoint a, QPoint b)
{
    return std::hypot(double(a.x() - b.x()), double(a.y() - b.y()));
}

QString pointText(QPoint point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

QString rectText(const QRect &rect)
{
    return QStringLiteral("[%1, %2, %3, %4]")
            .arg(rect.x())
            .arg(rect.y())
            .arg(rect.width())
            .arg(rect.height());
}

// Reads a value for each data pixel of the truth and compares it with the true one, then looks for
// values given to pixels that are not data. The range is passed separately from the bar so that
// the same bar can be checked with the truth's range too.
ValueCheck checkValues(const ScalePicture &picture, const Truth &truth, const FoundBar &bar,
                       const BarRange &range)
{
    ValueCheck check;
    check.measured = true;
    // As velmora-sample --bar auto reads: the figure's background and a colour at two places
    // of the bar have no value.
    FigureValueMap map(picture, bar, range, ValueTolerance, figureLook(picture));
    // Errors are taken on the truth's own scale and divided by this span. On a linear axis from 0
    // to 10, a value of 4.05 where 4 is expected is 0.5 % off.
    const double span = truth.scaled(truth.high) - truth.scaled(truth.low);
    std::vector<double> errors;
    for (int y = 0; y < truth.area.height(); ++y) {
        for (int x = 0; x < truth.area.width(); ++x) {
            // The values are stored row by row from the area's top left corner. NaN marks a pixel
            // without a true value, which is not counted as a data pixel.
            const float expected = truth.values[std::size_t(y) * truth.area.width() + x];
            if (std::isnan(expected)) {
                continue;
            }
            ++check.dataPixels;
            const std::optional<double> value =
                    map.valueOf(picture.pixel(truth.area.x() + x, truth.area.y() + y));
            // A value of zero or less can't be placed on a logarithmic axis, so it counts as no
            // value. Such pixels add nothing to the errors or the block counts; only withoutValue
            // shows them.
            if (!value || !std::isfinite(*value) || (truth.logarithmic && *value <= 0)) {
                ++check.withoutValue;
                continue;
            }
            // A stepped map has one colour for a whole block of values, so the test is whether the
            // value falls into the same block, not how far off it is.
            if (truth.stepped) {
                ++check.blockPixels;
                check.rightBlock += truth.blockOf(*value) == truth.blockOf(expected);
            } else {
                errors.push_back(100 * std::abs(truth.scaled(*value) - truth.scaled(expected))
                                 / std::abs(span));
            }
        }
    }
    // The median and percentile use all the errors of the figure; only the list kept for the group
    // sums is thinned.
    if (!errors.empty()) {
        check.medianError = percentile(errors, 0.5);
        check.percentileError = percentile(errors, 0.95);
        // Taking every stride-th error spreads the sample over the whole area instead of its first
        // rows: 100000 errors give a stride of 5 and 20000 kept.
        const std::size_t stride = std::max<std::size_t>(1, errors.size() / ErrorsPerFigure);
        for (std::size_t i = 0; i < errors.size(); i += stride) {
            check.errors.push_back(errors[i]);
        }
    }
    // Text, axes and background inside the found area: the truth's area and the two pixels
    // around it (under the frame, half data) are left out.
    if (bar.area) {
        const QRect data = truth.area.adjusted(-2, -2, 2, 2);
        // Clipping to the figure's size keeps the pixel reads inside the picture even if the found
        // area reaches past its edge.
        const QRect found = bar.area->intersected(QRect(QPoint(0, 0), truth.size));
        // QRect's bottom and right are the last row and column inside it, hence the <=. An empty
        // intersection has them before top and left, so the loops don't run.
        for (int y = found.top(); y <= found.bottom(); ++y) {
            for (int x = found.left(); x <= found.right(); ++x) {
                // The colour bar itself is left out too, since its pixels rightly have values.
                if (data.contains(x, y) || bar.strip.rect.contains(x, y)) {
                    continue;
                }
                ++check.otherPixels;
                check.otherWithValue += map.valueOf(picture.pixel(x, y)).has_value();
            }
        }
    }
    return check;
}

// Both ends must lie within RangeTolerance of the true span, measured on the truth's scale. For a
// linear 0 to 10 the margin is 0.05, so a high end of 9.96 passes and 9.94 fails. For a
// logarithmic 1 to 1000 the span is 3 and the margin 0.015 in log10.
bool rangeMatches(const Truth &truth, const BarRange &range)
{
    const double span = std::abs(truth.scaled(truth.rangeTo) - truth.scaled(truth.rangeFrom));
    // Checked before the ends are scaled, as zero and negative numbers have no logarithm.
    if (truth.logarithmic && (range.low() <= 0 || range.high() <= 0)) {
        return false;
    }
    return std::abs(truth.scaled(range.low()) - truth.scaled(truth.rangeFrom))
                   <= RangeTolerance * span
           && std::abs(truth.scaled(range.high()) - truth.scaled(truth.rangeTo))
                      <= RangeTolerance * span;
}

// The colours `auto N` reads: N points from the low end to the high end, by the ends rule on a
// continuous bar and by the centres rule on a stepped one, against the colour map at the
// value the truth's axis gives each point; a bar painted as a staircase is read as auto reads
// it, between its steps.
int worstColourChannel(const ScalePicture &picture, const Truth &truth, const FoundBar &bar,
                       QString *where = nullptr)
{
    const StairedBar pixels(picture, bar);
    const bool stepped = bar.kind == FoundBar::Kind::Stepped && bar.steps > 0;
    // A stepped bar is read once per step, a continuous one at 256 points.
    const std::int64_t count = stepped ? bar.steps : 256;
    const BarPath path(bar.from.x(), bar.from.y(), bar.to.x(), bar.to.y(), count,
                       stepped ? BarPlacement::Centres : BarPlacement::Ends);
    const int samples = int(truth.colours.size());
    int worst = 0;
    for (std::int64_t i = 0; i < path.count(); ++i) {
        const BarPoint point = path.at(i);
        const ColorValue colour = pixels.pixel(point.x, point.y);
        // A point without a pixel counts as the largest possible difference, so the reading can't
        // pass ColourTolerance.
        if (colour == NoPixel) {
            return 255;
        }
        const double position = truth.vertical ? double(point.y) : double(point.x);
        // The map's colours are taken as centres of equal slices, hence the half subtracted. With
        // 256 colours a fraction of 0.5 gives 127.5, halfway between colours 127 and 128; with 10
        // steps a fraction of 0.25 gives 2.0, the third block.
        const double place =
                std::clamp(truth.fraction(truth.valueAt(position)), 0.0, 1.0) * samples - 0.5;
        QRgb expected;
        if (truth.stepped) {
            // Rounding picks the slice that holds the point. The clamp is needed at the ends: with
            // 10 colours, fraction 0 gives -0.5, which rounds to -1, and fraction 1 gives 9.5,
            // which rounds to 10.
            expected =
                    truth.colours[std::size_t(std::clamp(int(std::lround(place)), 0, samples - 1))];
        } else {
            // Mixes the two neighbouring colours. Before the first centre t is clamped to 0, and
            // past the last one lower and upper are the same, so both ends of the bar give the
            // plain end colour.
            const int lower = std::clamp(int(std::floor(place)), 0, samples - 1);
            const int upper = std::min(lower + 1, samples - 1);
            const double t = std::clamp(place - lower, 0.0, 1.0);
            const auto mix = [&](int (*channel)(QRgb)) {
                return int(std::lround(channel(truth.colours[std::size_t(lower)]) * (1 - t)
                                       + channel(truth.colours[std::size_t(upper)]) * t));
            };
            expected = qRgb(mix(qRed), mix(qGreen), mix(qBlue));
        }
        // The largest of the three channel differences counts, not their sum.
        const int off = std::max({ std::abs(redOf(colour) - qRed(expected)),
                                   std::abs(greenOf(colour) - qGreen(expected)),
                                   std::abs(blueOf(colour) - qBlue(expected)) });
        // Must run before worst is raised below, so that the text describes the first point with
        // the largest difference.
        if (off > worst && where) {
            *where = QStringLiteral("colour %1 of %2 at (%3, %4): #%5, map #%6")
                             .arg(i + 1)
                             .arg(count)
                             .arg(point.x)
                             .arg(point.y)
                             .arg(QString::asprintf("%02X%02X%02X", redOf(colour), greenOf(colour),
                                                    blueOf(colour)))
                             .arg(QString::asprintf("%02X%02X%02X", qRed(expected),
                                                    qGreen(expected), qBlue(expected)));
        }
        worst = std::max(worst, off);
    }
    return worst;
}

// The bar's ends and its kind against the truth.
void checkEndsAndKind(FigureResult &result, const FoundBar &bar, std::size_t barCount)
{
    const Truth &truth = result.truth;
    // The direction matters: a bar found in the right place but with its two ends swapped fails.
    result.endsRight = distance(bar.from, truth.from) <= EndsTolerancePx
                       && distance(bar.to, truth.to) <= EndsTolerancePx;
    if (!result.endsRight) {
        result.problems << QStringLiteral("ends %1 → %2, truth %3 → %4 (%5 bars found)")
                                   .arg(pointText(bar.from), pointText(bar.to),
                                        pointText(truth.from), pointText(truth.to))
                                   .arg(barCount);
    }
    // The number of steps must agree as well as the kind, so a stepped bar found with 9 steps
    // instead of 10 is wrong.
    result.kindRight =
            (bar.kind == FoundBar::Kind::Stepped) == truth.stepped && bar.steps == truth.steps;
    if (!result.kindRight) {
        result.problems << QStringLiteral("%1 %2 steps, truth %3 %4 steps")
                                   .arg(bar.kind == FoundBar::Kind::Stepped
                                                ? QStringLiteral("stepped")
                                                : QStringLiteral("continuous"))
                                   .arg(bar.steps)
                                   .arg(truth.stepped ? QStringLiteral("stepped")
                                                      : QStringLiteral("continuous"))
                                   .arg(truth.steps);
    }
}

// The range read from the bar's labels against the truth's.
void checkRange(FigureResult &result, const FoundBar &bar)
{
    const Truth &truth = result.truth;
    // Kept apart from rangeRight because a wrong range is worse than none: the tally counts wrong
    // ranges on their own.
    result.rangeGiven = bar.range.has_value();
    if (bar.range) {
        // Matching ends are not enough: a linear reading of a logarithmic bar would give wrong
        // values in between, so the kind of scale must agree too.
        result.rangeRight =
                rangeMatches(truth, *bar.range) && bar.range->isLogarithmic() == truth.logarithmic;
        if (!result.rangeRight) {
            QStringList ticks;
            for (const TickLabel &tick : bar.ticks) {
                ticks << QStringLiteral("\"%1\"=%2@%3")
                                 .arg(tick.text)
                                 .arg(tick.value)
                                 .arg(tick.position, 0, 'f', 1);
            }
            result.problems << QStringLiteral("wrong range %1 … %2%3, truth %4 … %5%6; ticks %7")
                                       .arg(bar.range->low(), 0, 'g', 6)
                                       .arg(bar.range->high(), 0, 'g', 6)
                                       .arg(bar.range->isLogarithmic() ? QStringLiteral(" (log)")
                                                                       : QString())
                                       .arg(truth.rangeFrom, 0, 'g', 6)
                                       .arg(truth.rangeTo, 0, 'g', 6)
                                       .arg(truth.logarithmic ? QStringLiteral(" (log)")
                                                              : QString())
                                       .arg(ticks.join(QLatin1Char(' ')));
        }
    } else {
        QStringList ticks;
        for (const TickLabel &tick : bar.ticks) {
            ticks << QStringLiteral("\"%1\"").arg(tick.text);
        }
        result.problems << QStringLiteral("no range (%1 labels read: %2)")
                                   .arg(bar.ticks.size())
                                   .arg(ticks.join(QLatin1Char(' ')));
    }
}

void checkArea(FigureResult &result, const FoundBar &bar)
{
    const Truth &truth = result.truth;
    // Without an area areaRight stays false, so a missing area is reported below as a miss,
    // written as null.
    result.areaGiven = bar.area.has_value();
    if (bar.area) {
        const QRect &area = *bar.area;
        result.areaRight = std::abs(area.left() - truth.area.left()) <= EndsTolerancePx
                           && std::abs(area.top() - truth.area.top()) <= EndsTolerancePx
                           && std::abs(area.right() - truth.area.right()) <= EndsTolerancePx
                           && std::abs(area.bottom() - truth.area.bottom()) <= EndsTolerancePx;
    }
    if (!result.areaRight) {
        result.problems << QStringLiteral("area %1, truth %2")
                                   .arg(bar.area ? rectText(*bar.area) : QStringLiteral("null"),
                                        rectText(truth.area));
    }
}

// The values through the bar, with its own range and with the truth's.
void checkValuesThroughBar(FigureResult &result, const ScalePicture &picture, const FoundBar &bar)
{
    const Truth &truth = result.truth;
    // Without a range result.values stays unmeasured, and the tally then leaves it out of its
    // value and pixel sums.
    if (bar.range) {
        result.values = checkValues(picture, truth, bar, *bar.range);
    }
    // The same bar with the truth's values at its ends: the value reading alone, without the
    // labels.
    const auto valueAtPoint = [&](QPoint point) {
        return truth.valueAt(truth.vertical ? point.y() : point.x());
    };
    // The truth's axis is evaluated at the found ends, not at the true ones. An end found a pixel
    // short thus gets the value belonging to that pixel, and the small shift adds no value error.
    const BarRange trueRange(valueAtPoint(bar.from), valueAtPoint(bar.to), truth.logarithmic);
    result.trueRangeValues = checkValues(picture, truth, bar, trueRange);
    // Problems are judged by the finder's own range if there is one; otherwise the reading with
    // the truth's range stands in, and the median, percentile and block messages say so.
    const ValueCheck &values = bar.range ? result.values : result.trueRangeValues;
    const double percentileTarget = truth.jpeg ? JpegPercentileTarget : PngPercentileTarget;
    // The two figures are set together in checkValues, so testing the median covers both. Stepped
    // maps collect no errors and skip this test.
    if (values.medianError
        && (*values.medianError > MedianTargetPercent
            || *values.percentileError > percentileTarget)) {
        result.problems << QStringLiteral("values%1: median error %2 %, 95th percentile %3 %")
                                   .arg(bar.range ? QString() : QStringLiteral(" (truth's range)"))
                                   .arg(*values.medianError, 0, 'f', 2)
                                   .arg(*values.percentileError, 0, 'f', 2);
    }
    // The count guards the division; continuous maps have no block pixels and skip this. Exactly
    // 98 of 100 still passes, 97 is reported.
    if (values.blockPixels > 0
        && 100.0 * values.rightBlock / values.blockPixels < BlockTargetPercent) {
        result.problems << QStringLiteral("values%1: %2 in the right block")
                                   .arg(bar.range ? QString() : QStringLiteral(" (truth's range)"))
                                   .arg(percent(values.rightBlock, values.blockPixels));
    }
    if (values.dataPixels > 0
        && 100.0 * values.withoutValue / values.dataPixels > NoValueTargetPercent) {
        result.problems << QStringLiteral("values: %1 of the data pixels without a value")
                                   .arg(percent(values.withoutValue, values.dataPixels));
    }
    if (values.otherWithValue > 0) {
        result.problems << QStringLiteral("values: %1 of %2 pixels outside the data in the found "
                                          "area given a value")
                                   .arg(values.otherWithValue)
                                   .arg(values.otherPixels);
    }
}

void checkColours(FigureResult &result, const ScalePicture &picture, const FoundBar &bar)
{
    const Truth &truth = result.truth;
    // JPEG compression changes the colours themselves, so comparing them with the map would
    // measure the compression; coloursMeasured stays false.
    if (!truth.jpeg) {
        result.coloursMeasured = true;
        QString where;
        result.worstChannel = worstColourChannel(picture, truth, bar, &where);
        if (result.worstChannel > ColourTolerance) {
            result.problems << QStringLiteral("auto N colours: a channel off by %1, %2 (on the "
                                              "true bar: %3)")
                                       .arg(result.worstChannel)
                                       .arg(where)
                                       .arg(result.truthWorstChannel);
        }
    }
}

QString groupName(const Truth &truth)
{
    // The text serves as the key of the groups map, so figures with the same producer and format
    // share a Tally.
    return QStringLiteral("%1, %2").arg(truth.producer, truth.jpeg ? QStringLiteral("JPEG q75")
                                                                   : QStringLiteral("PNG"));
}

} // namespace

QString percent(double part, double whole)
{
    if (whole <= 0) {
        return QStringLiteral("–");
    }
    return QStringLiteral("%1 %").arg(100.0 * part / whole, 0, 'f', 1);
}

QString percentValue(std::optional<double> value, int decimals)
{
    return value ? QStringLiteral("%1 %").arg(*value, 0, 'f', decimals) : QStringLiteral("–");
}

double percentile(std::vector<double> values, double part)
{
    if (values.empty()) {
        return 0;
    }
    const std::size_t index =
            std::min(values.size() - 1, std::size_t(std::llround(part * (values.size() - 1))));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(index), values.end());
    return values[index];
}

FigureResult measureFigure(const Truth &truth, LabelReader &reader)
{
    FigureResult result;
    // Set first, so that even a result returned early can be grouped by its producer and format.
    result.truth = truth;
    ScalePicture picture;
    try {
        picture = readPictureFile(truth.picturePath);
    } catch (const PictureError &error) {
        result.problems << QStringLiteral("picture not read: %1").arg(error.commandLineMessage());
        return result;
    }
    // Measured before the search, so it is there even if no bar is found, and shows how much of a
    // colour difference is due to the figure itself.
    if (!truth.jpeg) {
        result.truthWorstChannel = worstColourChannel(picture, truth, barOf(truth));
    }
    QElapsedTimer timer;
    // The clock covers the search together with the reading of labels, but not the loading of the
    // picture.
    timer.start();
    const std::vector<FoundBar> bars = findBars(picture, &reader);
    result.findMs = double(timer.nsecsElapsed()) / 1e6;
    // The flags keep their false defaults, so in the tally this figure counts as a miss for ends,
    // range, kind and area.
    if (bars.empty()) {
        result.problems << QStringLiteral("no bar found");
        return result;
    }
    // Only the first bar is judged; the number of the others is just mentioned when the ends are
    // wrong.
    const FoundBar &bar = bars.front();
    result.barFound = true;
    checkEndsAndKind(result, bar, bars.size());
    checkRange(result, bar);
    checkArea(result, bar);
    checkValuesThroughBar(result, picture, bar);
    checkColours(result, picture, bar);
    return result;
}

FigureTallies tallyFigures(const std::vector<FigureResult> &results)
{
    FigureTallies tallies;
    for (const FigureResult &result : results) {
        // The map creates an empty Tally the first time a group occurs. Each result goes into its
        // group, the overall sum and one of the two format sums.
        tallies.groups[groupName(result.truth)].add(result);
        tallies.all.add(result);
        (result.truth.jpeg ? tallies.jpeg : tallies.png).add(result);
    }
    return tallies;
}
