#include "commandline.h"

#include "colortext.h"

namespace {

bool isNumber(const QString &argument)
{
    return argument.size() > 1 && argument.front() == u'-' && argument.at(1).isDigit();
}

bool isOption(const QString &argument)
{
    return argument.size() > 1 && argument.front() == u'-' && !isNumber(argument);
}

// The option's name without its leading dashes ("format=csv" keeps its value).
QString optionName(const QString &argument)
{
    qsizetype start = 0;
    while (start < argument.size() && argument.at(start) == u'-') {
        ++start;
    }
    return argument.mid(start);
}

} // namespace

CommandLine::CommandLine()
    : m_help({ QStringLiteral("h"), QStringLiteral("help") },
        QStringLiteral("Shows this help and ends."))
    , m_version({ QStringLiteral("v"), QStringLiteral("version") },
          QStringLiteral("Shows the version and ends."))
    , m_picture(QStringLiteral("picture"),
          QStringLiteral("Reads <file> instead of the built-in picture. Any format Qt's "
                         "image readers know (PNG, JPEG, BMP, GIF, PPM, ...), recognised "
                         "by its content."),
          QStringLiteral("file"))
    , m_format(QStringLiteral("format"),
          QStringLiteral("How the colours are printed: dec (default; decimal values "
                         "red + 256 * green + 65536 * blue, -1 for no pixel), hex (\"#\" and "
                         "blue, green, red), rgb (\"#RRGGBB\", \"none\" for no pixel), csv, "
                         "json, gpl (a palette file for image editors)."),
          QStringLiteral("format"), QStringLiteral("dec"))
    , m_export(QStringLiteral("export-picture"),
          QStringLiteral("Writes the picture in use as a 24-bit Windows bitmap to <file>, "
                         "for editing and for use as the window's replacement picture. X Y "
                         "N may then be left out."),
          QStringLiteral("file"))
{
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.setApplicationDescription(
        QStringLiteral("Reads N colours of a colour scale straight down from the point (X, Y)\n"
                       "of a picture, in steps of the picture's height divided by N\n"
                       "(truncated, at least 1), and prints them one a line."));
    m_parser.addOptions({ m_help, m_version, m_picture, m_format, m_export });
    m_parser.addPositionalArgument(
        QStringLiteral("X"), QStringLiteral("Column of the first colour."), QStringLiteral("X"));
    m_parser.addPositionalArgument(
        QStringLiteral("Y"), QStringLiteral("Row of the first colour."), QStringLiteral("Y"));
    m_parser.addPositionalArgument(QStringLiteral("N"),
        QStringLiteral("How many colours: decimal, or hexadecimal after \"$\", \"x\" or "
                       "\"0x\". N <= 0 prints nothing."),
        QStringLiteral("N"));
}

QString CommandLine::usageLine() { return QStringLiteral("Usage: velmora-sample [options] X Y N"); }

Invocation CommandLine::parse(const QStringList &arguments)
{
    if (!m_parser.parse(numbersBehindOptions(arguments))) {
        throw UsageError(m_parser.errorText());
    }
    Invocation invocation;
    if (m_parser.isSet(m_help)) {
        invocation.action = Invocation::Action::ShowHelp;
        return invocation;
    }
    if (m_parser.isSet(m_version)) {
        invocation.action = Invocation::Action::ShowVersion;
        return invocation;
    }
    if (m_parser.isSet(m_picture)) {
        invocation.picturePath = m_parser.value(m_picture);
    }
    if (m_parser.isSet(m_export)) {
        invocation.exportPath = m_parser.value(m_export);
    }
    const QString formatName = m_parser.value(m_format);
    const auto format = sampleFormatNamed(formatName);
    if (!format) {
        throw UsageError(QStringLiteral("Unknown format '%1' (use %2).")
                             .arg(formatName, sampleFormatNames().join(QStringLiteral(", "))));
    }
    invocation.format = *format;

    const QStringList positionals = m_parser.positionalArguments();
    if (positionals.size() == 3) {
        invocation.run = Run { textToInt(positionals.at(0)), textToInt(positionals.at(1)),
            textToInt(positionals.at(2)) };
    } else if (!positionals.isEmpty() || !invocation.exportPath) {
        throw UsageError(
            QStringLiteral("Expected the three arguments X Y N, got %1.").arg(positionals.size()));
    }
    return invocation;
}

QString CommandLine::helpText() const
{
    QString text = m_parser.helpText();
    // The parser names the program by the path it was started with.
    text.replace(0, text.indexOf(u'\n'), usageLine());
    return text
        + QStringLiteral(
            "\nNumbers may be negative without \"--\": an argument of \"-\" and a digit\n"
            "is a number, not an option. Points outside the picture read as no pixel.\n"
            "\nExit status:\n"
            "  0  done, also when the reader of the output stops early\n"
            "  1  the output or the exported picture could not be written\n"
            "  2  wrong arguments or an unreadable picture\n"
            "\nExamples:\n"
            "  velmora-sample 33 8 18\n"
            "      the 18 colours of the built-in picture's first scale, as decimal "
            "values\n"
            "  velmora-sample --picture figure.png --format rgb 120 40 10\n"
            "      10 colours of a colour bar in figure.png as \"#RRGGBB\" texts\n"
            "  velmora-sample --format gpl 33 8 18 > scale.gpl\n"
            "      a palette file for image editors\n");
}

QStringList CommandLine::numbersBehindOptions(const QStringList &arguments) const
{
    // Qt's parser takes every argument starting with "-" for an option, "-3" included. All
    // positional arguments are therefore moved, in their order, behind a "--", where the parser
    // takes them as they are.
    QStringList options { arguments.value(0) };
    QStringList positionals;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--") {
            positionals += arguments.mid(i + 1);
            break;
        }
        if (!isOption(argument)) {
            positionals.append(argument);
            continue;
        }
        options.append(argument);
        const QString name = optionName(argument);
        const bool separateValue = !name.contains(u'=')
            && (m_picture.names().contains(name) || m_format.names().contains(name)
                || m_export.names().contains(name));
        if (separateValue) {
            // Left to the parser, a missing value would be taken from the "--" added below.
            if (i + 1 == arguments.size()) {
                throw UsageError(QStringLiteral("Missing value after '%1'.").arg(argument));
            }
            options.append(arguments.at(++i));
        }
    }
    return options + QStringList { QStringLiteral("--") } + positionals;
}
