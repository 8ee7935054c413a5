#ifndef CLI_COMMANDLINE_H
#define CLI_COMMANDLINE_H

#include "barpath.h"
#include "failure.h"
#include "sampleformat.h"
#include "valueprinter.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

/// A point given on the command line.
struct RunPoint
{
    std::int32_t x;
    std::int32_t y;
};

/// Where to read and how many colours.
struct Run
{
    std::int32_t x;
    std::int32_t y;
    std::int32_t count;
    /// The bar's other end (--to); absent for the window's steps straight down.
    std::optional<RunPoint> to;
    /// With an other end: the middles of count equal parts, or both ends and between (--ends).
    BarPlacement placement = BarPlacement::Centres;
};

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

/// What one invocation asks for.
struct Invocation
{
    enum class Action { Sample, ShowHelp, ShowVersion };

    Action action = Action::Sample;
    /// Absent for the built-in picture.
    std::optional<QString> picturePath;
    /// Absent when no picture is to be written.
    std::optional<QString> exportPath;
    SampleFormat format = SampleFormat::Decimal;
    /// Absent when the invocation just exports the picture or reads values.
    std::optional<Run> run;
    /// Present when the invocation turns an area into values through a colour bar (--bar).
    std::optional<ValueRun> values;
    /// The radius of the square each colour is the median of (--average); absent, every colour
    /// is a single pixel and csv and json name no spread.
    std::optional<int> averageRadius;
    /// Whether the colours are printed last first (--reverse).
    bool reversed = false;
    /// The data values at the first and the last printed colour (--range).
    double low = 0;
    double high = 1;
};

/// A command line that does not fit the usage; the message names the problem.
class UsageError : public Failure
{
public:
    using Failure::Failure;
};

/// The options and arguments of velmora-sample.
class CommandLine
{
public:
    CommandLine();

    /// Reads the arguments, the program's name first. Throws UsageError for an unknown option,
    /// a missing or empty value, a value out of its range or a wrong number of arguments, and
    /// Failure for a number the count conversion rejects ("'abc' is not a valid integer") or a
    /// range value that is no finite number ("'abc' is not a valid number").
    Invocation parse(const QStringList &arguments);

    /// The text --help prints: usage, every option and argument, examples.
    QString helpText() const;

    /// "Usage: velmora-sample [options] X Y N".
    static QString usageLine();

private:
    QStringList numbersBehindOptions(const QStringList &arguments) const;
    int valueCount(const QString &name) const;
    QStringList lastValues(const QCommandLineOption &option, int count) const;
    ValueRun valueRun(const QStringList &positionals, const Invocation &invocation) const;

    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_picture;
    QCommandLineOption m_format;
    QCommandLineOption m_export;
    QCommandLineOption m_to;
    QCommandLineOption m_ends;
    QCommandLineOption m_average;
    QCommandLineOption m_reverse;
    QCommandLineOption m_range;
    QCommandLineOption m_bar;
    QCommandLineOption m_area;
    QCommandLineOption m_log;
    QCommandLineOption m_tolerance;
};

/// Converts a whole-number argument by the count conversion's rules. Throws
/// Failure("'<text>' is not a valid integer") for a text that is no such number.
std::int32_t integerArgument(const QString &text);

#endif
