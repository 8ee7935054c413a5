// Strip search: the end rows of a strip that are not the strip, taken off.
#ifndef FIGURE_STRIPENDTRIM_H
#define FIGURE_STRIPENDTRIM_H

#include "stripstack.h"

namespace stripsearch {

// The end rows of a stack that narrow on both sides (by more than noise moves an edge) belong
// to an end triangle, not the strip.
void trimTriangles(const FigureGrid &grid, const RunTolerance &tolerance, Stack &stack);

// The end rows of a stack that do not stand out from their sides.
void trimBackground(const FigureGrid &grid, const RunTolerance &tolerance, Stack &stack);

// The end rows of a stack cut off from the rest by rows that do not stand out from the pixels
// right beside them: the outer edge of a frame line across the strip's end, as wide as the
// strip, is no part of it.
void trimDetachedEnds(const FigureGrid &grid, const RunTolerance &tolerance, Stack &stack);

// The end rows that blend the strip with its frame (a smoothed edge, or the frame line itself
// where it runs as wide as the strip): an end row much farther from its inner neighbour than
// neighbouring rows usually are from each other.
void trimBlendedEnds(const FigureGrid &grid, const RunTolerance &tolerance, Stack &stack);

} // namespace stripsearch

#endif
