/*
 * Runs the whole figure benchmark: gets a set of drawn figures from a cache folder or a Python
 * generator, measures the finder on each one whose truth can be read, and prints the results. The
 * list file in the cache folder ties the steps together, as it tells whether the set is complete
 * and current and which names to measure. One LabelReader serves all the measurements, and their
 * results are summed into tallies before a table is printed. The timings come from a single
 * designated figure and are taken after the accuracy loop.
 */
#include "figurebench.h"

#include "benchcommon.h"
#include "figureaccuracytable.h"
#include "figuremeasure.h"
#include "figuretargettable.h"
#include "figuretimingtable.h"
#include "figuretruth.h"
#include "labelreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <optional>
#include <vector>

namespace {

// Draws the figures unless the folder holds the full set drawn by this very generator.
bool drawFigures(const FigureBenchSettings &settings, QStringList *names)
{
    // The list stands for the whole set: its presence, age and content decide whether the folder
    // can be reused.
    const QString list = QDir(settings.cacheFolder).filePath(QStringLiteral("figures.json"));
    const QFileInfo listInfo(list);
    const QFileInfo generatorInfo(settings.generator);
    if (!generatorInfo.exists()) {
        progress(QStringLiteral("the figure generator %1 is missing").arg(settings.generator));
        return false;
    }
    // Used both for the cached list and for the one just drawn. Broken JSON parses to an empty
    // object, so it fails the "full" test and gives nullopt like a file that can't be opened. A
    // full set without names gives an empty list instead, which the caller turns down.
    const auto readList = [&]() -> std::optional<QStringList> {
        QFile file(list);
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        if (json.value(QLatin1String("set")).toString() != QLatin1String("full")) {
            return std::nullopt;
        }
        QStringList result;
        for (const QJsonValue &name : json.value(QLatin1String("figures")).toArray()) {
            result << name.toString();
        }
        return result;
    };
    // An equal time stamp still counts as current. keepFigures waives only the age test: a list
    // that is unreadable or not marked full falls through to a new drawing either way.
    if (listInfo.exists()
        && (settings.keepFigures || listInfo.lastModified() >= generatorInfo.lastModified())) {
        if (const std::optional<QStringList> cached = readList()) {
            progress(QStringLiteral("Figures: %1 kept in %2")
                             .arg(cached->size())
                             .arg(settings.cacheFolder));
            *names = *cached;
            return true;
        }
    }
    progress(QStringLiteral("Drawing the figures into %1 (a few minutes)")
                     .arg(settings.cacheFolder));
    // The old list must go before the generator starts. Otherwise a run that stops early would
    // leave it behind, and readList below would take it for the new one.
    QFile::remove(list);
    QProcess generator;
    // The generator's own messages go straight to this program's output, so its progress and its
    // reports of failed figures are seen while it runs.
    generator.setProcessChannelMode(QProcess::ForwardedChannels);
    generator.start(QStringLiteral("/usr/bin/python3"),
                    { settings.generator, settings.cacheFolder, QStringLiteral("--set"),
                      QStringLiteral("full") });
    // -1 waits without a time limit, as drawing takes minutes. A generator that could not be
    // started also ends up here, because waitForFinished then returns false.
    if (!generator.waitForFinished(-1) || generator.exitStatus() != QProcess::NormalExit) {
        progress(QStringLiteral("the figure generator did not finish"));
        return false;
    }
    // A figure a producer could not draw is left out and reported; the others count.
    if (generator.exitCode() != 0) {
        progress(QStringLiteral("the figure generator failed on some figures (exit code %1)")
                         .arg(generator.exitCode()));
    }
    const std::optional<QStringList> drawn = readList();
    if (!drawn) {
        return false;
    }
    *names = *drawn;
    return true;
}

// Lists the misses that measureFigure gathered, then the figures that have no result at all
// because their truth could not be read.
void printProblems(const std::vector<FigureResult> &results, const QStringList &notDrawn)
{
    print();
    print(QStringLiteral("Figures where the finder went wrong:"));
    print();
    for (const FigureResult &result : results) {
        if (!result.problems.isEmpty()) {
            print(QStringLiteral("- %1 (%2): %3")
                          .arg(result.truth.name)
                          .arg(seconds(result.findMs))
                          .arg(result.problems.join(QStringLiteral("; "))));
        }
    }
    for (const QString &line : notDrawn) {
        print(QStringLiteral("- %1").arg(line));
    }
}

} // namespace

int runFigureBenchmarks(const FigureBenchSettings &settings)
{
    QStringList names;
    // An empty list ends the run here as well, even if the generator itself succeeded.
    if (!drawFigures(settings, &names) || names.isEmpty()) {
        progress(QStringLiteral("no figures to measure"));
        return 1;
    }
    // A missing recogniser does not stop the run: the ends, kind, area and colours are still
    // measured, while the ranges count as not read.
    LabelReader reader;
    if (!reader.isAvailable()) {
        progress(QStringLiteral("the text recogniser is not available: no ranges can be read"));
    }
    std::vector<FigureResult> results;
    QStringList notDrawn;
    std::optional<Truth> timingFigure;
    for (int i = 0; i < names.size(); ++i) {
        QString problem;
        const std::optional<Truth> truth = readTruth(settings.cacheFolder, names[i], &problem);
        if (!truth) {
            // Such a figure gets no FigureResult, so it is absent from every tally and lowers no
            // percentage; only the verbose list names it.
            notDrawn << QStringLiteral("%1: %2").arg(names[i], problem);
            continue;
        }
        progress(QStringLiteral("  %1 of %2: %3").arg(i + 1).arg(names.size()).arg(names[i]));
        results.push_back(measureFigure(*truth, reader));
        // If several figures qualify, the last one is timed.
        if (truth->isTimingFigure()) {
            timingFigure = truth;
        }
    }
    progress(QStringLiteral("Timing the finder on the %1 × %2 figure")
                     .arg(TimingSize.width())
                     .arg(TimingSize.height()));
    // Without a timing figure the Timings stay at their defaults.
    const Timings timings = timingFigure ? measureTimings(*timingFigure) : Timings();

    const FigureTallies tallies = tallyFigures(results);

    printFigureAccuracyTable(tallies, results.size());
    printFinderTimingTable(timings);
    printFigureTargetTable(tallies, timings);
    if (settings.verbose) {
        printProblems(results, notDrawn);
    }
    // Missed targets show only in the tables; they do not change the exit code.
    return 0;
}
