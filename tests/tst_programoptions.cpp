/*
 * Checks the window program's command line at two levels. The parse rows feed argument lists
 * straight to ProgramOptions and compare the action and picture file it reports. The other rows
 * start the real program through run() and compare its standard output, standard error and exit
 * code. Those rows cover only answers given without a window, so they can be checked on a machine
 * with no display.
 */
#include "programoptions.h"

#include "testprocess.h"

#include <QProcess>
#include <QTest>

namespace {

const QString Program = QStringLiteral(VELMORA);
// Both outcomes share this line: help must start with it on standard output, and a mistake must
// end with it on standard error.
const QByteArray Usage = "Usage: velmora [options] [FILE]\n";

// Runs the window program with no display at all and no platform chosen: whatever it answers
// without a window must not need one.
Result run(const QStringList &arguments)
{
    RunOptions options;
    // An inherited QT_QPA_PLATFORM such as offscreen would let a window open without a display,
    // and hide that the program had tried to open one.
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" }) {
        options.environment.remove(QLatin1String(name));
    }
    options.timeoutMs = 30000;
    return runProgram(Program, arguments, options);
}

} // namespace

class tst_ProgramOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs each _data slot before the slot of the same name, then calls that slot once for
    // every row.
    void parse_data();
    void parse();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void mistakesEndWithoutAWindow_data();
    void mistakesEndWithoutAWindow();
};

void tst_ProgramOptions::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("file");

    // The actions travel as int, so the enum needs no metatype declaration to be a column's type.
    const int open = int(ProgramOptions::Action::OpenWindow);
    const int refuse = int(ProgramOptions::Action::Refuse);
    QTest::newRow("nothing") << QStringList{} << open << QString();
    QTest::newRow("a file") << QStringList{ "figure.png" } << open << "figure.png";
    QTest::newRow("a file named like an option, after --")
            << QStringList{ "--", "-figure.png" } << open << "-figure.png";
    QTest::newRow("Qt's platform and its value")
            << QStringList{ "-platform", "offscreen", "figure.png" } << open << "figure.png";
    QTest::newRow("Qt's style with =")
            << QStringList{ "figure.png", "-style=fusion" } << open << "figure.png";
    // Only --platform takes the next argument. Were --reverse to take one too, figure.png would be
    // lost and the file would come out empty.
    QTest::newRow("Qt's options with two dashes")
            << QStringList{ "--platform", "xcb", "--reverse", "figure.png" } << open
            << "figure.png";
    // If x.png were not taken as the value of -icon, it would count beside figure.png as a second
    // file and the line would be refused.
    QTest::newRow("X11's window icon and its value")
            << QStringList{ "-icon", "x.png", "figure.png" } << open << "figure.png";
    QTest::newRow("X11's window icon with two dashes")
            << QStringList{ "figure.png", "--icon", "x.png" } << open << "figure.png";
    QTest::newRow("Qt's testability flag")
            << QStringList{ "-testability", "figure.png" } << open << "figure.png";
    QTest::newRow("Qt's window title, whose value looks like a file")
            << QStringList{ "-qwindowtitle", "figure.png" } << open << QString();
    // The file is expected empty although one is given: figure.png is not reported when help is
    // asked for.
    QTest::newRow("help") << QStringList{ "figure.png", "-h" }
                          << int(ProgramOptions::Action::ShowHelp) << QString();
    QTest::newRow("version") << QStringList{ "--version" }
                             << int(ProgramOptions::Action::ShowVersion) << QString();
    QTest::newRow("unknown option") << QStringList{ "--open", "figure.png" } << refuse << QString();
    QTest::newRow("two files") << QStringList{ "a.png", "b.png" } << refuse << QString();
    QTest::newRow("Qt's option after --, taken as a second file")
            << QStringList{ "figure.png", "--", "-reverse" } << refuse << QString();
}

void tst_ProgramOptions::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, file);

    ProgramOptions options;
    // The list starts with the program's name, as argv does; the rows leave it out.
    options.parse(QStringList{ QStringLiteral("velmora") } + arguments);
    QCOMPARE(int(options.action()), action);
    QCOMPARE(options.pictureFile(), file);
}

void tst_ProgramOptions::helpAndVersionNeedNoDisplay_data()
{
    QTest::addColumn<QString>("option");
    // Qt's own options before it, which the program must let pass.
    QTest::addColumn<QStringList>("qtOptions");
    QTest::addColumn<bool>("help");

    QTest::newRow("--help") << "--help" << QStringList() << true;
    QTest::newRow("-h") << "-h" << QStringList() << true;
    QTest::newRow("--version") << "--version" << QStringList() << false;
    QTest::newRow("-v") << "-v" << QStringList() << false;
    QTest::newRow("--version after X11's -icon")
            << "--version" << QStringList{ "-icon", "x.png" } << false;
}

void tst_ProgramOptions::helpAndVersionNeedNoDisplay()
{
    QFETCH(QString, option);
    QFETCH(QStringList, qtOptions);
    QFETCH(bool, help);

    const Result result = run(qtOptions + QStringList{ option });
    // Compared first, so that a failing run shows its own message rather than just an exit code.
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    if (!help) {
        QCOMPARE(result.out, QByteArray("velmora 1.0.0\n"));
        return;
    }
    // The layout a manual page generator reads: the usage line, then the options.
    QVERIFY2(result.out.startsWith(Usage), result.out.constData());
    QVERIFY(result.out.contains("\nOptions:\n"));
    // The space after the name keeps a longer option that begins with the same letters from
    // matching.
    QVERIFY(result.out.contains("  -h, --help "));
    QVERIFY(result.out.contains("  -v, --version "));
}

void tst_ProgramOptions::mistakesEndWithoutAWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("unknown option")
            << QStringList{ "--open", "figure.png" } << "velmora: Unknown option 'open'.\n" + Usage;
    QTest::newRow("two files") << QStringList{ "a.png", "b.png" }
                               << "velmora: Expected at most one FILE, got 2: a.png b.png.\n"
                                          + Usage;
}

void tst_ProgramOptions::mistakesEndWithoutAWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, err);

    // Without a display, a window would end the program with a platform error instead.
    const Result result = run(arguments);
    // The whole of standard error is compared, so even an extra warning from Qt fails the row.
    QCOMPARE(result.err, err);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(result.exitCode, 2);
}

// The test itself runs on QCoreApplication, so it needs no display either.
QTEST_GUILESS_MAIN(tst_ProgramOptions)
#include "tst_programoptions.moc"
