/*
 * Carries out the "auto" ways of calling by searching the picture for colour bars and taking the
 * best one. For colours, runAlongFoundBar writes the bar's ends, count and range into the
 * Invocation and returns the pixels to read. For values, readFoundBarValues leaves the Invocation
 * alone and builds a ValueReading, with foundBarRange settling range and scale. In both, what the
 * command line gives wins over what the bar offers, and a Failure names the option to add when
 * neither has it.
 */
#include "foundbarrun.h"

#include "barfinder.h"
#include "commandline.h"
#include "figurebackground.h"
#include "foundbarvalues.h"
#include "labelreader.h"
#include "medianpicture.h"
#include "rangeoverflow.h"
#include "scalepicture.h"
#include "stairedbar.h"
#include "valuetext.h"

namespace {

QString pointText(QPoint point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

// Names a bar in messages by its ends, low end first, as in "the colour bar from (410, 295) to
// (410, 40)".
QString barText(const FoundBar &bar)
{
    return QStringLiteral("the colour bar from %1 to %2")
            .arg(pointText(bar.from), pointText(bar.to));
}

// The caller's whatToGive finishes the sentence "give its ends ...", so it has to bring its own
// full stop.
FoundBar bestBar(const ScalePicture &picture, const QString &whatToGive)
{
    std::vector<FoundBar> bars = findPictureBars(picture);
    if (bars.empty()) {
        throw Failure(QStringLiteral("no colour bar found: give its ends %1").arg(whatToGive));
    }
    // The list is local and about to go, so its first bar, the best, is moved out rather than
    // copied.
    return std::move(bars.front());
}

// A bar of the stepped kind without a number of steps is treated as continuous; otherwise its
// count of colours would become 0.
bool isStepped(const FoundBar &bar)
{
    return bar.kind == FoundBar::Kind::Stepped && bar.steps > 0;
}

} // namespace

std::vector<FoundBar> findPictureBars(const ScalePicture &picture)
{
    // The reader is handed over by address and has to live until the search returns.
    LabelReader reader;
    return findBars(picture.overWhite(), &reader);
}

// Needs invocation.run to be set, and changes run, low and high in place, so it has to be called
// before they are used for printing.
std::unique_ptr<PixelSource> runAlongFoundBar(const ScalePicture &picture, Invocation &invocation)
{
    const FoundBar bar = bestBar(picture, QStringLiteral("as X Y N --to X2 Y2."));
    Run &run = *invocation.run;
    run.x = bar.from.x();
    run.y = bar.from.y();
    run.to = RunPoint{ bar.to.x(), bar.to.y() };
    // A stepped bar of 12 blocks is read at 12 block middles, away from the edges between blocks.
    // A continuous bar is read from end to end, so that its first and last colours are those of
    // the range's two ends.
    run.placement = isStepped(bar) ? BarPlacement::Centres : BarPlacement::Ends;
    if (!run.countGiven) {
        run.count = isStepped(bar) ? bar.steps : ContinuousBarColors;
    }
    // Without a given range and without one from the labels, low and high keep their defaults of 0
    // and 1.
    if (!invocation.rangeGiven && bar.range) {
        invocation.low = bar.range->low();
        invocation.high = bar.range->high();
        // Only the formats with values print the range, placed in equal steps.
        const QString why = rangeOverflow(invocation.low, invocation.high, false);
        if (printsValues(invocation.format) && !why.isEmpty()) {
            throw Failure(
                    QStringLiteral("The range %1 fitted to the labels of %2 cannot be "
                                   "used: %3; give '--range LOW HIGH'.")
                            .arg(rangeText(invocation.low, invocation.high), barText(bar), why));
        }
    }
    return std::make_unique<StairedBar>(picture, bar);
}

BarRange foundBarRange(const FoundBar &bar, const Invocation &invocation)
{
    const ValueRun &run = *invocation.values;
    if (!invocation.rangeGiven && !bar.range) {
        throw Failure(QStringLiteral("The labels of %1 give no range: give it with '--range LOW "
                                     "HIGH'.")
                              .arg(barText(bar)));
    }
    // The check above leaves at least one source, so bar.range is read only where it exists.
    const double low = invocation.rangeGiven ? invocation.low : bar.range->low();
    const double high = invocation.rangeGiven ? invocation.high : bar.range->high();
    bool logarithmic = run.logarithmic;
    // A scale given on the command line wins over the bar's own. Otherwise a bar with logarithmic
    // labels stays logarithmic even when --range replaces its ends, and a bar without a range
    // counts as linear.
    if (!run.scaleGiven) {
        logarithmic = bar.range && bar.range->isLogarithmic();
    }
    if (logarithmic && (low <= 0 || high <= 0)) {
        throw Failure(QStringLiteral("'--log' needs both values of the range above 0, and the "
                                     "labels of %1 give %2 and %3: give '--range LOW HIGH'.")
                              .arg(barText(bar), QString::fromLatin1(valueText(low)),
                                   QString::fromLatin1(valueText(high))));
    }
    // The command line has refused a given range that overflows on the scale it gives; what is
    // left is a fitted range, or a given one on the bar's logarithmic scale.
    if (const QString why = rangeOverflow(low, high, logarithmic); !why.isEmpty()) {
        const QString range = rangeText(low, high);
        if (invocation.rangeGiven && logarithmic) {
            throw Failure(QStringLiteral("The range after '--range', %1, cannot be used on the "
                                         "logarithmic scale of %2: %3; give '--linear'.")
                                  .arg(range, barText(bar), why));
        }
        if (invocation.rangeGiven) {
            throw Failure(QStringLiteral("The range after '--range', %1, cannot be used: %2.")
                                  .arg(range, why));
        }
        throw Failure(QStringLiteral("The range %1 fitted to the labels of %2 cannot be used: %3; "
                                     "give '--range LOW HIGH'.")
                              .arg(range, barText(bar), why));
    }
    return BarRange(low, high, logarithmic);
}

ValueReading readFoundBarValues(const ScalePicture &givenPicture, const Invocation &invocation)
{
    // Transparent pixels (a figure's background, its empty cells) read as white, as shown.
    auto shown = std::make_unique<ScalePicture>(givenPicture.overWhite());
    // The reference names the object on the heap, so it stays valid when shown is moved into the
    // reading below.
    const ScalePicture &picture = *shown;
    const ValueRun &run = *invocation.values;
    const FoundBar bar = bestBar(picture, QStringLiteral("with '--bar X1 Y1 X2 Y2'."));
    const BarRange range = foundBarRange(bar, invocation);
    if (!run.areaGiven && !bar.area) {
        throw Failure(QStringLiteral("No data area drawn in the colours of %1 was found: give it "
                                     "with '--area X Y W H'.")
                              .arg(barText(bar)));
    }

    ValueReading reading;
    // An empty cell drawn in the background's colour is no value, even where the bar's colours
    // come near it (a diverging map's near-white middle).
    reading.values = std::make_unique<FoundBarValues>(picture, bar, range, run.tolerance,
                                                      figureLook(picture));
    // Set before the pixels, because MedianPicture is built for this area.
    reading.area = run.areaGiven ? run.area
                                 : ValueArea{ bar.area->x(), bar.area->y(), bar.area->width(),
                                              bar.area->height() };
    // A radius of 0 takes the same way as no --average: single pixels.
    if (invocation.averageRadius && *invocation.averageRadius > 0) {
        reading.pixels =
                std::make_unique<MedianPicture>(picture, *invocation.averageRadius, reading.area);
    } else {
        reading.pixels = std::make_unique<ScalePicture>(picture);
    }
    reading.axes = bar.axes;
    // The cells are those of the area found; another area is read pixel by pixel.
    reading.cells = run.areaGiven ? std::nullopt : bar.cells;
    // The reading takes over the white-backed picture, which keeps it alive after this function
    // returns.
    reading.shown = std::move(shown);
    reading.ends = BarEnds{ bar.from.x(), bar.from.y(),           bar.to.x(),
                            bar.to.y(),   valueText(range.low()), valueText(range.high()) };
    return reading;
}
