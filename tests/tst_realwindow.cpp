#include "drawnfigure.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Upper bounds only: under the sanitizers and on a busy machine the real program starts slowly.
constexpr int StartTimeoutMs = 60'000;
constexpr int ResultTimeoutMs = 60'000;
// Where the window puts its picture control and its swatch list (the swatches 16 rows each).
const QPoint PictureOrigin(8, 32);
const QPoint SwatchListOrigin(728, 128);
constexpr int SwatchHeight = 16;

// A program run for the test and ended with it.
class Program
{
public:
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(StartTimeoutMs)) {
                m_process.kill();
                m_process.waitForFinished();
            }
        }
    }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

// Runs a tool to its end and returns its standard output, or an empty text if it failed.
QByteArray run(const QString &tool, const QStringList &arguments,
               const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(tool, arguments);
    if (!process.waitForFinished(StartTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return QByteArray();
    }
    return process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
}

} // namespace

// The real program on a virtual X server, worked by xdotool as a user would.
class tst_RealWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clickIntoAColourBar();
};

void tst_RealWindow::clickIntoAColourBar()
{
    for (const char *tool : { "Xvfb", "xdotool", "import" }) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
            QSKIP(qPrintable(QStringLiteral("%1 is missing").arg(QLatin1String(tool))));
        }
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString figure = dir.filePath(QStringLiteral("figure.png"));
    QVERIFY(DrawnFigure::draw().save(figure, "PNG"));

    Program server;
    server.process().start(QStringLiteral("Xvfb"), { "-displayfd", "1", "-screen", "0",
                                                     "1024x600x24", "-nolisten", "tcp" });
    QVERIFY(server.process().waitForReadyRead(StartTimeoutMs));
    const QString display =
            QLatin1Char(':') + QString::fromLatin1(server.process().readLine().trimmed());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Under the sanitizers: the keyboard library of the X platform copies a name with strndup()
    // from a buffer that has no terminating zero, which strndup() allows but the strict string
    // checks report, so the program would stop before its window is shown.
    if (environment.contains(QStringLiteral("ASAN_OPTIONS"))) {
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS"))
                                   + QStringLiteral(":strict_string_checks=0"));
    }
    Program velmora;
    velmora.process().setProcessEnvironment(environment);
    velmora.process().start(QStringLiteral(VELMORA), { figure });
    const QString window = QString::fromLatin1(
            run(QStringLiteral("xdotool"),
                { "search", "--sync", "--onlyvisible", "--name", "^Velmora$" }, environment)
                    .split('\n')
                    .value(0));
    QVERIFY2(!window.isEmpty(), "the window did not appear");

    // Into the vertical bar at (409, 60), then 10 colours typed into the prompt.
    const QPoint pressed = PictureOrigin + QPoint(409, 60);
    run(QStringLiteral("xdotool"),
        { "mousemove", "--window", window, QString::number(pressed.x()),
          QString::number(pressed.y()), "click", "1" },
        environment);
    QVERIFY(!run(QStringLiteral("xdotool"),
                 { "search", "--sync", "--onlyvisible", "--name",
                   "^Anzahl Farben der Skala eingeben$" },
                 environment)
                     .isEmpty());
    run(QStringLiteral("xdotool"), { "type", "--delay", "50", "10" }, environment);
    run(QStringLiteral("xdotool"), { "key", "Return" }, environment);

    // Rows 60, 67, 74, 82, ... 125 of the bar: (3i, 255 - 3i, 60) for i = 20, 27, 34, 42, ... 85.
    const QList<QColor> expected{ { 60, 195, 60 },  { 81, 174, 60 },  { 102, 153, 60 },
                                  { 126, 129, 60 }, { 147, 108, 60 }, { 168, 87, 60 },
                                  { 189, 66, 60 },  { 213, 42, 60 },  { 234, 21, 60 },
                                  { 255, 0, 60 } };
    const QString screenshot =
            QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(QStringLiteral("realwindow.png"));
    QList<QColor> swatches;
    QElapsedTimer waiting;
    waiting.start();
    while (swatches != expected && waiting.elapsed() < ResultTimeoutMs) {
        QTest::qWait(200);
        run(QStringLiteral("import"), { "-window", window, screenshot }, environment);
        const QImage shown(screenshot);
        swatches.clear();
        for (int i = 0; i < expected.size() && !shown.isNull(); ++i) {
            // Right of the number that each swatch carries at its top left.
            const QPoint centre = SwatchListOrigin + QPoint(70, 10 + i * SwatchHeight);
            swatches.append(shown.pixelColor(centre));
        }
    }
    QCOMPARE(swatches, expected);
}

QTEST_GUILESS_MAIN(tst_RealWindow)
#include "tst_realwindow.moc"
