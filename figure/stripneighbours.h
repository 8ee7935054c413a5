// Strip search: strips beside each other, joined across a fade or left out as rows of a grid.
#ifndef FIGURE_STRIPNEIGHBOURS_H
#define FIGURE_STRIPNEIGHBOURS_H

#include "stripfinder.h"

#include <vector>

class QImage;

namespace stripsearch {

// Strips in line, one after the other along a bar, parted only where its colours fade into the
// background's, joined until no more are: one strip from the first's start to the second's end,
// with both scores, lossless where both are.
void joinAcrossFades(const QImage &image, std::vector<StripCandidate> &strips);

// The strips, in order, that are no neighbouring rows (columns) of a grid of cells.
std::vector<StripCandidate> withoutGridRows(std::vector<StripCandidate> strips);

} // namespace stripsearch

#endif
