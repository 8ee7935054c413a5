#ifndef CLI_COMMANDLINE_H
#define CLI_COMMANDLINE_H

#include "barquery.h"
#include "colorrun.h"
#include "optionset.h"
#include "sampleformat.h"
#include "valuerun.h"

#include <QString>
#include <QStringList>

#include <optional>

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
    /// Present when the invocation looks for the picture's colour bars (--find-bar).
    std::optional<BarQuery> barQuery;
    /// The radius of the square each colour is the median of (--average); absent, every colour
    /// is a single pixel and csv and json name no spread.
    std::optional<int> averageRadius;
    /// Whether the colours are printed last first (--reverse).
    bool reversed = false;
    /// The data values at the first and the last printed colour (--range).
    double low = 0;
    double high = 1;
    /// Whether --range gave low and high; otherwise a colour bar found may give them.
    bool rangeGiven = false;
};

/// The command line of velmora-sample: which way of calling it is, read by that way's own
/// unit, and the options all ways share.
class CommandLine
{
public:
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
    OptionSet m_options;
};

#endif
