// Strip search: the ends of a strip whose end colour is its frame's, told from the frame line.
#ifndef FIGURE_FRAMEDENDS_H
#define FIGURE_FRAMEDENDS_H

#include "stripstack.h"

namespace stripsearch {

class StripSides;

// The ends of a strip whose end colour is its frame's (a grey or dark map's black end inside a
// black frame): its last rows cannot be told from the frame line across the end, but the frame's
// outer edge can, and the strip ends as far inside it as the frame beside the strip is wide. The
// rows between are the frame's colour all across, the frame lines beside included. Beyond that
// edge lies the background, or an end triangle in the same colour that narrows at once. An end
// may move out (rows noise hid in the frame's colour) or in (an end right at the frame's outer
// edge took the frame line for the strip).
void reachHiddenEnds(const FigureGrid &grid, const RunTolerance &tolerance, const StripSides &sides,
                     Stack &stack);

} // namespace stripsearch

#endif
