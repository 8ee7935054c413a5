#ifndef BENCH_FIGUREBENCH_H
#define BENCH_FIGUREBENCH_H

#include <QString>

/// Where the figures come from and how much is told about them.
struct FigureBenchSettings
{
    /// The program that draws the figures and their truth (tools/figures/draw-figures.py).
    QString generator;
    /// The folder the figures are drawn into once and kept in; drawn again when the generator
    /// is newer than them.
    QString cacheFolder;
    /// Take the figures in cacheFolder as they are, however old (a set drawn elsewhere).
    bool keepFigures = false;
    /// Also a line for every figure where the finder went wrong, and what was wrong.
    bool verbose = false;
};

/// Finds the colour bars of heat maps drawn by matplotlib, gnuplot and GMT and checks them
/// against the truth written beside each figure: the ends, the range, the kind, the area, the
/// values through the bar and the colours read along it; times the finder on a 2000 x 1500
/// figure and the values over a 1000 x 1000 area. Prints Markdown tables; returns the exit code
/// (1 when no figure could be drawn).
int runFigureBenchmarks(const FigureBenchSettings &settings);

#endif
