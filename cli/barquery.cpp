/*
 * Reads a call that searches for colour bars: refuses what does not go with it, then takes over
 * the output format and the overlay path.
 */
#include "barquery.h"

#include "optionset.h"

BarQuery readBarQuery(const OptionSet &options, const QStringList &positionals)
{
    const QString name = optionText(options.findBar);
    if (!positionals.isEmpty()) {
        throw UsageError(QStringLiteral("'%1' takes no X Y N, got %2 more arguments.")
                                 .arg(name)
                                 .arg(positionals.size()));
    }
    // These options steer the reading of colours or values, which a search does not do.
    options.refuseWith({ &options.bar, &options.area, &options.to, &options.ends, &options.average,
                         &options.reverse, &options.range, &options.log, &options.linear,
                         &options.tolerance },
                       name);
    BarQuery query;
    if (options.isSet(options.format)) {
        // The word text needs no assignment because BarQuery starts with it; a word other than
        // text and json is refused.
        const QString format = options.value(options.format);
        if (format == u"json") {
            query.format = BarListFormat::Json;
        } else if (format != u"text") {
            throw UsageError(
                    QStringLiteral("'%1' prints text or json, not '%2'.").arg(name, format));
        }
    }
    if (options.isSet(options.overlay)) {
        query.overlayPath = options.value(options.overlay);
    }
    return query;
}
