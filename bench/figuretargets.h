#ifndef BENCH_FIGURETARGETS_H
#define BENCH_FIGURETARGETS_H

#include <QSize>

#include <cstddef>

// The targets the finder is held to.
constexpr double EndsTolerancePx = 2;
constexpr double RangeTolerance = 0.005; // of the range, in log10 for a logarithmic bar
constexpr double FoundTargetPercent = 95;
constexpr double RangeTargetPercent = 90;
constexpr double MedianTargetPercent = 0.5;
constexpr double PngPercentileTarget = 2;
constexpr double JpegPercentileTarget = 4;
constexpr double BlockTargetPercent = 98;
constexpr double NoValueTargetPercent = 1;
constexpr int ColourTolerance = 6;
constexpr double FindTargetMs = 500;
constexpr double AreaTargetMs = 1000;
// The command line's tolerance unless --tolerance says otherwise.
constexpr int ValueTolerance = 30;
constexpr int TimingRuns = 5;
constexpr int AreaSide = 1000;
// Errors kept per figure for the medians and percentiles of a group, so that a large figure
// does not outweigh the others by its size alone.
constexpr std::size_t ErrorsPerFigure = 20000;
const QSize TimingSize(2000, 1500);

#endif
