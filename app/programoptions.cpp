/*
 * Turns the raw argument list into one action plus either a picture file or an error text. Qt's
 * own options are filtered out first, since the parser knows only help and version and would
 * refuse the rest as unknown. parse() has to run before the action, file and error mean anything;
 * the help text depends only on what the constructor registered.
 */
#include "programoptions.h"

namespace {

// The options QGuiApplication, QApplication and the X11 platform take out of the command line
// themselves, with one or two leading dashes; those in the first list take a value, as the next
// argument or after "=". "geometry", "title" and "icon" are the X11 platform's names for the
// three "qwindow" options.
const QStringList QtOptionsWithValue = {
    QStringLiteral("platform"),
    QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),
    QStringLiteral("icon"),
    QStringLiteral("session"),
    QStringLiteral("display"),
    QStringLiteral("geometry"),
    QStringLiteral("name"),
    QStringLiteral("title"),
    QStringLiteral("visual"),
    QStringLiteral("style"),
    QStringLiteral("stylesheet"),
    QStringLiteral("qmljsdebugger"),
};
const QStringList QtFlags = {
    QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
    QStringLiteral("dograb"),  QStringLiteral("sync"),        QStringLiteral("testability"),
};

} // namespace

ProgramOptions::ProgramOptions()
    : m_help({ QStringLiteral("h"), QStringLiteral("help") },
             QStringLiteral("Show this help and exit.")),
      m_version({ QStringLiteral("v"), QStringLiteral("version") },
                QStringLiteral("Show the program's version and exit."))
{
    m_parser.setApplicationDescription(
            QStringLiteral("Reads the colours off a colour scale: click into a scale, say how many "
                           "colours it has, and the colours are listed as decimal values, "
                           "hexadecimal texts and swatches.\n"
                           "FILE is a picture (PNG, JPEG, BMP, GIF, ...) shown in place of the "
                           "built-in scales. Qt's own options such as -platform and -style are "
                           "understood as well."));
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
    m_parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The picture to open."),
                                   QStringLiteral("[FILE]"));
}

// Walks the list once and copies what is not Qt's. For "velmora -platform offscreen a.png" the
// option is dropped, its value is stepped over, and "velmora a.png" remains.
QStringList ProgramOptions::withoutQtOptions(const QStringList &arguments)
{
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // The program's name is kept whatever it looks like, as the parser skips the first entry.
        // After "--" everything is a file name, so the rest is copied unfiltered, even a file
        // called "-style".
        if (i == 0 || argument == QLatin1String("--")) {
            kept += argument;
            if (i > 0) {
                kept += arguments.mid(i + 1);
                break;
            }
            continue;
        }
        // A lone "-" counts as a positional argument, not as an option.
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            kept += argument;
            continue;
        }
        QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const bool valueAttached = equals >= 0;
        if (valueAttached) {
            name.truncate(equals);
        }
        if (QtOptionsWithValue.contains(name)) {
            // The extra step skips the value in the next argument; if the option came last, it
            // merely ends the loop. qmljsdebugger takes its value only after "=", so the argument
            // following it is kept.
            if (!valueAttached && name != QLatin1String("qmljsdebugger")) {
                ++i;
            }
            continue;
        }
        // A flag written with a value, such as "-sync=1", is not taken as Qt's and stays for the
        // parser to refuse.
        if (QtFlags.contains(name) && !valueAttached) {
            continue;
        }
        kept += argument;
    }
    return kept;
}

void ProgramOptions::parse(const QStringList &arguments)
{
    // parse() only reports a failure, whereas process() would print and exit by itself.
    if (!m_parser.parse(withoutQtOptions(arguments))) {
        m_action = Action::Refuse;
        m_error = m_parser.errorText();
        return;
    }
    // Help is tested before version and before the files are counted, so "--help a.png b.png"
    // still shows the help.
    if (m_parser.isSet(m_help)) {
        m_action = Action::ShowHelp;
        return;
    }
    if (m_parser.isSet(m_version)) {
        m_action = Action::ShowVersion;
        return;
    }
    const QStringList files = m_parser.positionalArguments();
    if (files.size() > 1) {
        m_action = Action::Refuse;
        m_error = QStringLiteral("Expected at most one FILE, got %1: %2.")
                          .arg(files.size())
                          .arg(files.join(QLatin1Char(' ')));
        return;
    }
    m_action = Action::OpenWindow;
    // value(0) yields an empty text when no file was given, where at(0) would be out of range.
    m_pictureFile = files.value(0);
}

QString ProgramOptions::helpText() const
{
    // The parser names the program as it was called ("build/app/velmora"); the manual page made
    // from this text wants its name.
    QString text = m_parser.helpText();
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    // The text is kept from the line break on, so the new first line needs none of its own;
    // without a break nothing of the old text remains.
    return usageLine() + text.mid(lineEnd < 0 ? text.size() : lineEnd);
}

QString ProgramOptions::usageLine()
{
    return QStringLiteral("Usage: velmora [options] [FILE]");
}
