#ifndef BENCH_FIGURETIMINGTABLE_H
#define BENCH_FIGURETIMINGTABLE_H

#include <QString>

#include <optional>

struct Truth;

// The finder's timings on the timing figure; one that is missing was not measured.
struct Timings
{
    std::optional<double> findMs;
    std::optional<double> readerMs;
    std::optional<double> areaMs;
    bool foundOnFigure = false;
    QString note;
};

/// Times the text recogniser's set-up and findBars() on the truth's figure, and the values over a
/// 1000 x 1000 block of its data area; medians of TimingRuns runs.
Timings measureTimings(const Truth &truth);

/// The table of the finder's timings, "not measured" where a timing is missing.
void printFinderTimingTable(const Timings &timings);

#endif
