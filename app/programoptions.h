#ifndef APP_PROGRAMOPTIONS_H
#define APP_PROGRAMOPTIONS_H

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

/// The window program's command line, "velmora [options] [FILE]". It is read before any
/// application object exists, so that --help, --version and mistakes need no display; Qt's own
/// options (-platform, -style, ...) are left for QApplication.
class ProgramOptions
{
public:
    enum class Action { OpenWindow, ShowHelp, ShowVersion, Refuse };

    ProgramOptions();

    /// Reads the arguments, the program's name first.
    void parse(const QStringList &arguments);

    Action action() const { return m_action; }
    /// The picture to open in place of the built-in one; empty for none.
    QString pictureFile() const { return m_pictureFile; }
    /// What is wrong with a refused command line.
    QString error() const { return m_error; }

    /// The text --help prints, in QCommandLineParser's layout. Needs an application object.
    QString helpText() const;

    /// "Usage: velmora [options] [FILE]".
    static QString usageLine();

    /// The arguments without Qt's own options and their values.
    static QStringList withoutQtOptions(const QStringList &arguments);

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    Action m_action = Action::OpenWindow;
    QString m_pictureFile;
    QString m_error;
};

#endif
