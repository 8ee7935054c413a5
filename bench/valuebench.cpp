/*
 * Measures turning the pixels of a picture into values by means of a colour bar, both in-process
 * and through the sampler program. Synthetic pictures are drawn first, then read by the core
 * classes and, if the program can be run, saved to a temporary folder for it. Child processes are
 * timed one by one, with their CPU time and peak memory taken from the system. Results are
 * collected as rows of text in one ValueFigures, along with the slowest time and largest peak of
 * the area runs. A failed command becomes a row saying so and does not stop the remaining
 * measurements.
 */
#include "valuebench.h"

#include "barrange.h"
#include "barvaluemap.h"
#include "benchcommon.h"
#include "scalepicture.h"
#include "valuebar.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawn takes the child's environment as an argument; passing this one on gives the child
// the same environment as the benchmark.
extern char **environ;

namespace {

// The area takes columns 0 to 999 and the bar is the single column 1050, with white on both sides
// of it up to the picture's width of 1100.
constexpr int Side = 1000;
constexpr int BarColumn = 1050;
constexpr int PictureWidth = 1100;
constexpr int Rounds = 5;
constexpr int CommandRuns = 3;

// Receives a total computed from the results. Because it is volatile, the compiler cannot drop the
// measured loop as having no effect.
volatile std::int64_t sink = 0;

// A smooth bar of 1000 colours from blue over green to red, drawn in column BarColumn from the
// bottom (its low end) to the top.
QRgb barColor(int j)
{
    // j runs from 0 to Side - 1. Red rises as blue falls, and green swings between 28 and 228, so
    // the channels stay within a byte. For example, j = 0 gives (0, 128, 255), j = 250 gives (63,
    // 228, 192) and j = 999 gives (255, 128, 0).
    const int red = j * 255 / (Side - 1);
    const int green = 128 + int(std::lround(100 * std::sin(j / 159.0)));
    return qRgb(red, green, 255 - red);
}

// What fills the 1000 x 1000 area beside the bar.
enum class Area {
    HeatMap, ///< the bar's own colours, as a heat map has them
    Ramp, ///< a million different colours in the order of their numbers
    Noise, ///< a million colours at random: no two neighbours alike
};

QImage barPicture(Area area)
{
    QImage image(PictureWidth, Side, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int j = 0; j < Side; ++j) {
        // Rows count downwards, so colour 0 lands in row 999 and colour 999 in row 0.
        image.setPixel(BarColumn, Side - 1 - j, barColor(j));
    }
    // The fixed seed makes the noise picture the same on every run, so timings can be compared.
    std::mt19937 random(13);
    for (int y = 0; y < Side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < Side; ++x) {
            switch (area) {
            case Area::HeatMap:
                // Steps of 7 across and 13 down make neighbouring pixels differ while staying on
                // the bar. The pixel at x = 999, y = 0 takes colour 6993 % 1000 = 993.
                line[x] = barColor((x * 7 + y * 13) % Side);
                break;
            // Pixel numbers are 16 colour steps apart. The last one, 999,999, gives 15,999,984,
            // still below 2^24, so the sum never reaches the alpha byte and no colour repeats.
            case Area::Ramp:
                // A million different colours spread over the whole cube.
                line[x] = 0xFF000000u | ((std::uint32_t(y) * Side + x) * 16);
                break;
            case Area::Noise:
                line[x] = 0xFF000000u | (std::uint32_t(random()) & 0xFFFFFFu);
                break;
            }
        }
    }
    return image;
}

// The figure --bar auto --average is measured on: 3600 x 2400 pixels, a vertical colour bar of
// 2000 colours at the right, and beside it a 3000 x 2000 heat map in the bar's colours drawn
// from a smooth field, with the noise of a compressed picture (channels a few levels off) and
// one pixel in 64 a speck of any colour.
constexpr int FigureWidth = 3600;
// The parts must not overlap: the area spans columns 150 to 3149 and the bar 3380 to 3439, and
// both take rows 200 to 2199.
constexpr int FigureHeight = 2400;
constexpr int FigureBarLength = 2000;
constexpr int FigureBarTop = 200;
constexpr int FigureBarLeft = 3380;
constexpr int FigureBarThickness = 60;
constexpr int FigureAreaLeft = 150;
constexpr int FigureAreaTop = 200;
constexpr int FigureAreaWidth = 3000;
constexpr int FigureAreaHeight = 2000;

