#ifndef BENCH_VALUEBENCH_H
#define BENCH_VALUEBENCH_H

#include "corebench.h"

#include <QList>
#include <QString>

#include <optional>

/// What the value reading measured: the rows of its table and the slowest command-line run of a
/// 1000 x 1000 area against a 1000-point bar, in milliseconds (absent when it failed or was
/// not run).
struct ValueFigures
{
    QList<CoreFigure> rows;
    std::optional<double> slowestAreaMs;
    std::optional<double> largestPeakMib;
};

/// Turning a 1000 x 1000 area into values through a 1000-point colour bar: the core in this
/// process, and velmora-sample (when samplerProgram exists) writing the CSV into a file, for a
/// heat map of the bar's own colours and for a picture whose every pixel has its own colour.
/// Then velmora-sample finding the bar and the area of a 3600 x 2400 figure by itself (--bar
/// auto), reading the area as it is and through medians of radius 1, 10 and 50.
ValueFigures runValueBenchmarks(const QString &samplerProgram);

#endif
