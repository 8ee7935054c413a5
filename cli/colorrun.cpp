#include "colorrun.h"

#include "optionset.h"

Run readColorRun(const OptionSet &options, const QStringList &positionals)
{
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