QRgb figureBarColor(int j)
{
    // Same scheme as barColor over 2000 colours, with j from 0 to FigureBarLength - 1; green again
    // stays between 28 and 228.
    const int red = j * 255 / (FigureBarLength - 1);
    const int green = 128 + int(std::lround(100 * std::sin(j / 300.0)));
    return qRgb(red, green, 255 - red);
}

QImage medianFigure()
{
    QImage image(FigureWidth, FigureHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int j = 0; j < FigureBarLength; ++j) {
        // The bar's low end is at the bottom: j = 0 fills row 2199 and j = 1999 row 200.
        auto *line =
                reinterpret_cast<QRgb *>(image.scanLine(FigureBarTop + FigureBarLength - 1 - j));
        std::fill(line + FigureBarLeft, line + FigureBarLeft + FigureBarThickness,
                  figureBarColor(j));
    }
    std::mt19937 random(7);
    // qRgb keeps only the low eight bits of a channel, so without the clamp a red of 255 + 4 would
    // wrap round to 3.
    const auto channel = [](int value) { return std::clamp(value, 0, 255); };
    for (int y = 0; y < FigureAreaHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(FigureAreaTop + y));
        for (int x = 0; x < FigureAreaWidth; ++x) {
            const double field =
                    std::sin(x / 210.0) * std::cos(y / 170.0) + 0.3 * std::sin((x + y) / 90.0);
            // The field lies between -1.3 and 1.3 and is stretched over the bar's indexes. A field
            // of 0 gives 0.5 * 1999 = 999.5, cut to index 999. The clamp guards against rounding
            // at the ends.
            const int j = std::clamp(int((field + 1.3) / 2.6 * (FigureBarLength - 1)), 0,
                                     FigureBarLength - 1);
            // One random number serves the whole pixel. Its low six bits decide whether the pixel
            // is a speck, and bits from 8 upwards supply either the speck's colour or the offset,
            // so the choice does not bias the colour.
            const std::uint32_t noise = random();
            const QRgb color = figureBarColor(j);
            // Three bits give 0 to 7, hence an offset from -3 to 4. Red and blue move with it and
            // green against it, so the noise changes the hue and not just the brightness.
            const int off = int(noise >> 8 & 7) - 3;
            line[FigureAreaLeft + x] =
                    noise % 64 == 0 ? qRgb(noise >> 8 & 0xFF, noise >> 16 & 0xFF, noise >> 24)
                                    : qRgb(channel(qRed(color) + off), channel(qGreen(color) - off),
                                           channel(qBlue(color) + off));
        }
    }
    return image;
}

// The result of one child process. ok is true only if the child was started, waited for and exited
// with code 0; the figures stay zero if it could not be started or waited for.
struct Spawned
{
    double wallMs = 0;
    double cpuMs = 0;
    double peakMib = 0;
    bool ok = false;
};

