// Strip search: a strip's ends taken on over the rows noise kept out of it.
#ifndef FIGURE_STRIPEXTENSION_H
#define FIGURE_STRIPEXTENSION_H

#include "stripstack.h"

namespace stripsearch {

class StripSides;

// The rows at a stack's ends that noise kept out of it: the strip goes on while a row is one
// colour across, edges included, and that colour follows on from the row before. A frame line
// or the picture's background ends it; a frame in the strip's own colour (a dark map's black
// end) may add its pixel or two. A strip drawn exactly (without loss) is followed to the level.
void extendEnds(const FigureGrid &grid, const RunTolerance &tolerance, const StripSides &sides,
                bool exact, Stack &stack);

} // namespace stripsearch

#endif
