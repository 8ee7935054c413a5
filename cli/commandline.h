#ifndef CLI_COMMANDLINE_H
#define CLI_COMMANDLINE_H

#include "failure.h"
#include "sampleformat.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

/// Where to read and how many colours.
struct Run
{
    std::int32_t x;
    std::int32_t y;
    std::int32_t count;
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
    /// Absent only when the invocation just exports the picture.
    std::optional<Run> run;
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
    /// a missing value or a wrong number of arguments, and Failure for a number the count
    /// conversion rejects ("'abc' ist kein gültiger Integerwert").
    Invocation parse(const QStringList &arguments);

    /// The text --help prints: usage, every option and argument, examples.
    QString helpText() const;

    /// "Usage: velmora-sample [options] X Y N".
    static QString usageLine();

private:
    QStringList numbersBehindOptions(const QStringList &arguments) const;

    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_picture;
    QCommandLineOption m_format;
    QCommandLineOption m_export;
};

#endif
