// Strip search: pictures stored with loss, told apart, and their strips' ends settled.
#ifndef FIGURE_LOSSYENDS_H
#define FIGURE_LOSSYENDS_H

#include "stripstack.h"

namespace stripsearch {

// An end is settled from the strip's colour this many rows in, at most SettleReach rows from
// where it was found, where the colour beyond differs by at least SettleContrast.
constexpr int SettleInside = 4;
constexpr int SettleReach = 8;
constexpr int SettleContrast = 48;

// Whether a strip was stored without loss: most of its rows are one colour across, to the level,
// where compression leaves noise in every row.
bool drawnExactly(const FigureGrid &grid, const Stack &stack);

// Each end of a strip stored with loss (compression noise in every row) put where the strip's
// colour gives way to what lies beyond it (frame line or background): the last row nearer to
// the strip's colour a few rows in than to the colour beyond. Blurring and compression spread
// that edge over a few rows, and the earlier steps stop short of it or run a row into it; the
// half-way point is where it was drawn. The rows of a new end are nearer to the strip's colour
// right out to its edges, which an end triangle's narrowing rows are not.
void settleEnds(const FigureGrid &grid, Stack &stack);

} // namespace stripsearch

#endif
