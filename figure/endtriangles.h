// Strip search: in a picture stored with loss, a strip's ends met where end triangles begin.
#ifndef FIGURE_ENDTRIANGLES_H
#define FIGURE_ENDTRIANGLES_H

#include "stripstack.h"

namespace stripsearch {

// The ends of a strip stored with loss put where an end triangle's outline turns in, where it
// has one.
void meetTriangles(const FigureGrid &grid, Stack &stack);

} // namespace stripsearch

#endif
