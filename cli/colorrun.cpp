/*
 * Turns the arguments after the options into a Run, either along a bar still to be found or from a
 * given point, and checks their number before converting any of them to integers.
 */
#include "colorrun.h"

#include "optionset.h"

Run readColorRun(const OptionSet &options, const QStringList &positionals)
{
    if (!positionals.isEmpty() && positionals.constFirst() == AutoWord) {
        if (positionals.size() > 2) {
            throw UsageError(QStringLiteral("'auto' stands for X Y and takes at most N after it, "
                                            "got %1 more arguments.")
                                     .arg(positionals.size() - 1));
        }
        options.refuseWith({ &options.to, &options.ends }, AutoWord);
        // The zeros hold the place of what runAlongFoundBar fills in once the bar is known: "auto"
        // leaves countGiven false, while "auto 12" sets count to 12, which is then kept.
        Run run{ 0, 0, 0, std::nullopt, BarPlacement::Centres, true, positionals.size() == 2 };
        if (run.countGiven) {
            run.count = integerArgument(positionals.at(1));
        }
        return run;
    }
    if (positionals.size() != 3) {
        throw UsageError(QStringLiteral("Expected the three arguments X Y N, got %1.")
                                 .arg(positionals.size()));
    }
    Run run;
    run.x = integerArgument(positionals.at(0));
    run.y = integerArgument(positionals.at(1));
    run.count = integerArgument(positionals.at(2));
    if (options.isSet(options.to)) {
        const QStringList end = options.lastValues(options.to, 2);
        run.to = RunPoint{ integerArgument(end.at(0)), integerArgument(end.at(1)) };
        if (options.isSet(options.ends)) {
            run.placement = BarPlacement::Ends;
        }
    }
    return run;
}
