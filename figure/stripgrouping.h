// Strip search: grouping the runs of every row into strips, and rejoining those noise parted.
#ifndef FIGURE_STRIPGROUPING_H
#define FIGURE_STRIPGROUPING_H

#include "stripstack.h"

#include <vector>

class SearchStop;

namespace stripsearch {

// The strips of a grid's rows: runs that end where each other do, row after row, long enough
// to be a colour bar, split where too many rows in a row do not belong. None once stop is set.
std::vector<Stack> stacksOf(const FigureGrid &grid, const RunTolerance &tolerance,
                            const SearchStop *stop = nullptr);

// Stacks of one strip that noise has parted: in a compressed picture the rows where a stepped
// bar changes colour are smeared over more rows than a tick mark, and no run there ends where
// the strip does. Stacks in line with each other whose rows between all stand out from the
// strip's sides, as the strip's rows do and a band of background between two bars does not,
// are one.
void bridgeStacks(const FigureGrid &grid, const RunTolerance &tolerance,
                  std::vector<Stack> &stacks);

} // namespace stripsearch

#endif
