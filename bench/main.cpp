// velmora-bench: measures the sampling core, the window's sampling run against a naive
// line-by-line version, the start-up of the real program against a bare Qt window and (when
// built) the command-line sampler, and prints Markdown tables. Every window run happens in a
// fresh process of this same program, so that each reports its own peak memory.

#include "benchcommon.h"
#include "commandlinebench.h"
#include "corebench.h"
#include "figurebench.h"
#include "figurewindowbench.h"
#include "startupbench.h"
#include "valuebench.h"
#include "windowbench.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// One row of the window-run table: how many colours to sample and how many fresh processes to
// measure that with, for the window and for the naive version.
struct Size
{
    int colours;
    int runs;
    int baselineRuns; // 0: the naive version would take minutes at this size
};

// printTargetTable() looks up the rows for 10,000 and 1,000,000 colours and uses what it finds
// without a check, so both must stay in this table.
const Size Sizes[] = {
    { 1'000, 5, 3 },
    { 10'000, 5, 3 },
    { 100'000, 3, 1 },
    { 1'000'000, 2, 0 },
};

// Limits for the "Met" columns; a measurement must lie below its limit to pass. The row texts
// spell out most of these numbers themselves ("under 0.1 s"), so a changed limit needs its text
// changed too.
constexpr double TenThousandTargetMs = 100;
constexpr double MillionTargetMs = 8000;
constexpr double MillionMemoryTargetMib = 1024;
constexpr double GapTargetMs = 50;
constexpr double StartupTargetMs = 300;
constexpr double ValueAreaTargetMs = 1000;
constexpr int StartupRuns = 21;
constexpr double StartupRatioTarget = 1.3;
constexpr double LargePictureTargetMs = 400;
constexpr QSize LargeFigureSize(4000, 3000);
// Each of these runs starts two processes, one with the search and one without, so 7 runs mean 14
// windows.
constexpr int FigureWindowRuns = 7;

// A figure as plots and maps are: smooth colour fields with a scale bar in the corner.
QImage largeFigure()
{
    // This format stores a pixel in 32 bits, which is what lets the loop below write a scan line
    // through a QRgb pointer.
    QImage image(LargeFigureSize, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Red grows to the right and green downwards, 0 to 254 at this size (3999 * 255 / 4000
            // is 254). Blue climbs along the diagonals and starts again after 256 steps.
            line[x] = qRgb(x * 255 / image.width(), y * 255 / image.height(), (x + y) % 256);
        }
    }
    // The bar covers columns 3940 to 3979 and rows 2500 to 2979. Its colours follow y % 256, so
    // they jump back to their start at rows 2560 and 2816.
    for (int y = image.height() - 500; y < image.height() - 20; ++y) {
        for (int x = image.width() - 60; x < image.width() - 20; ++x) {
            image.setPixel(x, y, qRgb(255 - (y % 256), y % 256, 128));
        }
    }
    return image;
}

// Takes KiB, the unit of the children's peak_kib, and rounds to whole MiB: 262144 becomes "256
// MiB".
QString mebibytes(double kib) { return QStringLiteral("%1 MiB").arg(kib / 1024, 0, 'f', 0); }

// What came back from one child process: its report as names and texts, and whether it ended
// properly. ok stays false until that is known, so an early return counts as a failure.
struct ChildResult
{
    QMap<QString, QString> values;
    std::int64_t started = 0;
    bool ok = false;

    // A name the child did not report reads as 0, as does text that is not a number. Callers for
    // whom that matters have to look into values themselves, as printFigureWindowRows() does for
    // the range.
    double value(const char *name) const { return values.value(QLatin1String(name)).toDouble(); }
};

// Runs this same executable with --child and the given arguments and blocks until it ends. The
// arguments must match what main() expects: the kind first, then a count or a picture path, then
// the search mode.
ChildResult runChild(const QStringList &arguments)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the child open its windows without a display. The rest of the
    // environment is passed on unchanged.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    // Standard output carries the report and is collected; error output goes straight through to
    // the harness's own, so a child's messages are seen and cannot get into the report.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);

    ChildResult result;
    result.started = monotonicNanos();
    child.start(QCoreApplication::applicationFilePath(),
        QStringList { QStringLiteral("--child") } + arguments);
    // There is no time limit, since a large run may take long; a child that hangs therefore holds
    // up the harness. False here means that the process could not be started or waited for.
    if (!child.waitForFinished(-1)) {
        return result;
    }
    result.values = parseReport(child.readAllStandardOutput());
    // An exit code means something only after a normal exit, so a crashed child must be caught by
    // its exit status, whatever code it seems to have.
    result.ok = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    return result;
}

// The runs of one size drawn together: medians for the two times, the worst run for the gap, the
// memory and the number of long gaps.
struct RunFigures
{
    double wallMs = 0;
    double cpuMs = 0;
    double gapMs = 0;
    double gapAtMs = 0;
    double peakKib = 0;
    int longGaps = 0;
    // Starts as true because measureSize() combines the runs with "and": one short list in one run
    // makes it false for good.
    bool complete = true;
    QString error;
};

// Runs the child kind the given number of times and folds the reports into one set of figures. A
// single failed child gives up the whole size and returns nothing, as a median over the remaining
// runs would hide the failure.
std::optional<RunFigures> measureSize(const QString &kind, int colours, int runs)
{
    std::vector<double> walls;
    std::vector<double> cpus;
    RunFigures figures;
    for (int run = 0; run < runs; ++run) {
        progress(QStringLiteral("  %1, %2 colours, run %3 of %4")
                     .arg(kind, grouped(colours))
                     .arg(run + 1)
                     .arg(runs));
        const ChildResult child = runChild({ kind, QString::number(colours) });
        if (!child.ok) {
            return std::nullopt;
        }
        walls.push_back(child.value("wall_ms"));
        cpus.push_back(child.value("cpu_ms"));
        // The worst run counts for the gap and the memory: that is what a user may meet.
        if (child.value("gap_ms") > figures.gapMs) {
            // The two values are replaced together, so the time shown beside the longest gap is
            // the moment when that very gap happened.
            figures.gapMs = child.value("gap_ms");
            figures.gapAtMs = child.value("gap_at_ms");
        }
        figures.peakKib = std::max(figures.peakKib, child.value("peak_kib"));
        figures.longGaps = std::max(figures.longGaps, int(child.value("gaps_over_50ms")));
        for (const char *lines : { "decimal_lines", "hex_lines", "swatch_rows" }) {
            // Each of the three lists must hold exactly as many lines as there are colours. A
            // count the child left out reads as 0 and so marks the run as incomplete.
            figures.complete = figures.complete && int(child.value(lines)) == colours;
        }
        // The present text is the default, so a run without an error keeps the error of an earlier
        // run, while a new error replaces it.
        figures.error = child.values.value(QStringLiteral("error"), figures.error);
    }
    figures.wallMs = median(walls);
    figures.cpuMs = median(cpus);
    return figures;
}

// Two decimals, so 390 ms against 300 ms gives "1.30×". The base must not be 0.
QString ratio(double ms, double baseMs)
{
    return QStringLiteral("%1×").arg(ms / baseMs, 0, 'f', 2);
}

// The real programs, measured under a private X server; the large figure is written first.
StartupFigures measureStartupFigures()
{
    // The folder and the picture in it are deleted when this object goes out of scope. That
    // happens after measureStartup() has returned, so the programs started there can still open
    // the file.
    QTemporaryDir directory;
    const QString picture = directory.filePath(QStringLiteral("figure.png"));
    // The folder is tested first, so that without one the large figure is neither drawn nor saved.
    if (!directory.isValid() || !largeFigure().save(picture, "PNG")) {
        StartupFigures figures;
        figures.problem = QStringLiteral("the large figure could not be written");
        return figures;
    }
    progress(QStringLiteral("  %1 alternating runs each").arg(StartupRuns));
    // The two paths are macros that must expand to string literals, because QStringLiteral accepts
    // nothing else.
    return measureStartup({ QStringLiteral(VELMORA_PATH), QStringLiteral(VELMORA_BARE_PATH),
                              picture },
        StartupRuns);
}

// Prints a table of six columns. Rows with less to say are filled up with empty cells, as each row
// has to match the header and the rule(6) below it.
void printStartupRows(const StartupFigures &startup)
{
    print(row({ QStringLiteral("Start-up: process start → first window mapped on Xvfb (median of "
                               "%1 alternating runs)")
                    .arg(startup.runs),
        QStringLiteral("velmora"), QStringLiteral("bare Qt window"),
        QStringLiteral("velmora / bare"), QStringLiteral("bare window with one label"),
        QStringLiteral("label / bare") }));
    print(rule(6));
    // Without times the condition keeps its row and says "not measured". Both ratios are taken
    // against the bare window, so the label column shows what a single line of text costs on its
    // own.
    const auto timesRow = [](const QString &condition, const std::optional<MappedTimes> &times) {
        if (!times) {
            print(row({ condition, QStringLiteral("not measured"), QString(), QString(),
                QString(), QString() }));
            return;
        }
        print(row({ condition, seconds(times->velmoraMs), seconds(times->bareMs),
            ratio(times->velmoraMs, times->bareMs), seconds(times->labelMs),
            ratio(times->labelMs, times->bareMs) }));
    };
    timesRow(QStringLiteral("with a session bus, as in a desktop session"), startup.withBus);
    timesRow(QStringLiteral("without a session bus"), startup.withoutBus);
    print(row({ QStringLiteral("velmora with a %1 × %2 PNG named on the command line, with a "
                               "session bus")
                    .arg(LargeFigureSize.width())
                    .arg(LargeFigureSize.height()),
        startup.pictureMs ? seconds(*startup.pictureMs) : QStringLiteral("not measured"),
        QString(), QString(), QString(), QString() }));
    if (!startup.problem.isEmpty()) {
        print(row({ QStringLiteral("Problem"), startup.problem, QString(), QString(), QString(),
            QString() }));
    }
    print();
}

// The window opening a figure of the user's own: the colour-bar search alone, and the window's
// first paint with the search beside it against the same window without a search.
void printFigureWindowRows()
{
    print(row({ QStringLiteral("Window with a %1 × %2 figure of the user's own (offscreen)")
                        .arg(FigureWindowSize.width())
                        .arg(FigureWindowSize.height()),
                QStringLiteral("Result") }));
    print(rule(2));
    QTemporaryDir directory;
    const QString picture = directory.filePath(QStringLiteral("figure.png"));
    progress(QStringLiteral("  colour-bar search"));
    // This child must come first: it draws the figure and writes it to picture, and the window
    // runs below open that file. If it fails there is nothing for them to show, and the table ends
    // here.
    const ChildResult search = runChild({ QStringLiteral("figure-search"), picture });
    if (!search.ok) {
        print(row({ QStringLiteral("Colour-bar search"), QStringLiteral("failed") }));
        print();
        return;
    }
    QString found = QStringLiteral("%1 bar(s)").arg(search.value("bars"));
    // The child reports a range only when its first bar has one, so the text is looked up by name
    // and not taken for granted.
    if (search.values.contains(QStringLiteral("range"))) {
        found += QStringLiteral(", range %1").arg(search.values.value(QStringLiteral("range")));
    }
    print(row({ QStringLiteral("Colour-bar search as the window runs it, the first on its thread "
                               "(loads the text recogniser)"),
                QStringLiteral("%1 (%2)").arg(seconds(search.value("first_search_ms")), found) }));
    // The 5 in this text stands for SearchRuns in figurewindowbench.cpp and has to be changed
    // along with it.
    print(row({ QStringLiteral("Colour-bar search as the window runs it, a later one on the same "
                               "thread (median of 5)"),
                seconds(search.value("search_ms")) }));

    std::vector<double> paintWithSearch;
    std::vector<double> paintWithout;
    std::vector<double> answered;
    int readAlongBar = 0;
    for (int run = 0; run < FigureWindowRuns; ++run) {
        progress(QStringLiteral("  window, run %1 of %2").arg(run + 1).arg(FigureWindowRuns));
        // The runs with and without the search take turns, so a machine that grows busier during
        // the measurement slows both medians and not just one.
        const ChildResult with =
                runChild({ QStringLiteral("figure-window"), picture, QStringLiteral("search") });
        const ChildResult without =
                runChild({ QStringLiteral("figure-window"), picture, QStringLiteral("none") });
        // One failed window ends the table with a "failed" row; the medians below are printed only
        // when they rest on the full number of runs.
        if (!with.ok || !without.ok) {
            print(row({ QStringLiteral("Window"), QStringLiteral("failed") }));
            print();
            return;
        }
        paintWithSearch.push_back(with.value("first_paint_ms"));
        paintWithout.push_back(without.value("first_paint_ms"));
        answered.push_back(with.value("press_answered_ms"));
        // The child reports 1 when the press gave the colour expected at the bar's bottom end and
        // 0 otherwise, so the sum is the number of runs that read along the bar.
        readAlongBar += int(with.value("read_along_bar"));
    }
    print(row({ QStringLiteral("show → picture first painted, with the colour-bar search "
                               "(median of %1)")
                        .arg(FigureWindowRuns),
                seconds(median(paintWithSearch)) }));
    print(row({ QStringLiteral("show → picture first painted, no search (median of %1)")
                        .arg(FigureWindowRuns),
                seconds(median(paintWithout)) }));
    print(row({ QStringLiteral("show → a press at the bar's top answered, right after the first "
                               "paint (waits for the search; median of %1)")
                        .arg(FigureWindowRuns),
                QStringLiteral("%1 (read along the bar in %2 of %3 runs)")
                        .arg(seconds(median(answered)))
                        .arg(readAlongBar)
                        .arg(FigureWindowRuns) }));
    print();
}

// The command-line sampler writing a million colours into a file, when it has been built.
std::optional<double> measureCommandLine(const QString &program, QString *problem)
{
    // Holds the sampler's output for all three runs and removes it when the function returns.
    QTemporaryDir directory;
    std::vector<double> walls;
    for (int run = 0; run < 3; ++run) {
        progress(QStringLiteral("  velmora-sample, run %1 of 3").arg(run + 1));
        QProcess sampler;
        // The sampler writes straight into the file, so no pipe to this process slows it down. The
        // file is emptied at the start of a run, so the size read at the end is that of the last
        // run alone.
        sampler.setStandardOutputFile(directory.filePath(QStringLiteral("colours.txt")));
        // Taken before start(), so the wall time includes starting the process, as someone typing
        // the command would feel it.
        const std::int64_t started = monotonicNanos();
        sampler.start(
            program, { QStringLiteral("33"), QStringLiteral("8"), QStringLiteral("1000000") });
        if (!sampler.waitForFinished(-1) || sampler.exitStatus() != QProcess::NormalExit
            || sampler.exitCode() != 0) {
            *problem = QStringLiteral("failed (exit code %1)").arg(sampler.exitCode());
            return std::nullopt;
        }
        walls.push_back(double(monotonicNanos() - started) / 1e6);
    }
    // Despite its name, problem is filled on success too: the caller prints it in brackets behind
    // the time. The returned value tells the two cases apart.
    const qint64 bytes = QFileInfo(directory.filePath(QStringLiteral("colours.txt"))).size();
    *problem = QStringLiteral("%1 bytes written").arg(grouped(bytes));
    return median(walls);
}

QString processorName()
{
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (cpuinfo.open(QIODevice::ReadOnly)) {
        // The file names the processor once per logical core, and the first line will do. Files
        // under /proc report a size of 0, so the content is read until it ends and not by its
        // size.
        for (const QByteArray &line : cpuinfo.readAll().split('\n')) {
            if (line.startsWith("model name")) {
                // Keeps what follows the colon, without the blanks around it: "model name : Some
                // CPU" becomes "Some CPU".
                return QString::fromUtf8(line.mid(line.indexOf(':') + 1)).simplified();
            }
        }
    }
    return QStringLiteral("unknown processor");
}

// The one-minute load average: other programs running beside the benchmarks stretch their
// wall times, and the table says how busy the machine was.
QString loadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    if (!load.open(QIODevice::ReadOnly)) {
        return QStringLiteral("?");
    }
    // The file starts with the averages over 1, 5 and 15 minutes, so "0.42 0.36 0.30 2/813 4711"
    // gives "0.42".
    return QString::fromLatin1(load.readAll().split(' ').value(0));
}

// Without figures, as when the sampler has not been built, the table is left out altogether,
// heading included.
void printColourBarTable(const QList<CommandLineFigure> &figures)
{
    if (figures.isEmpty()) {
        return;
    }
    print(row({ QStringLiteral("Command line, reading a colour bar"), QStringLiteral("Result"),
        QStringLiteral("Target"), QStringLiteral("Met") }));
    print(rule(4));
    for (const CommandLineFigure &figure : figures) {
        // A figure without a target gets a dash in both columns; its met flag is not shown, as
        // there is nothing it could be measured against.
        print(row({ figure.measurement, figure.result,
            figure.target.isEmpty() ? QStringLiteral("–") : figure.target,
            figure.target.isEmpty() ? QStringLiteral("–") : verdict(figure.met) }));
    }
    print();
}

// Only the command-line sampler's colour-bar figures, for a quick measurement.
int runColourBarHarness()
{
    const QString samplerProgram = QStringLiteral(VELMORA_SAMPLE_PATH);
    // The sampler is all this mode measures, so its absence is an error here, while the full run
    // just skips the rows concerned.
    if (!QFileInfo(samplerProgram).isExecutable()) {
        std::fprintf(stderr, "velmora-sample is not built\n");
        return 1;
    }
    // Read before the work starts; the second reading is taken when the heading is printed, after
    // the benchmarks. Two differing numbers show that the load changed, in part through the
    // benchmarks themselves.
    const QString loadBefore = loadAverage();
    const QList<CommandLineFigure> figures = runCommandLineBenchmarks(samplerProgram);
    print(QStringLiteral("Velmora colour-bar benchmarks, %1, %2 (%3 cores), load average %4 at "
                         "the start, %5 at the end")
              .arg(QDate::currentDate().toString(Qt::ISODate), processorName())
              .arg(QThread::idealThreadCount())
              .arg(loadBefore, loadAverage()));
    print();
    printColourBarTable(figures);
    return 0;
}

void printValueTable(const ValueFigures &values)
{
    print(row({ QStringLiteral("Values through a colour bar"), QStringLiteral("Result") }));
    print(rule(2));
    for (const CoreFigure &figure : values.rows) {
        print(row({ figure.measurement, figure.result }));
    }
    print();
}

// Only the values through a colour bar, core and command line, for a quick measurement.
int runValuesHarness()
{
    const QString loadBefore = loadAverage();
    const ValueFigures values = runValueBenchmarks(QStringLiteral(VELMORA_SAMPLE_PATH));
    print(QStringLiteral("Velmora value benchmarks, %1, %2 (%3 cores), load average %4 at the "
                         "start, %5 at the end")
              .arg(QDate::currentDate().toString(Qt::ISODate), processorName())
              .arg(QThread::idealThreadCount())
              .arg(loadBefore, loadAverage()));
    print();
    printValueTable(values);
    print(row({ QStringLiteral("Target"), QStringLiteral("Measured"), QStringLiteral("Met") }));
    print(rule(3));
    // Tests that there is a time before reading it, so a failed measurement counts as a target not
    // met.
    const bool met = values.slowestAreaMs && *values.slowestAreaMs < ValueAreaTargetMs;
    print(row({ QStringLiteral("1000 × 1000 area against a 1000-point bar under 1 s (slowest "
                               "picture)"),
        values.slowestAreaMs ? seconds(*values.slowestAreaMs) : QStringLiteral("failed"),
        verdict(met) }));
    return 0;
}

// The results for one size. An empty run means that a child failed. An empty baseline can also
// mean that it was not asked for, which printWindowRunTable() works out from size.baselineRuns and
// its own flag.
struct SizeFigures
{
    Size size;
    std::optional<RunFigures> run;
    std::optional<RunFigures> baseline;
};

// The window runs at every size, and the naive version's where it is asked for and not too slow.
std::vector<SizeFigures> measureSizes(bool withBaseline)
{
    std::vector<SizeFigures> sizes;
    for (const Size &size : Sizes) {
        SizeFigures figures { size, measureSize(QStringLiteral("window"), size.colours, size.runs),
            std::nullopt };
        // A baselineRuns of 0 marks a size at which the naive version is left out even when
        // baselines are wanted.
        if (withBaseline && size.baselineRuns > 0) {
            figures.baseline
                = measureSize(QStringLiteral("baseline"), size.colours, size.baselineRuns);
        }
        sizes.push_back(figures);
    }
    return sizes;
}

void printCoreTable(const QList<CoreFigure> &core)
{
    print(row({ QStringLiteral("Core (best of 5 rounds)"), QStringLiteral("Result") }));
    print(rule(2));
    for (const CoreFigure &figure : core) {
        print(row({ figure.measurement, figure.result }));
    }
    print();
}

// Prints eleven columns: two for the size, five for the window and four for the naive version.
// Each branch below must append exactly its share of cells, or the row no longer fits the header.
void printWindowRunTable(const std::vector<SizeFigures> &sizes, bool withBaseline)
{
    print(row({ QStringLiteral("Window run, colours"), QStringLiteral("Runs"),
        QStringLiteral("Press → lists painted (median)"), QStringLiteral("CPU time (median)"),
        QStringLiteral("Peak RSS"), QStringLiteral("Longest gap between event processing"),
        QStringLiteral("Gaps over 50 ms"), QStringLiteral("Naive line-by-line (median)"),
        QStringLiteral("Naive CPU time"), QStringLiteral("Naive longest gap"),
        QStringLiteral("Gain (time / CPU)") }));
    print(rule(11));
    const QString failed = QStringLiteral("failed");
    for (const SizeFigures &figures : sizes) {
        QStringList cells { grouped(figures.size.colours), QString::number(figures.size.runs) };
        if (figures.run) {
            QString wall = seconds(figures.run->wallMs);
            // A run that ended properly but left lists short or showed an error keeps its time,
            // with a remark, so that a fast but unfinished run is not taken for a good one.
            if (!figures.run->complete) {
                wall += QStringLiteral(" (lists incomplete)");
            }
            if (!figures.run->error.isEmpty()) {
                wall += QStringLiteral(" (error: %1)").arg(figures.run->error);
            }
            cells << wall << seconds(figures.run->cpuMs) << mebibytes(figures.run->peakKib)
                  << QStringLiteral("%1 (at %2)")
                         .arg(seconds(figures.run->gapMs), seconds(figures.run->gapAtMs))
                  << QString::number(figures.run->longGaps);
        } else {
            cells << failed << failed << failed << failed << failed;
        }
        if (figures.baseline && figures.run) {
            // The gain divides the naive version's time by the window's, so 2000 ms against 250 ms
            // shows as 8.0×. It needs both sets of figures.
            cells << seconds(figures.baseline->wallMs) << seconds(figures.baseline->cpuMs)
                  << seconds(figures.baseline->gapMs)
                  << QStringLiteral("%1× / %2×")
                         .arg(figures.baseline->wallMs / figures.run->wallMs, 0, 'f', 1)
                         .arg(figures.baseline->cpuMs / figures.run->cpuMs, 0, 'f', 1);
        } else if (figures.size.baselineRuns == 0 || !withBaseline) {
            const QString none = QStringLiteral("–");
            cells << QStringLiteral("not run") << none << none << none;
        } else {
            // Reached when the baseline was wanted but it or the window run failed; without the
            // window's times there is no gain to show either.
            cells << failed << failed << failed << failed;
        }
        print(row(cells));
    }
    print();
}

// Tells three cases apart: a time with its note, a note alone when the sampler failed, and neither
// when it was not built. The caller must therefore leave the note empty if it did not run the
// sampler.
void printOtherTable(const std::optional<double> &commandLine, const QString &commandLineNote)
{
    print(row({ QStringLiteral("Other"), QStringLiteral("Result") }));
    print(rule(2));
    if (commandLine) {
        print(row({ QStringLiteral("`velmora-sample 33 8 1000000 > file` (median of 3)"),
            QStringLiteral("%1 (%2)").arg(seconds(*commandLine), commandLineNote) }));
    } else if (!commandLineNote.isEmpty()) {
        print(row({ QStringLiteral("`velmora-sample 33 8 1000000 > file`"), commandLineNote }));
    } else {
        print(row({ QStringLiteral("`velmora-sample 33 8 1000000 > file`"),
            QStringLiteral("skipped: velmora-sample is not built") }));
    }
    print();
}

// Sets the measurements of the full run against the limits at the top. What could not be measured
// is shown as failed and counts as not met, so a broken benchmark cannot pass unnoticed.
void printTargetTable(const std::vector<SizeFigures> &sizes, const StartupFigures &startup,
    const ValueFigures &values)
{
    const QString failed = QStringLiteral("failed");
    // Returns a reference into sizes, which spares a copy and stays valid for as long as the
    // caller's vector does.
    const auto sizeFigures = [&](int colours) -> const std::optional<RunFigures> & {
        return std::find_if(sizes.begin(), sizes.end(), [&](const SizeFigures &f) {
            return f.size.colours == colours;
        })->run;
    };
    const auto &tenThousand = sizeFigures(10'000);
    const auto &million = sizeFigures(1'000'000);
    double worstGap = 0;
    bool allComplete = true;
    for (const SizeFigures &figures : sizes) {
        // A size without figures counts as a gap of 1e9 ms, far over the limit, so a failed run
        // cannot make the gap target look met.
        worstGap = std::max(worstGap, figures.run ? figures.run->gapMs : 1e9);
        // Looks at the window runs alone; what the naive version delivered has no influence on the
        // verdict.
        allComplete
            = allComplete && figures.run && figures.run->complete && figures.run->error.isEmpty();
    }

    print(row({ QStringLiteral("Target"), QStringLiteral("Measured"), QStringLiteral("Met") }));
    print(rule(3));
    // The text is put together by the caller beforehand and is used only if there is a
    // measurement, which is why callers pass an empty string otherwise. The limit itself does not
    // pass: 100 ms against 100 is not met.
    const auto targetRow = [&](const QString &target, std::optional<double> measured, double limit,
                               const QString &text) {
        print(row({ target, measured ? text : failed, verdict(measured && *measured < limit) }));
    };
    const auto wallOf = [](const std::optional<RunFigures> &run) {
        return run ? std::optional<double>(run->wallMs) : std::nullopt;
    };
    targetRow(QStringLiteral("10,000 colours under 0.1 s"), wallOf(tenThousand),
        TenThousandTargetMs, tenThousand ? seconds(tenThousand->wallMs) : QString());
    targetRow(QStringLiteral("1,000,000 colours under 8 s"), wallOf(million), MillionTargetMs,
        million ? seconds(million->wallMs) : QString());
    // The peak is in KiB and the limit in MiB, hence the division: 524288 KiB is compared as 512.
    targetRow(QStringLiteral("Peak memory at 1,000,000 colours under 1 GB"),
        million ? std::optional<double>(million->peakKib / 1024) : std::nullopt,
        MillionMemoryTargetMib, million ? mebibytes(million->peakKib) : QString());
    targetRow(QStringLiteral("No gap between event processing over 50 ms (all sizes)"), worstGap,
        GapTargetMs, seconds(worstGap));
    // The start-up targets are judged with a session bus, as on a desktop; the times without one
    // appear in the start-up table but decide nothing here.
    const std::optional<MappedTimes> &desktop = startup.withBus;
    targetRow(QStringLiteral("Start-up under 0.3 s"),
        desktop ? std::optional<double>(desktop->velmoraMs) : std::nullopt, StartupTargetMs,
        desktop ? seconds(desktop->velmoraMs) : QString());
    targetRow(QStringLiteral("Start-up at most 1.3× a bare Qt window (with a session bus)"),
        desktop ? std::optional<double>(desktop->velmoraMs / desktop->bareMs) : std::nullopt,
        StartupRatioTarget, desktop ? ratio(desktop->velmoraMs, desktop->bareMs) : QString());
    targetRow(QStringLiteral("%1 × %2 PNG on the command line: window mapped within 0.4 s")
                  .arg(LargeFigureSize.width())
                  .arg(LargeFigureSize.height()),
        startup.pictureMs, LargePictureTargetMs,
        startup.pictureMs ? seconds(*startup.pictureMs) : QString());
    targetRow(QStringLiteral("1000 × 1000 area against a 1000-point bar under 1 s (slowest "
                             "picture)"),
              values.slowestAreaMs, ValueAreaTargetMs,
              values.slowestAreaMs ? seconds(*values.slowestAreaMs) : QString());
    print(row({ QStringLiteral("Every run delivered all colours to all three lists"),
        allComplete ? QStringLiteral("all complete") : QStringLiteral("incomplete"),
        verdict(allComplete) }));
}

// Takes nearly all measurements first and prints the tables afterwards. The figure window is the
// exception: printFigureWindowRows() measures while it prints, so the load average in the heading
// is read before those runs.
int runHarness(bool withBaseline)
{
    const QString loadBefore = loadAverage();
    progress(QStringLiteral("Core"));
    const QList<CoreFigure> core = runCoreBenchmarks();

    progress(QStringLiteral("Window runs"));
    const std::vector<SizeFigures> sizes = measureSizes(withBaseline);

    progress(QStringLiteral("Start-up"));
    const StartupFigures startup = measureStartupFigures();

    const QString samplerProgram = QStringLiteral(VELMORA_SAMPLE_PATH);
    // Without the sampler both this and the note stay empty, which printOtherTable() reports as
    // skipped.
    std::optional<double> commandLine;
    QString commandLineNote;
    QList<CommandLineFigure> colourBar;
    if (QFileInfo(samplerProgram).isExecutable()) {
        progress(QStringLiteral("Command-line sampler"));
        commandLine = measureCommandLine(samplerProgram, &commandLineNote);
        progress(QStringLiteral("Command-line sampler reading a colour bar"));
        colourBar = runCommandLineBenchmarks(samplerProgram);
    }

    progress(QStringLiteral("Values through a colour bar"));
    // Called whether or not the sampler exists, unlike the two steps before it; the path is passed
    // on as it is.
    const ValueFigures values = runValueBenchmarks(samplerProgram);

    print(QStringLiteral("Velmora benchmarks, %1, %2 (%3 cores), load average %4 at the start, "
                         "%5 at the end")
              .arg(QDate::currentDate().toString(Qt::ISODate), processorName())
              .arg(QThread::idealThreadCount())
              .arg(loadBefore, loadAverage()));
    print();
    printCoreTable(core);
    printWindowRunTable(sizes, withBaseline);
    printStartupRows(startup);
    printFigureWindowRows();
    printOtherTable(commandLine, commandLineNote);
    printColourBarTable(colourBar);
    printValueTable(values);
    printTargetTable(sizes, startup, values);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before the QCoreApplication below: the figure children create a QApplication of
    // their own, and a process may hold just one application object.
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        const QByteArray kind(argv[2]);
        // The window and baseline children take a number here. For the figure children the same
        // argument is a path, which normally gives 0, and the count is not used.
        const int count = argc >= 4 ? QByteArray(argv[3]).toInt() : 0;
        if (kind == "window") {
            return runWindowChild(argc, argv, count);
        }
        if (kind == "baseline") {
            return runBaselineChild(argc, argv, count);
        }
        // With too few arguments the figure kinds fall through to the message below instead of
        // reading past the end of argv.
        if (kind == "figure-search" && argc >= 4) {
            return runFigureSearchChild(argc, argv, QString::fromLocal8Bit(argv[3]));
        }
        if (kind == "figure-window" && argc >= 5) {
            // Anything but "search" as the last argument means a window without a search; the
            // harness passes "none".
            return runFigureWindowChild(argc, argv, QString::fromLocal8Bit(argv[3]),
                                        std::strcmp(argv[4], "search") == 0);
        }
        std::fprintf(stderr, "unknown child: %s\n", argv[2]);
        // Not 0, so runChild() in the parent process sees the run as failed.
        return 2;
    }

    // Needed before the harness runs, as runChild() asks it for the path of this executable.
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.contains(QStringLiteral("--help"))) {
        std::printf("usage: %s [--no-baseline] [--colour-bar-only] [--values-only] "
                    "[--startup-only] [--figures-only [--verbose] [--figures-folder DIR]]\n"
                    "       [--figure-window-only]\n"
                    "Runs every benchmark and prints the results as Markdown tables.\n"
                    "  --no-baseline      skip the naive line-by-line comparison runs\n"
                    "  --colour-bar-only  only velmora-sample reading a colour bar\n"
                    "  --values-only      only values through a colour bar (--bar)\n"
                    "  --startup-only     measure the start-up alone\n"
                    "  --figures-only     only the colour-bar finder on figures of plotting "
                    "programs\n"
                    "  --verbose          with --figures-only: a line for every figure the "
                    "finder gets wrong\n"
                    "  --figures-folder DIR  with --figures-only: the figures drawn there "
                    "before, as they are\n"
                    "  --figure-window-only  the window opening a large figure: its first\n"
                    "                     paint beside the colour-bar search\n",
            argv[0]);
        return 0;
    }
    // The modes exclude one another: the first one found in this order runs and ends the program,
    // whatever else was given. An unknown option is ignored, so a mistyped one starts the full
    // run.
    if (arguments.contains(QStringLiteral("--colour-bar-only"))) {
        return runColourBarHarness();
    }
    if (arguments.contains(QStringLiteral("--values-only"))) {
        return runValuesHarness();
    }
    if (arguments.contains(QStringLiteral("--figure-window-only"))) {
        printFigureWindowRows();
        return 0;
    }
    if (arguments.contains(QStringLiteral("--figures-only"))) {
        FigureBenchSettings settings;
        settings.generator = QStringLiteral(VELMORA_FIGURE_GENERATOR);
        settings.cacheFolder = QStringLiteral(VELMORA_FIGURE_CACHE);
        settings.verbose = arguments.contains(QStringLiteral("--verbose"));
        const qsizetype folder = arguments.indexOf(QStringLiteral("--figures-folder"));
        // The option counts only if another argument follows it; at the end of the line it is
        // ignored and the default cache folder stays in use.
        if (folder >= 0 && folder + 1 < arguments.size()) {
            settings.cacheFolder = arguments.at(folder + 1);
            // Set together with the folder, because figures in a folder named by the user are to
            // be measured as they are.
            settings.keepFigures = true;
        }
        return runFigureBenchmarks(settings);
    }
    if (arguments.contains(QStringLiteral("--startup-only"))) {
        printStartupRows(measureStartupFigures());
        return 0;
    }
    return runHarness(!arguments.contains(QStringLiteral("--no-baseline")));
}
