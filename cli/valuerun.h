#ifndef CLI_VALUERUN_H
#define CLI_VALUERUN_H

#include "colorrun.h"
#include "sampleformat.h"
#include "valueprinter.h"

#include <QStringList>

#include <memory>

class BarValueMap;
class OptionSet;
class PixelSource;
struct Invocation;

/// The tolerance of a colour against the bar's nearest colour unless --tolerance says otherwise.
inline constexpr int DefaultTolerance = 30;
/// The largest --tolerance: the distance across the colour cube is a little over 441.
inline constexpr int MaximumTolerance = 441;

/// A colour bar whose colours stand for values, and the area of the picture turned into those
/// values (--bar, --area).
struct ValueRun
{
    /// The bar's end of the low value.
    RunPoint low;
    /// The bar's end of the high value.
    RunPoint high;
    ValueArea area;
    /// Values in equal ratios rather than equal steps along the bar (--log).
    bool logarithmic = false;
    /// The largest distance of a colour from its nearest bar colour that still gives a value.
    int tolerance = DefaultTolerance;
    ValueFormat format = ValueFormat::Csv;
};

/// The value run of --bar, --area, --log, --tolerance and the format. Throws UsageError for
/// arguments and options that do not go with it, and Failure for a number the count conversion
/// rejects.
ValueRun readValueRun(const OptionSet &options, const QStringList &positionals,
                      SampleFormat format);

/// Reads the colour bar of the invocation's value run. Throws Failure when no point of it has a
/// pixel.
std::unique_ptr<BarValueMap> readValueBar(const PixelSource &picture, const Invocation &invocation);

#endif
