#include "rangeoverflow.h"

#include "valuetext.h"

#include <cmath>

QString rangeOverflow(double low, double high, bool logarithmic)
{
    if (!std::isfinite(low) || !std::isfinite(high)) {
        return QStringLiteral("an end is no finite number");
    }
    // Every value between the ends is low + (high - low) * t, or low * (high / low)^t on a
    // logarithmic scale: the printers and the value maps all work them out so.
    if (!std::isfinite(high - low)) {
        return QStringLiteral("the difference of its ends overflows");
    }
    if (logarithmic && low > 0 && high > 0) {
        const double ratio = high / low;
        if (!std::isfinite(ratio)) {
            return QStringLiteral("the ratio of its ends overflows");
        }
        // A ratio below the normal doubles has lost its digits, or is 0 outright.
        if (!std::isnormal(ratio)) {
            return QStringLiteral("the ratio of its ends underflows");
        }
    }
    return QString();
}

QString rangeText(double low, double high)
{
    // Not even a message says "inf" or "nan".
    const auto end = [](double value) {
        return std::isfinite(value) ? QString::fromLatin1(valueText(value))
                                    : QStringLiteral("no number");
    };
    return QStringLiteral("%1 to %2").arg(end(low), end(high));
}