// Runs the program with its output in a file; wait4() gives the child's own peak memory.
Spawned spawnMeasured(const QString &program, const QStringList &arguments, const QString &output)
{
    // Owns the argument texts for as long as argv points into them. It is filled completely before
    // any pointer is taken, because a growing vector moves its elements.
    std::vector<QByteArray> storage{ program.toLocal8Bit() };
    for (const QString &argument : arguments) {
        storage.push_back(argument.toLocal8Bit());
    }
    std::vector<char *> argv;
    for (QByteArray &text : storage) {
        argv.push_back(text.data());
    }
    // The argument array must end in a null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray outputPath = output.toLocal8Bit();
    // Opens the file as descriptor 1 in the child, so its standard output goes straight to disk
    // without this process reading a pipe. Truncating means the file holds the last run's output
    // only.
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Spawned result;
    QElapsedTimer timer;
    timer.start();
    pid_t child = 0;
    // The path is used as given, without a search through PATH. The file actions are released on
    // both outcomes.
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return result;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    // Blocks until this child ends, and reaps it. The usage it fills in covers this child, not the
    // total over earlier runs.
    if (wait4(child, &status, 0, &usage) != child) {
        return result;
    }
    result.wallMs = double(timer.nsecsElapsed()) / 1e6;
    const auto millis = [](const timeval &time) {
        return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3;
    };
    // User and system time together. The sum can exceed the wall time if the program works on
    // several threads.
    result.cpuMs = millis(usage.ru_utime) + millis(usage.ru_stime);
    // Linux reports ru_maxrss in KiB, so a value of 204,800 becomes 200 MiB.
    result.peakMib = double(usage.ru_maxrss) / 1024;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

// name describes the case in the core's row and picture in the command's row, where the tolerance
// already appears in the command line.
struct Case
{
    QString name;
    QString picture;
    Area area;
    int tolerance;
};

// The pictures measured, each with the tolerance its command line uses.
const Case Cases[] = {
    { QStringLiteral("heat map of the bar's 1,000 colours, tolerance 30"),
      QStringLiteral("heat map"), Area::HeatMap, 30 },
    { QStringLiteral("1,000,000 different colours in order, tolerance 441"),
      QStringLiteral("a million colours in order"), Area::Ramp, 441 },
    { QStringLiteral("1,000,000 random colours, tolerance 441"),
      QStringLiteral("a million random colours"), Area::Noise, 441 },
};

// The core alone: read the bar, then every pixel of the area to its value text.
void appendCoreRow(ValueFigures &figures, const ScalePicture &picture, const Case &benchCase)
{
    // Starts far above any real time, so the first round always replaces it. The best round is
    // kept because other activity on the machine can only add time.
    double bestMs = 1e300;
    std::int64_t withValue = 0;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        // Runs from the bottom row to the top, the order in which barPicture draws the colours, so
        // the low end of the range meets colour 0. Bar and map are built afresh inside the timed
        // part, so each round pays for them and nothing carries over from the round before.
        const ValueBar bar(BarColumn, Side - 1, BarColumn, 0);
        BarValueMap map(bar.readColors(picture, 0), bar.count(), BarRange(0, 1, false),
                        benchCase.tolerance);
        std::int64_t length = 0;
        // Reset each round, so the row reports the pixels of one pass and not of five.
        withValue = 0;
        for (int y = 0; y < Side; ++y) {
            for (int x = 0; x < Side; ++x) {
                // An empty text means the pixel got no value. Adding up the lengths makes the loop
                // depend on every text.
                const qsizetype size = map.textOf(picture.pixel(x, y)).size();
                length += size;
                withValue += size > 0;
            }
        }
        bestMs = std::min(bestMs, double(timer.nsecsElapsed()) / 1e6);
        sink = sink + length;
    }
    figures.rows.append({ QStringLiteral("Core: bar read, 1000 × 1000 area to value texts, %1 "
                                         "(best of %2)")
                                  .arg(benchCase.name)
                                  .arg(Rounds),
                          QStringLiteral("%1 (%2 pixels with a value)")
                                  .arg(milliseconds(bestMs))
                                  .arg(QLocale(QLocale::English).toString(withValue)) });
}

// velmora-sample doing the same into a file; false when a run failed.
bool appendCommandRow(ValueFigures &figures, const QString &samplerProgram,
                      const QTemporaryDir &directory, const QImage &image, const Case &benchCase)
{
    const QString picturePath = directory.filePath(QStringLiteral("bar.png"));
    image.save(picturePath);
    const QString outputPath = directory.filePath(QStringLiteral("values.csv"));
    // The bar's end points are given in the same bottom-to-top order as in appendCoreRow, and the
    // area and tolerance match too, so the two rows describe the same work.
    const QStringList arguments{
        QStringLiteral("--picture"),   picturePath,
        QStringLiteral("--bar"),       QString::number(BarColumn),
        QString::number(Side - 1),     QString::number(BarColumn),
        QStringLiteral("0"),           QStringLiteral("--area"),
        QStringLiteral("0"),           QStringLiteral("0"),
        QString::number(Side),         QString::number(Side),
        QStringLiteral("--tolerance"), QString::number(benchCase.tolerance)
    };
    std::vector<double> walls;
    double peak = 0;
    bool ok = true;
    // Stops at the first failed run. The failed run's time is added as well, but the check on ok
    // below returns before the median is taken.
    for (int run = 0; run < CommandRuns && ok; ++run) {
        const Spawned spawned = spawnMeasured(samplerProgram, arguments, outputPath);
        ok = spawned.ok;
        walls.push_back(spawned.wallMs);
        peak = std::max(peak, spawned.peakMib);
    }
    const QString command = QStringLiteral("`velmora-sample --bar … --area 0 0 1000 1000 "
                                           "--tolerance %1 > file`, %2 (median of %3)")
                                    .arg(benchCase.tolerance)
                                    .arg(benchCase.picture)
                                    .arg(CommandRuns);
    if (!ok) {
        figures.rows.append({ command, QStringLiteral("failed") });
        return false;
    }
    const double wall = median(walls);
    figures.rows.append(
            { command,
              QStringLiteral("%1, peak memory %2 MiB (%3 bytes written)")
                      .arg(milliseconds(wall))
                      .arg(peak, 0, 'f', 0)
                      .arg(QLocale(QLocale::English).toString(QFileInfo(outputPath).size())) });
    // Keeps the largest figures over all the cases; value_or(0) lets the first successful case set
    // them.
    figures.slowestAreaMs = std::max(figures.slowestAreaMs.value_or(0), wall);
    figures.largestPeakMib = std::max(figures.largestPeakMib.value_or(0), peak);
    return true;
}

