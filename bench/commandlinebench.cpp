/*
 * Times the command-line sampler as a user would run it: each measurement starts a real process,
 * sends its output to a file in a temporary directory and waits for it to end. runTimed() supplies
 * wall time, peak memory and success, and runCommandLineBenchmarks() turns medians of these into
 * table rows. The million-colour runs come first, because their peak memory is then compared with
 * that of a short run. The last part exports a picture, lets both programs read the same column
 * from it and compares their colours as well as their times. A failure in the first runs or in the
 * export ends the list early with a failed row.
 */
#include "commandlinebench.h"

#include "benchcommon.h"

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Handed to posix_spawn() so that the child runs with the harness's own environment.
extern char **environ;

namespace {

// The rows spell this limit out as "under 1.5 s", so the texts have to change together with the
// number.
constexpr double MillionTargetMs = 1500;

// What one run of a child gave. If the child could not be started, ok stays false and both figures
// stay 0.
struct Timed
{
    bool ok = false;
    double wallMs = 0;
    long peakKib = 0;
};

double nowMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Starts the program with its standard output in outputPath and waits for it. wait4() gives
// this one child's own peak memory, which QProcess cannot.
Timed runTimed(const QString &program, const QStringList &arguments, const QString &outputPath)
{
    std::vector<QByteArray> storage{ QFile::encodeName(program) };
    for (const QString &argument : arguments) {
        storage.push_back(argument.toLocal8Bit());
    }
    // These pointers lead into storage, so storage has to stay alive and unchanged until
    // posix_spawn() has returned.
    std::vector<char *> argv;
    for (QByteArray &argument : storage) {
        argv.push_back(argument.data());
    }
    // The argument array carries no length: the null pointer marks its end.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray output = QFile::encodeName(outputPath);
    // The file is opened in the child, in place of its standard output. O_TRUNC makes each run
    // replace the output of the run before, so a path can be used again.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);

    Timed timed;
    const double started = nowMs();
    pid_t child = 0;
    // posix_spawn() does not search PATH, so program has to be a path to the executable. It
    // returns 0 on success and an error number otherwise.
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(child, &status, 0, &usage) == child) {
            // Taken once the child has been reaped, so the time covers process start, work and
            // exit.
            timed.wallMs = nowMs() - started;
            // Linux gives ru_maxrss in KiB, which is the unit of peakKib.
            timed.peakKib = usage.ru_maxrss;
            // A child ended by a signal counts as failed, as does one with a non-zero exit status.
            timed.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return timed;
}

QString mebibytes(long kib)
{
    return QStringLiteral("%1 MiB").arg(double(kib) / 1024, 0, 'f', 1);
}

// "#RRGGBB" of every line of velmora-sample's rgb output or ImageMagick's txt output, in order.
QStringList colours(const QString &path, bool imageMagick)
{
    QFile file(path);
    QStringList found;
    if (!file.open(QIODevice::ReadOnly)) {
        return found;
    }
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (imageMagick) {
            // A pixel line looks like "0,0: (255,0,0)  #FF0000  red". The search finds the two
            // spaces before the hash, so +2 lands on the hash and 7 characters give "#FF0000". The
            // heading line starts with a hash and is skipped.
            const qsizetype hash = line.indexOf("  #");
            if (!line.startsWith('#') && hash > 0) {
                found << QString::fromLatin1(line.mid(hash + 2, 7));
            }
        } else if (!line.isEmpty()) {
            found << QString::fromLatin1(line);
        }
    }
    return found;
}

} // namespace

