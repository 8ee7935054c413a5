/*
 * Times how long programs take from process start until their first top-level window appears on a
 * private X server. measureStartup brings up Xvfb and attaches a MapWatch to its root window. It
 * then runs the programs in a prepared environment, first without a session bus and then with one.
 * Each timing starts a program, waits for its map event and ends the program before the next one
 * starts. Later stages reuse the same watch and environment, so their order matters. A stage that
 * fails leaves its figure empty and a reason in the problem text.
 */
#include "startupbench.h"

#include "benchcommon.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Also the grace period a process gets to exit after terminate() before it is killed.
constexpr int ServerStartMs = 10'000;
constexpr int MapTimeoutMs = 10'000;

// Reads the first line a freshly started server prints on its standard output: Xvfb its display
// number, dbus-daemon its address.
QString firstLine(QProcess &process)
{
    // Output may arrive in pieces, so chunks are collected until a newline is seen. The time limit
    // applies to each wait, not to the whole line. An empty result stands for failure, which is
    // what the callers test for.
    QByteArray output;
    while (!output.contains('\n')) {
        if (!process.waitForReadyRead(ServerStartMs)) {
            return QString();
        }
        output += process.readAllStandardOutput();
    }
    return QString::fromLocal8Bit(output.left(output.indexOf('\n'))).trimmed();
}

// A server started for the measurement and ended with it.
class ServerProcess
{
public:
    ~ServerProcess()
    {
        // A server that never started, or has already exited, needs no ending. The others are
        // asked politely first so that they can clean up, and killed only if they outlast the
        // wait.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(ServerStartMs)) {
                m_process.kill();
                m_process.waitForFinished();
            }
        }
    }

    // Returns the first line the server prints, or an empty string if the program is not
    // installed, does not start or prints nothing in time. Standard error is discarded, while
    // standard output stays a pipe because firstLine reads it.
    QString start(const QString &program, const QStringList &arguments)
    {
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty()) {
            return QString();
        }
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(path, arguments);
        return m_process.waitForStarted(ServerStartMs) ? firstLine(m_process) : QString();
    }

private:
    QProcess m_process;
};

// Watches the X server's root window for windows being mapped.
class MapWatch
{
public:
    // xcb_connect returns a connection object even on failure, so the error has to be asked for
    // separately, and the destructor must disconnect in either case. Callers check isConnected()
    // before timing anything.
    explicit MapWatch(const QString &display)
        : m_connection(xcb_connect(display.toLocal8Bit().constData(), nullptr))
    {
        if (xcb_connection_has_error(m_connection)) {
            return;
        }
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        // Substructure events on the root concern its direct children, so windows nested inside a
        // program's own window are not reported.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        // A round trip: the selection is in force once the server has answered.
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    ~MapWatch() { xcb_disconnect(m_connection); }

    MapWatch(const MapWatch &) = delete;
    MapWatch &operator=(const MapWatch &) = delete;

    bool isConnected() const { return !xcb_connection_has_error(m_connection); }

    // Starts the program and returns the milliseconds until it maps a top-level window; the
    // program is ended afterwards.
    std::optional<double> timeToMap(const QString &program, const QStringList &arguments,
                                    const QProcessEnvironment &environment)
    {
        // Events still queued from the previous program would otherwise count as this program's
        // window and give a time near zero.
        discardEvents();
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        // The clock is read before start(), so creating the process and loading the program are
        // part of the result.
        const std::int64_t started = monotonicNanos();
        process.start(program, arguments);
        std::optional<double> mapped;
        // The cast comes before the multiplication because 10,000 ms is 10,000,000,000 ns, more
        // than a 32-bit int holds.
        const std::int64_t deadline = started + std::int64_t(MapTimeoutMs) * 1'000'000;
        // Ends at the first counted window, at the deadline or when the connection to the server
        // is lost. The poll sleeps at most 50 ms at a time, so the deadline and the connection are
        // looked at again even when no events arrive.
        while (!mapped && monotonicNanos() < deadline && isConnected()) {
            pollfd descriptor{ xcb_get_file_descriptor(m_connection), POLLIN, 0 };
            poll(&descriptor, 1, 50);
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                // The top bit of response_type only marks events sent by another client, so it is
                // masked off before comparing. Override-redirect windows, such as menus and
                // tooltips, do not count. Once a time is set, later map events are just freed,
                // which keeps the first window's time.
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY
                    && !reinterpret_cast<xcb_map_notify_event_t *>(event)->override_redirect
                    && !mapped) {
                    mapped = double(monotonicNanos() - started) / 1e6;
                }
                free(event);
            }
        }
        // Runs whether or not a window came, and waits for the exit, so that two measured programs
        // never compete for the machine.
        process.terminate();
        if (!process.waitForFinished(ServerStartMs)) {
            process.kill();
            process.waitForFinished();
        }
        return mapped;
    }

