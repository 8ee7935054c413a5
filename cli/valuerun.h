#ifndef CLI_VALUERUN_H
#define CLI_VALUERUN_H

#include "cellgrid.h"
#include "colorrun.h"
#include "figureaxis.h"
#include "sampleformat.h"
#include "valueprinter.h"

#include <QStringList>

#include <memory>

class OptionSet;
class PixelSource;
class PixelValues;
struct Invocation;

/// The format name of the figure's data table, which only --bar prints.
inline constexpr char16_t TableFormatName[] = u"table";

/// The tolerance of a colour against the bar's nearest colour unless --tolerance says otherwise.
inline constexpr int DefaultTolerance = 30;
/// The largest --tolerance: the distance across the colour cube is a little over 441.
inline constexpr int MaximumTolerance = 441;

/// A colour bar whose colours stand for values, and the area of the picture turned into those
/// values (--bar, --area).
struct ValueRun
{
    /// The bar's end of the low value.
    RunPoint low{};
    /// The bar's end of the high value.
    RunPoint high{};
    ValueArea area{};
    /// Values in equal ratios rather than equal steps along the bar (--log).
    bool logarithmic = false;
    /// The largest distance of a colour from its nearest bar colour that still gives a value.
    int tolerance = DefaultTolerance;
    ValueFormat format = ValueFormat::Csv;
    /// Whether the values are printed as the figure's data table (--format table), in csv.
    bool table = false;
    /// The best colour bar found (--bar auto): its ends, and its range, scale and area where
    /// not given, are taken from the bar when the picture has been read.
    bool automatic = false;
    /// Whether --area gave the area.
    bool areaGiven = true;
    /// Whether --log or --linear gave the scale.
    bool scaleGiven = false;
};

/// The value run of --bar (four numbers or auto), --area, --log, --linear, --tolerance and the
/// format. Throws UsageError for
/// arguments and options that do not go with it, and Failure for a number the count conversion
/// rejects.
ValueRun readValueRun(const OptionSet &options, const QStringList &positionals,
                      SampleFormat format);

/// What the values of a value run are printed from.
struct ValueReading
{
    ValueReading();
    ValueReading(ValueReading &&) noexcept;
    ValueReading &operator=(ValueReading &&) noexcept;
    ~ValueReading();

    std::unique_ptr<PixelValues> values;
    /// The picture as shown where it differs from the one given (transparent pixels on white),
    /// which the pixels below are read from; null for the picture given.
    std::unique_ptr<PixelSource> shown;
    /// The pixels to turn into values where they are not the picture's own (medians, the picture
    /// as shown); null for the picture's.
    std::unique_ptr<PixelSource> pixels;
    ValueArea area{};
    /// The bar's ends as read, for the warning that it may reach beyond them.
    BarEnds ends;
    /// The axes of the data area that give the table its coordinates (--format table).
    FigureAxes axes;
    /// The grid of cells the area is drawn in, which the table gives a row each; absent for a
    /// table of its pixels.
    std::optional<CellGrid> cells;
};

/// Reads the colour bar of the invocation's value run, given by its ends. Throws Failure when no
/// point of it has a pixel.
ValueReading readValueBar(const PixelSource &picture, const Invocation &invocation);

#endif