// --bar auto on the median figure, as it is and through medians of radius 1, 10 and 50: the
// time of the whole run, finding the bar and the area included, which the medians should not
// grow with the radius.
void addMedianRows(ValueFigures &figures, const QString &samplerProgram,
                   const QTemporaryDir &directory)
{
    const QString picturePath = directory.filePath(QStringLiteral("figure.png"));
    if (!medianFigure().save(picturePath)) {
        figures.rows.append({ QStringLiteral("--bar auto --average on a 3600 × 2400 figure"),
                              QStringLiteral("failed: the figure could not be saved") });
        return;
    }
    const QString outputPath = directory.filePath(QStringLiteral("medians.csv"));
    // Radius 0 stands for no median at all: the option is left out, which gives the time the other
    // rows are compared with.
    for (const int radius : { 0, 1, 10, 50 }) {
        QStringList arguments{ QStringLiteral("--picture"), picturePath,
                               QStringLiteral("--bar"),     QStringLiteral("auto"),
                               QStringLiteral("--range"),   QStringLiteral("0"),
                               QStringLiteral("1") };
        if (radius > 0) {
            arguments << QStringLiteral("--average") << QString::number(radius);
        }
        std::vector<double> walls;
        std::vector<double> cpus;
        double peak = 0;
        bool ok = true;
        // Wall and CPU time are collected separately and get their own medians, so the two printed
        // values may come from different runs. Peak memory is the largest of the runs.
        for (int run = 0; run < CommandRuns && ok; ++run) {
            const Spawned spawned = spawnMeasured(samplerProgram, arguments, outputPath);
            ok = spawned.ok;
            walls.push_back(spawned.wallMs);
            cpus.push_back(spawned.cpuMs);
            peak = std::max(peak, spawned.peakMib);
        }
        const QString command =
                QStringLiteral("`velmora-sample --bar auto --range 0 1%1 > file`, 3600 × 2400 "
                               "figure, 3000 × 2000 area (median of %2)")
                        .arg(radius > 0 ? QStringLiteral(" --average %1").arg(radius) : QString())
                        .arg(CommandRuns);
        // One failing radius gets its own row, and the remaining radii are still measured.
        if (!ok) {
            figures.rows.append({ command, QStringLiteral("failed") });
            continue;
        }
        figures.rows.append({ command, QStringLiteral("%1 (CPU %2), peak memory %3 MiB")
                                               .arg(seconds(median(walls)), seconds(median(cpus)))
                                               .arg(peak, 0, 'f', 0) });
    }
}

} // namespace

ValueFigures runValueBenchmarks(const QString &samplerProgram)
{
    ValueFigures figures;
    QTemporaryDir directory;
    // Without an executable sampler or a temporary folder only the core rows are produced, and the
    // optional figures stay empty.
    const bool withProgram = QFileInfo(samplerProgram).isExecutable() && directory.isValid();
    bool anyFailed = false;
    for (const Case &benchCase : Cases) {
        const QImage image = barPicture(benchCase.area);
        const ScalePicture picture(image);
        // The core and the command get the same image, one in memory and the other as a PNG file.
        appendCoreRow(figures, picture, benchCase);
        if (!withProgram) {
            continue;
        }
        if (!appendCommandRow(figures, samplerProgram, directory, image, benchCase)) {
            anyFailed = true;
        }
    }
    if (withProgram) {
        addMedianRows(figures, samplerProgram, directory);
    }
    // The slowest time is meaningful only if all cases finished, as the failed one might have been
    // the slowest. The peak memory of the successful cases is kept, and a failed median row does
    // not count here.
    if (anyFailed) {
        figures.slowestAreaMs.reset();
    }
    return figures;
}
