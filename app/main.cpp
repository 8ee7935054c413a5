#include "UnitMain.h"
#include "appsetup.h"
#include "filename.h"
#include "programoptions.h"
#include "startuppreloader.h"

#include <QApplication>

#include <cstdio>

namespace {

constexpr int WrongUsage = 2;

// Help, version and mistakes are answered before a display is opened: they must work on a
// machine without one (the manual page is made from --help at build time).
int answerWithoutWindow(int argc, char *argv[], const ProgramOptions &options)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    switch (options.action()) {
    case ProgramOptions::Action::ShowHelp:
        std::fputs(qPrintable(options.helpText()), stdout);
        return 0;
    case ProgramOptions::Action::ShowVersion:
        std::printf("velmora %s\n", VELMORA_VERSION);
        return 0;
    case ProgramOptions::Action::Refuse:
    case ProgramOptions::Action::OpenWindow:
        break;
    }
    std::fprintf(stderr, "velmora: %s\n%s\n", qPrintable(options.error()),
                 qPrintable(ProgramOptions::usageLine()));
    return WrongUsage;
}

} // namespace

int main(int argc, char *argv[])
{
    // A file name that is not UTF-8 keeps its bytes, so that it opens the file it names.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments += decodeFileName(argv[i]);
    }
    ProgramOptions options;
    options.parse(arguments);
    if (options.action() != ProgramOptions::Action::OpenWindow) {
        return answerWithoutWindow(argc, argv, options);
    }

    StartupPreloader preloader;
    QApplication application(argc, argv);
    preloader.applicationReady();
    setUpApplication(application);
    preloader.waitForFontConfiguration();

    TfrmMain frmMain;
    preloader.finish();
    frmMain.setPictureFile(options.pictureFile());
    frmMain.show();
    return application.exec();
}