QList<CommandLineFigure> runCommandLineBenchmarks(const QString &program)
{
    QList<CommandLineFigure> figures;
    QTemporaryDir directory;
    const QString colourFile = directory.filePath(QStringLiteral("colours.txt"));

    // A million colours up the first scale: more colours than rows, as when a bar is
    // resampled finely.
    const QStringList million{ "--average", "2", "--to", "33", "288", "33", "0", "1000000" };
    std::vector<double> walls;
    long peak = 0;
    for (int run = 0; run < 5; ++run) {
        const Timed timed = runTimed(program, million, colourFile);
        if (!timed.ok) {
            figures.append({ QStringLiteral("`velmora-sample --average 2 --to 33 288 33 0 "
                                            "1000000 > file`"),
                             QStringLiteral("failed"), QStringLiteral("under 1.5 s"), false });
            return figures;
        }
        walls.push_back(timed.wallMs);
        peak = std::max(peak, timed.peakKib);
    }
    const double millionMs = median(walls);
    // The file size is read here, before the csv runs write over the same file.
    figures.append({ QStringLiteral("`velmora-sample --average 2 --to 33 288 33 0 1000000 > "
                                    "file` (median of 5)"),
                     milliseconds(millionMs)
                             + QStringLiteral(", %1 bytes").arg(grouped(QFile(colourFile).size())),
                     QStringLiteral("under 1.5 s"), millionMs < MillionTargetMs });

    // The same in csv, the widest lines per colour.
    walls.clear();
    for (int run = 0; run < 5; ++run) {
        walls.push_back(
                runTimed(program, QStringList{ "--format", "csv" } + million, colourFile).wallMs);
    }
    figures.append({ QStringLiteral("… the same with `--format csv` (median of 5)"),
                     milliseconds(median(walls)), QString(), true });

    const Timed few = runTimed(
            program, { "--average", "2", "--to", "33", "288", "33", "0", "1000" }, colourFile);
    // The largest peak of the five long runs may exceed that of the short run by less than 1024
    // KiB. With 20,000 KiB for 1,000 colours, a million must stay below 21,024 KiB.
    figures.append({ QStringLiteral("Peak memory: 1,000 colours / 1,000,000 colours"),
                     QStringLiteral("%1 / %2").arg(mebibytes(few.peakKib), mebibytes(peak)),
                     QStringLiteral("constant in N"), few.ok && peak < few.peakKib + 1024 });

    // ImageMagick reads the same column: a 5 x 5 median filter over the picture, then the
    // column as text. The two alternate so that the machine's load falls on both alike.
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    const QString picture = directory.filePath(QStringLiteral("scales.bmp"));
    // Both programs later read this exported file, so they work on the same pixels.
    if (!runTimed(program, { "--export-picture", picture }, colourFile).ok) {
        figures.append({ QStringLiteral("Column of 289 rows"), QStringLiteral("failed"), QString(),
                         false });
        return figures;
    }
    const QString ours = directory.filePath(QStringLiteral("ours.txt"));
    const QString theirs = directory.filePath(QStringLiteral("theirs.txt"));
    const QStringList ourColumn{ "--picture", picture, "--average", "2",  "--format",
                                 "rgb",       "33",    "0",         "289" };
    // The filter runs before the crop. Cropped first, the column would be one pixel wide and the 5
    // x 5 square would find no neighbours to its left and right. The crop takes 1 x 289 pixels
    // from (33, 0), the same column as ourColumn.
    const QStringList theirColumn{ picture, "-statistic", "Median",  "5x5",
                                   "-crop", "1x289+33+0", "+repage", "txt:-" };
    // Without the other program there is nothing to compare, so the row counts as met and does not
    // turn the result into a failure.
    if (convert.isEmpty()) {
        figures.append({ QStringLiteral("Column of 289 rows, 5 x 5 median, against ImageMagick"),
                         QStringLiteral("skipped: ImageMagick's convert is not installed"),
                         QString(), true });
        return figures;
    }
    std::vector<double> ourWalls;
    std::vector<double> theirWalls;
    bool bothRan = true;
    for (int run = 0; run < 7; ++run) {
        const Timed us = runTimed(program, ourColumn, ours);
        const Timed them = runTimed(convert, theirColumn, theirs);
        bothRan = bothRan && us.ok && them.ok;
        ourWalls.push_back(us.wallMs);
        theirWalls.push_back(them.wallMs);
    }
    // Each run replaced its file, so the colours compared are those of the last run.
    const QStringList ourColours = colours(ours, false);
    const QStringList theirColours = colours(theirs, true);
    int agreeing = 0;
    // Compares row by row up to the end of the shorter list. The count is only shown in the
    // result: the target depends on the times and on every run having succeeded.
    for (qsizetype i = 0; i < std::min(ourColours.size(), theirColours.size()); ++i) {
        agreeing += ourColours.at(i) == theirColours.at(i) ? 1 : 0;
    }
    const double ourMs = median(ourWalls);
    const double theirMs = median(theirWalls);
    figures.append({ QStringLiteral("Column of 289 rows, 5 x 5 median: velmora-sample / "
                                    "ImageMagick `convert` (median of 7, paired)"),
                     QStringLiteral("%1 / %2 (%3× faster); %4 of %5 colours equal")
                             .arg(milliseconds(ourMs), milliseconds(theirMs))
                             .arg(theirMs / ourMs, 0, 'f', 1)
                             .arg(agreeing)
                             .arg(ourColours.size()),
                     QStringLiteral("no slower than ImageMagick"), bothRan && ourMs <= theirMs });
    return figures;
}
