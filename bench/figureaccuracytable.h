#ifndef BENCH_FIGUREACCURACYTABLE_H
#define BENCH_FIGUREACCURACYTABLE_H

#include <cstddef>

struct FigureTallies;

/// The table of what the finder got right, a row for each producer and format and for all PNG,
/// all JPEG and all figures, under a line naming how many figures were measured.
void printFigureAccuracyTable(const FigureTallies &tallies, std::size_t figureCount);

#endif
