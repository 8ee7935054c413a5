#include "barlistprinter.h"
#include "baroverlay.h"
#include "builtinpicture.h"
#include "commandline.h"
#include "filename.h"
#include "foundbarrun.h"
#include "outputstream.h"
#include "pictureerror.h"
#include "picturefile.h"
#include "pictureloader.h"
#include "pixelvalues.h"
#include "runprinter.h"
#include "sampleformat.h"
#include "scalepicture.h"
#include "tableprinter.h"
#include "valueprinter.h"
#include "valuerun.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

enum ExitStatus {
    Done = 0,
    OutputFailed = 1,
    NoBarFound = 1,
    WrongInput = 2,
};

// The window's rule for its error box: a full stop is added when the last character sorts
// after ".", so that messages ending in a quotation or a number are left alone.
void printError(const QString &message)
{
    QString line = QStringLiteral("velmora-sample: ") + message;
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) {
        line += QLatin1Char('.');
    }
    std::fputs(qPrintable(line + QLatin1Char('\n')), stderr);
}

int printText(const QString &text)
{
    OutputStream out(stdout);
    out.write(text.toUtf8());
    out.flush();
    return out.failed() && out.error() != EPIPE ? OutputFailed : Done;
}

// A closed pipe means the reader has all it wanted ("| head -3"): no error of ours.
int finishOutput(int error)
{
    if (error != 0 && error != EPIPE) {
        printError(QStringLiteral("Cannot write the output: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(error))));
        return OutputFailed;
    }
    return Done;
}

// "-" names standard input, as it does for most tools that read files.
ScalePicture readPicture(const QString &path)
{
    if (path != QLatin1String("-")) {
        return readPictureFile(path);
    }
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        throw PictureError(PictureError::Kind::CannotOpen, QStringLiteral("standard input"),
                           input.errorString());
    }
    return readPictureDevice(input, QStringLiteral("standard input"));
}

int printColors(const PixelSource &picture, const Invocation &invocation)
{
    return finishOutput(printRun(picture, invocation,
        runTitle(invocation.picturePath, *invocation.run), stdout));
}

int printFoundBars(const ScalePicture &picture, const Invocation &invocation)
{
    const std::vector<FoundBar> bars = findPictureBars(picture);
    const BarQuery &query = *invocation.barQuery;
    // Written before the list, so that a picture that cannot be written leaves no list behind,
    // as with --export-picture.
    if (query.overlayPath) {
        try {
            writeImageFile(drawBarOverlay(picture.overWhite().image(), bars),
                           QByteArrayLiteral("png"), *query.overlayPath);
        } catch (const Failure &failure) {
            printError(failure.message());
            return OutputFailed;
        }
    }
    const bool listWanted = query.overlayPath != QStringLiteral("-");
    const int status = listWanted
                               ? finishOutput(printBars(bars, query.format, invocation.picturePath,
                                                        stdout))
                               : Done;
    if (bars.empty()) {
        printError(QStringLiteral("no colour bar found"));
        return status == Done ? NoBarFound : status;
    }
    return status;
}

// The values are printed as they are; a bar that seems read too short, and pixels left without a
// value for a reason, earn a line besides.
int printValueReading(const ScalePicture &picture, const Invocation &invocation,
    const ValueReading &reading)
{
    ValueTally tally;
    const PixelSource &pixels =
        reading.pixels ? *reading.pixels : static_cast<const PixelSource &>(picture);
    const int status = finishOutput(invocation.values->table
            ? printTable(pixels, reading.area, reading.axes, reading.cells, *reading.values,
                  stdout, tally)
            : printValues(pixels, reading.area, *reading.values, invocation.values->format, stdout,
                tally));
    if (status == Done) {
        const QString warning = shortBarWarning(tally, reading.ends);
        if (!warning.isEmpty()) {
            printError(warning);
        }
        for (const QString &line : withheldWarnings(tally)) {
            printError(line);
        }
    }
    return status;
}

// No display and no platform plugin are needed to read pictures. Drawing text is another
// matter: Qt has fonts only in a GUI application, which gets the offscreen platform, as nothing
// is shown, and only the program's name, so that no argument is taken for one of Qt's own.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv, bool drawsText)
{
    if (!drawsText) {
        return std::make_unique<QCoreApplication>(argc, argv);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int nameOnly = 1;
    // What the platform says on starting is about a desktop session (no XDG_RUNTIME_DIR, say),
    // which a program that shows nothing does without; a failure to start still ends the run.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (type == QtCriticalMsg || type == QtFatalMsg) {
                std::fputs(qPrintable(qFormatLogMessage(type, context, text) + u'\n'), stderr);
            }
        });
    auto application = std::make_unique<QGuiApplication>(nameOnly, argv);
    qInstallMessageHandler(previous);
    return application;
}

} // namespace

