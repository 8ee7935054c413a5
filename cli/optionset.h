#ifndef CLI_OPTIONSET_H
#define CLI_OPTIONSET_H

#include "failure.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>

/// The word that stands for the best colour bar found, in place of X Y and after --bar.
inline const QString AutoWord = QStringLiteral("auto");

/// A command line that does not fit the usage; the message names the problem.
class UsageError : public Failure
{
public:
    using Failure::Failure;
};

/// Every option of velmora-sample, and an argument list read against them: Qt's parser, made
/// to take "-5" as a number and an option of several values ("--to X2 Y2") as one option.
class OptionSet
{
public:
    OptionSet();

    /// Reads the arguments, the program's name first. Throws UsageError for an unknown option
    /// or a missing value.
    void parse(const QStringList &arguments);

    bool isSet(const QCommandLineOption &option) const { return m_parser.isSet(option); }
    QString value(const QCommandLineOption &option) const { return m_parser.value(option); }
    /// The values of the option's last occurrence, an option of count values.
    QStringList lastValues(const QCommandLineOption &option, int count) const;
    QStringList positionalArguments() const { return m_parser.positionalArguments(); }
    /// Whether the last --bar is "--bar auto" rather than its four numbers.
    bool barIsAutomatic() const { return m_barIsAutomatic; }

    /// Throws UsageError("'--<option>' needs '<what>'.") for the first of the options given.
    void requireFor(std::initializer_list<const QCommandLineOption *> options,
                    const QString &what) const;
    /// Throws UsageError("'--<option>' cannot be used with '<what>'.") for the first of the
    /// options given.
    void refuseWith(std::initializer_list<const QCommandLineOption *> options,
                    const QString &what) const;

    /// The parser's help: the usage line it makes, the description, options and arguments.
    QString parserHelpText() const { return m_parser.helpText(); }

    const QCommandLineOption help;
    const QCommandLineOption version;
    const QCommandLineOption picture;
    const QCommandLineOption format;
    const QCommandLineOption exportPicture;
    const QCommandLineOption to;
    const QCommandLineOption ends;
    const QCommandLineOption average;
    const QCommandLineOption reverse;
    const QCommandLineOption range;
    const QCommandLineOption bar;
    const QCommandLineOption area;
    const QCommandLineOption log;
    const QCommandLineOption tolerance;
    const QCommandLineOption linear;
    const QCommandLineOption findBar;
    const QCommandLineOption overlay;

private:
    QStringList numbersBehindOptions(const QStringList &arguments);
    int valueCount(const QString &name) const;

    QCommandLineParser m_parser;
    bool m_barIsAutomatic = false;
};

/// The long name of an option with its dashes: "--to".
QString optionText(const QCommandLineOption &option);

/// Converts a whole-number argument by the count conversion's rules. Throws
/// Failure("'<text>' is not a valid integer") for a text that is no such number.
std::int32_t integerArgument(const QString &text);

/// Converts a finite real number. Throws Failure("'<text>' is not a valid number") otherwise.
double realArgument(const QString &text);

#endif
