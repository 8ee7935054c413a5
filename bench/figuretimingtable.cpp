/*
 * Times the colour-bar finder and the value map on one figure and prints the medians as a
 * two-column table. measureTimings() loads the picture, times the finder runs and then reads
 * values through the bar they gave. A picture that cannot be read ends the work early and leaves
 * the durations empty. printFinderTimingTable() shows an empty duration as "not measured", so the
 * table keeps its rows whatever went wrong.
 */
#include "figuretimingtable.h"

#include "barfinder.h"
#include "benchcommon.h"
#include "figurevaluemap.h"
#include "figuretruth.h"
#include "labelreader.h"
#include "pictureerror.h"
#include "pictureloader.h"
#include "scalepicture.h"

#include <QElapsedTimer>

#include <cstdint>
#include <vector>

Timings measureTimings(const Truth &truth)
{
    Timings timings;
    ScalePicture picture;
    try {
        picture = readPictureFile(truth.picturePath);
    } catch (const PictureError &error) {
        timings.note = error.commandLineMessage();
        return timings;
    }
    std::vector<double> finds;
    std::vector<double> readers;
    std::optional<FoundBar> found;
    for (int run = 0; run < TimingRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        LabelReader reader;
        // The timer runs on past this reading, so the reader's set-up is a part of the findBars()
        // time taken below and must not be added to it.
        readers.push_back(double(timer.nsecsElapsed()) / 1e6);
        const std::vector<FoundBar> bars = findBars(picture, &reader);
        finds.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!bars.empty()) {
            found = bars.front();
        }
    }
    timings.findMs = median(finds);
    timings.readerMs = median(readers);
    // A bar found without a range cannot give values, and the map below dereferences the range, so
    // such a bar counts as not found and the true one is used.
    timings.foundOnFigure = found && found->range;
    // The values over a 1000 x 1000 block of the data area, through the bar found or, failing
    // that, the true one.
    const FoundBar bar = timings.foundOnFigure ? *found : barOf(truth);
    // The block is not clipped, so it stays inside the data area only if that is at least AreaSide
    // wide and high.
    const QRect block(truth.area.topLeft(), QSize(AreaSide, AreaSide));
    std::vector<double> areas;
    std::int64_t withValue = 0;
    for (int run = 0; run < TimingRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        FigureValueMap map(picture, bar, *bar.range, ValueTolerance);
        // Reset for each run, so that the note gives the pixels of one pass and not the sum over
        // the runs.
        withValue = 0;
        for (int y = block.top(); y <= block.bottom(); ++y) {
            for (int x = block.left(); x <= block.right(); ++x) {
                withValue += map.valueOf(picture.pixel(x, y)).has_value();
            }
        }
        // The time covers building the map as well as the look-ups.
        areas.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    timings.areaMs = median(areas);
    timings.note =
            QStringLiteral("%1 of %2 pixels with a value, through the %3 bar")
                    .arg(grouped(withValue))
                    .arg(grouped(qint64(AreaSide) * AreaSide))
                    .arg(timings.foundOnFigure ? QStringLiteral("found") : QStringLiteral("true"));
    return timings;
}

void printFinderTimingTable(const Timings &timings)
{
    print(row({ QStringLiteral("Finder timing"), QStringLiteral("Result") }));
    print(rule(2));
    const QString notMeasured = QStringLiteral("not measured");
    print(row({ QStringLiteral("Text recogniser set up and findBars on the %1 × %2 figure "
                               "(median of %3)")
                        .arg(TimingSize.width())
                        .arg(TimingSize.height())
                        .arg(TimingRuns),
                timings.findMs ? seconds(*timings.findMs) : notMeasured }));
    print(row({ QStringLiteral("of which setting up the text recogniser"),
                timings.readerMs ? seconds(*timings.readerMs) : notMeasured }));
    print(row({ QStringLiteral("FigureValueMap built and 1000 × 1000 area turned into values "
                               "(median of %1)")
                        .arg(TimingRuns),
                timings.areaMs
                        ? QStringLiteral("%1 (%2)").arg(seconds(*timings.areaMs), timings.note)
                        : notMeasured }));
    print();
}
