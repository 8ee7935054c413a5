#include "valuerun.h"

#include "barrange.h"
#include "barvaluemap.h"
#include "commandline.h"
#include "optionset.h"
#include "pixelsource.h"
#include "valuebar.h"

ValueRun readValueRun(const OptionSet &options, const QStringList &positionals, SampleFormat format)
{
    if (!positionals.isEmpty()) {
        throw UsageError(QStringLiteral("'--bar' takes no X Y N (the pixels to read are given by "
                                        "'--area'), got %1 more arguments.")
                                 .arg(positionals.size()));
    }
    options.refuseWith({ &options.to, &options.ends, &options.reverse }, QStringLiteral("--bar"));
    if (!options.isSet(options.area)) {
        throw UsageError(QStringLiteral("'--bar' needs '--area X Y W H'."));
    }
    ValueRun run;
    if (options.isSet(options.format)) {
        if (format != SampleFormat::Csv && format != SampleFormat::Json) {
            throw UsageError(QStringLiteral("'--bar' prints csv or json, not '%1'.")
                                     .arg(options.value(options.format)));
        }
        run.format = format == SampleFormat::Json ? ValueFormat::Json : ValueFormat::Csv;
    }
    const QStringList bar = options.lastValues(options.bar, 4);
    run.low = RunPoint{ integerArgument(bar.at(0)), integerArgument(bar.at(1)) };
    run.high = RunPoint{ integerArgument(bar.at(2)), integerArgument(bar.at(3)) };
    const QStringList area = options.lastValues(options.area, 4);
    run.area = ValueArea{ integerArgument(area.at(0)), integerArgument(area.at(1)),
                          integerArgument(area.at(2)), integerArgument(area.at(3)) };
    if (run.area.width < 1 || run.area.height < 1) {
        throw UsageError(QStringLiteral("The width and the height after '--area' must be at least "
                                        "1, not %1 and %2.")
                                 .arg(run.area.width)
                                 .arg(run.area.height));
    }
    run.logarithmic = options.isSet(options.log);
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

std::unique_ptr<BarValueMap> readValueBar(const PixelSource &picture, const Invocation &invocation)
{
    const ValueRun &run = *invocation.values;
    const ValueBar bar(run.low.x, run.low.y, run.high.x, run.high.y);
    auto map = std::make_unique<BarValueMap>(
            bar.readColors(picture, invocation.averageRadius.value_or(0)), bar.count(),
            BarRange(invocation.low, invocation.high, run.logarithmic), run.tolerance);
    if (map->isEmpty()) {
        throw Failure(QStringLiteral("The colour bar from %1,%2 to %3,%4 has no point inside the "
                                     "picture of %5 x %6 pixels.")
                              .arg(run.low.x)
                              .arg(run.low.y)
                              .arg(run.high.x)
                              .arg(run.high.y)
                              .arg(picture.width())
                              .arg(picture.height()));
    }
    return map;
}