int main(int argc, char *argv[])
{
    // A closed pipe shows as a failed write, which ends the run quietly.
    std::signal(SIGPIPE, SIG_IGN);

    // File names are bytes: one that is not UTF-8 must still open the file it names, and two
    // different names must stay two.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments += decodeFileName(argv[i]);
    }

    // Read before Qt starts: which kind of application it starts depends on it.
    CommandLine commandLine;
    Invocation invocation;
    try {
        invocation = commandLine.parse(arguments);
    } catch (const UsageError &error) {
        printError(error.message());
        std::fputs(qPrintable(CommandLine::usageLine() + QLatin1Char('\n')), stderr);
        return WrongInput;
    } catch (const Failure &failure) {
        printError(failure.message());
        return WrongInput;
    }

    const std::unique_ptr<QCoreApplication> application =
        makeApplication(argc, argv, invocation.barQuery && invocation.barQuery->overlayPath);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-sample"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    // The system's words for a failure ("No space left on device") are English like every
    // other message, whatever language the environment asks for.
    std::setlocale(LC_MESSAGES, "C");

    switch (invocation.action) {
    case Invocation::Action::ShowHelp:
        return printText(commandLine.helpText());
    case Invocation::Action::ShowVersion:
        return printText(
            QStringLiteral("velmora-sample %1\n").arg(QCoreApplication::applicationVersion()));
    case Invocation::Action::Sample:
        break;
    }

    ScalePicture picture;
    try {
        picture = invocation.picturePath ? readPicture(*invocation.picturePath)
                                         : ScalePicture(drawBuiltInPicture());
    } catch (const PictureError &error) {
        printError(error.commandLineMessage());
        return WrongInput;
    } catch (const std::bad_alloc &) {
        printError(QStringLiteral("Not enough memory for the picture"));
        return WrongInput;
    }

    ValueReading reading;
    std::unique_ptr<PixelSource> runPixels;
    try {
        if (invocation.values) {
            reading = invocation.values->automatic ? readFoundBarValues(picture, invocation)
                                                   : readValueBar(picture, invocation);
            // A bar given by its ends comes without the data area's axes: they are read here.
            if (invocation.values->table && !invocation.values->automatic) {
                reading.axes = axesOfArea(picture, reading.area);
                reading.cells = cellsOfArea(picture, reading.area);
            }
        }
        if (invocation.run && invocation.run->automatic) {
            runPixels = runAlongFoundBar(picture, invocation);
        }
    } catch (const Failure &failure) {
        printError(failure.message());
        return WrongInput;
    }

    if (invocation.exportPath) {
        try {
            writeBitmapFile(picture, *invocation.exportPath);
        } catch (const Failure &failure) {
            printError(failure.message());
            return OutputFailed;
        }
    }

    if (invocation.barQuery) {
        return printFoundBars(picture, invocation);
    }
    // The printers refuse a number that is not one, which the checks above should have kept
    // from them.
    try {
        if (reading.values) {
            return printValueReading(picture, invocation, reading);
        }
        if (!invocation.run) {
            return Done;
        }
        return printColors(runPixels ? *runPixels : static_cast<const PixelSource &>(picture),
                           invocation);
    } catch (const Failure &failure) {
        printError(failure.message());
        return WrongInput;
    }
}
