#ifndef BENCH_FIGURETARGETTABLE_H
#define BENCH_FIGURETARGETTABLE_H

struct FigureTallies;
struct Timings;

/// The table of the finder's targets over all figures, each with what was measured and whether
/// it was met.
void printFigureTargetTable(const FigureTallies &tallies, const Timings &timings);

#endif
