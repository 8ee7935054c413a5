#include "barrange.h"
#include "barvaluemap.h"
#include "builtinpicture.h"
#include "commandline.h"
#include "filename.h"
#include "outputstream.h"
#include "pictureerror.h"
#include "picturefile.h"
#include "pictureloader.h"
#include "runprinter.h"
#include "sampleformat.h"
#include "scalepicture.h"
#include "valuebar.h"
#include "valueprinter.h"

#include <QCoreApplication>
#include <QFile>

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

int printColors(const ScalePicture &picture, const Invocation &invocation)
{
    return finishOutput(printRun(picture, invocation,
        runTitle(invocation.picturePath, *invocation.run), stdout));
}

// Reads the colour bar of a value run. Throws Failure when no point of it has a pixel, before
// anything is written.
std::unique_ptr<BarValueMap> readValueBar(const ScalePicture &picture, const Invocation &invocation)
{
    const ValueRun &run = *invocation.values;
    const ValueBar bar(run.low.x, run.low.y, run.high.x, run.high.y);
    auto map = std::make_unique<BarValueMap>(
        bar.readColors(picture, invocation.averageRadius.value_or(0)), bar.count(),
        BarRange(invocation.low, invocation.high, run.logarithmic), run.tolerance);
    if (map->isEmpty()) {
        throw Failure(QStringLiteral("The colour bar from %1,%2 to %3,%4 has no point inside the "
                                     "picture of %5 x %6 pixels.")
                          .arg(run.low.x)
                          .arg(run.low.y)
                          .arg(run.high.x)
                          .arg(run.high.y)
                          .arg(picture.width())
                          .arg(picture.height()));
    }
    return map;
}

} // namespace

int main(int argc, char *argv[])
{
    // QCoreApplication only: no display and no platform plugin are needed to read pictures.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-sample"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    // The system's words for a failure ("No space left on device") are English like every
    // other message, whatever language the environment asks for.
    std::setlocale(LC_MESSAGES, "C");
    // A closed pipe then shows as a failed write, which ends the run quietly.
    std::signal(SIGPIPE, SIG_IGN);

    // File names are bytes: one that is not UTF-8 must still open the file it names, and two
    // different names must stay two.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments += decodeFileName(argv[i]);
    }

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

    std::unique_ptr<BarValueMap> valueMap;
    if (invocation.values) {
        try {
            valueMap = readValueBar(picture, invocation);
        } catch (const Failure &failure) {
            printError(failure.message());
            return WrongInput;
        }
    }

    if (invocation.exportPath) {
        try {
            writeBitmapFile(picture, *invocation.exportPath);
        } catch (const Failure &failure) {
            printError(failure.message());
            return OutputFailed;
        }
    }

    if (valueMap) {
        return finishOutput(printValues(picture, invocation.values->area, *valueMap,
            invocation.values->format, stdout));
    }
    if (!invocation.run) {
        return Done;
    }
    return printColors(picture, invocation);
}
