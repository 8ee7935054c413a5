/*
 * Turns the command line of a colour bar run into a checked set of settings, and later turns those
 * settings and a picture into what the values are printed from. The first step, readValueRun(),
 * looks only at options, so contradictory ones are refused without a picture. The second,
 * readValueBar(), takes the bar's ends, scale and tolerance from the ValueRun held by the
 * invocation, and the low and high values from the invocation itself. The result is a move-only
 * ValueReading that owns the values.
 */
#include "valuerun.h"

#include "barpixelvalues.h"
#include "barrange.h"
#include "commandline.h"
#include "optionset.h"
#include "pixelsource.h"
#include "valuebar.h"
#include "valuetext.h"

ValueRun readValueRun(const OptionSet &options, const QStringList &positionals, SampleFormat format)
{
    if (!positionals.isEmpty()) {
        throw UsageError(QStringLiteral("'--bar' takes no X Y N (the pixels to read are given by "
                                        "'--area'), got %1 more arguments.")
                                 .arg(positionals.size()));
    }
    options.refuseWith({ &options.to, &options.ends, &options.reverse }, QStringLiteral("--bar"));
    ValueRun run;
    run.automatic = options.barIsAutomatic();
    run.areaGiven = options.isSet(options.area);
    // Without an area the run goes on only for an automatic bar; run.area is then still all zeros
    // and has to be filled in before anything is printed.
    if (!run.areaGiven && !run.automatic) {
        throw UsageError(QStringLiteral("'--bar' needs '--area X Y W H'."));
    }
    // The table is recognised by its name, ahead of the csv and json check that would refuse it;
    // run.format then keeps its default, Csv.
    run.table = options.isSet(options.format) && options.value(options.format) == TableFormatName;
    if (options.isSet(options.format) && !run.table) {
        if (format != SampleFormat::Csv && format != SampleFormat::Json) {
            throw UsageError(QStringLiteral("'--bar' prints csv, json or table, not '%1'.")
                                     .arg(options.value(options.format)));
        }
        run.format = format == SampleFormat::Json ? ValueFormat::Json : ValueFormat::Csv;
    }
    if (!run.automatic) {
        // The low end comes first: "--bar 10 200 10 20" puts it at (10, 200) and the high end at
        // (10, 20).
        const QStringList bar = options.lastValues(options.bar, 4);
        run.low = RunPoint{ integerArgument(bar.at(0)), integerArgument(bar.at(1)) };
        run.high = RunPoint{ integerArgument(bar.at(2)), integerArgument(bar.at(3)) };
    }
    if (run.areaGiven) {
        const QStringList area = options.lastValues(options.area, 4);
        run.area = ValueArea{ integerArgument(area.at(0)), integerArgument(area.at(1)),
                              integerArgument(area.at(2)), integerArgument(area.at(3)) };
        // Only the size is checked: x and y may be negative, as pixels outside the picture simply
        // have no value.
        if (run.area.width < 1 || run.area.height < 1) {
            throw UsageError(QStringLiteral("The width and the height after '--area' must be at "
                                            "least 1, not %1 and %2.")
                                     .arg(run.area.width)
                                     .arg(run.area.height));
        }
    }
    if (options.isSet(options.log) && options.isSet(options.linear)) {
        throw UsageError(QStringLiteral("'--log' cannot be used with '--linear'."));
    }
    run.logarithmic = options.isSet(options.log);
    // A linear scale that was asked for and one that is merely the default both leave logarithmic
    // false; this flag tells them apart.
    run.scaleGiven = run.logarithmic || options.isSet(options.linear);
    if (options.isSet(options.tolerance)) {
        const QString text = options.value(options.tolerance);
        run.tolerance = integerArgument(text);
        if (run.tolerance < 0 || run.tolerance > MaximumTolerance) {
            throw UsageError(QStringLiteral("The tolerance after '--tolerance' must be from 0 to "
                                            "%1, not %2.")
                                     .arg(MaximumTolerance)
                                     .arg(text));
        }
    }
    return run;
}

// Defaulted here rather than in the header, where PixelValues and PixelSource are only declared:
// destroying the unique_ptr members needs the complete types.
ValueReading::ValueReading() = default;
ValueReading::ValueReading(ValueReading &&) noexcept = default;
ValueReading &ValueReading::operator=(ValueReading &&) noexcept = default;
ValueReading::~ValueReading() = default;

// The invocation must hold a value run, which is dereferenced unchecked, and its ends are used as
// they stand, so an automatic run needs them set beforehand.
ValueReading readValueBar(const PixelSource &picture, const Invocation &invocation)
{
    const ValueRun &run = *invocation.values;
    const ValueBar bar(run.low.x, run.low.y, run.high.x, run.high.y);
    const BarRange range(invocation.low, invocation.high, run.logarithmic);
    auto values = std::make_unique<BarPixelValues>(
            bar.readColors(picture, invocation.averageRadius.value_or(0)), bar.count(), range,
            run.tolerance);
    if (values->isEmpty()) {
        throw Failure(QStringLiteral("The colour bar from %1,%2 to %3,%4 has no point inside the "
                                     "picture of %5 x %6 pixels.")
                              .arg(run.low.x)
                              .arg(run.low.y)
                              .arg(run.high.x)
                              .arg(run.high.y)
                              .arg(picture.width())
                              .arg(picture.height()));
    }
    ValueReading reading;
    reading.values = std::move(values);
    reading.area = run.area;
    // Points count from 0, so the high end of a bar of 256 points is point 255.
    reading.ends = BarEnds{ run.low.x,
                            run.low.y,
                            run.high.x,
                            run.high.y,
                            valueText(range.valueAt(0, bar.count())),
                            valueText(range.valueAt(bar.count() - 1, bar.count())) };
    return reading;
}