private:
    void discardEvents()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            free(event);
        }
    }

    xcb_connection_t *m_connection;
};

// Takes the three programs in turn within each run, so that a slow drift in the machine's load
// affects them alike. One missing window gives up the whole condition: problem is set and nothing
// is returned. On success problem is left as it was.
std::optional<MappedTimes> measureCondition(MapWatch &watch, const StartupPrograms &programs,
                                            const QProcessEnvironment &environment, int runs,
                                            QString *problem)
{
    std::vector<double> velmora, bare, label;
    for (int run = 0; run < runs; ++run) {
        const auto velmoraMs = watch.timeToMap(programs.velmora, {}, environment);
        const auto bareMs = watch.timeToMap(programs.bare, {}, environment);
        const auto labelMs =
                watch.timeToMap(programs.bare, { QStringLiteral("--label") }, environment);
        if (!velmoraMs || !bareMs || !labelMs) {
            *problem =
                    QStringLiteral("a window was not mapped within %1 s").arg(MapTimeoutMs / 1000);
            return std::nullopt;
        }
        velmora.push_back(*velmoraMs);
        bare.push_back(*bareMs);
        label.push_back(*labelMs);
    }
    return MappedTimes{ median(velmora), median(bare), median(label) };
}

} // namespace

StartupFigures measureStartup(const StartupPrograms &programs, int runs)
{
    StartupFigures figures;
    figures.runs = runs;

    // Declared before the watch, the temporary folder and the bus, so it is destroyed after them:
    // the connection closes while Xvfb is still running.
    ServerProcess server;
    // With -displayfd the server picks a free display itself and writes its number to the given
    // descriptor, here standard output. A printed 7 becomes the display ":7" below.
    const QString displayNumber = server.start(
            QStringLiteral("Xvfb"),
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
              QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
              QStringLiteral("tcp") });
    if (displayNumber.isEmpty()) {
        figures.problem = QStringLiteral("not measured: Xvfb (package xvfb) did not start");
        return figures;
    }
    const QString display = QLatin1Char(':') + displayNumber;
    MapWatch watch(display);
    if (!watch.isConnected()) {
        figures.problem = QStringLiteral("not measured: cannot connect to Xvfb at %1").arg(display);
        return figures;
    }

    // The programs see only the private server, no user picture and a runtime folder of their own.
    QTemporaryDir home;
    if (!home.isValid() || !QDir(home.path()).mkpath(QStringLiteral("runtime"))) {
        figures.problem = QStringLiteral("not measured: no temporary folder");
        return figures;
    }
    // A runtime folder is expected to be accessible to its owner only.
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Inherited values would lead the programs to the desktop's own Wayland display or buses.
    // Dropping the session bus address is what makes the first condition one without a bus.
    for (const char *name : { "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS",
                              "AT_SPI_BUS_ADDRESS" }) {
        environment.remove(QLatin1String(name));
    }
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));

    // Qt's accessibility bridge connects to the session bus when a window is made; without a bus
    // the bus library first tries to start one.
    figures.withoutBus = measureCondition(watch, programs, environment, runs, &figures.problem);

    // Started only after the measurement without a bus. --nofork keeps the daemon a direct child,
    // so that ServerProcess can end it.
    ServerProcess bus;
    const QString address = bus.start(QStringLiteral("dbus-daemon"),
                                      { QStringLiteral("--session"), QStringLiteral("--nofork"),
                                        QStringLiteral("--print-address=1") });
    // The figures without a bus are kept; only those that need one stay empty.
    if (address.isEmpty()) {
        figures.problem = QStringLiteral("no session bus: dbus-daemon (package dbus-daemon) did "
                                         "not start");
        return figures;
    }
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    figures.withBus = measureCondition(watch, programs, environment, runs, &figures.problem);

    std::vector<double> opened;
    for (int run = 0; run < runs; ++run) {
        // Same environment as the run with a bus, so the time differs from velmoraMs only by the
        // picture to open.
        const auto ms = watch.timeToMap(programs.velmora, { programs.picture }, environment);
        if (!ms) {
            figures.problem = QStringLiteral("the window with the large figure was not mapped");
            return figures;
        }
        opened.push_back(*ms);
    }
    figures.pictureMs = median(opened);
    return figures;
}
