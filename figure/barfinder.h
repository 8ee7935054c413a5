// The finder's entry: the colour bars of a figure, read step by step (see barfinder.cpp).
#ifndef FIGURE_BARFINDER_H
#define FIGURE_BARFINDER_H

#include "foundbar.h"

#include <vector>

class LabelReader;
class ScalePicture;
class SearchStop;

/// The colour bars of a figure, the most likely first: strips whose colour changes along one
/// side and stays the same across the other. With a reader, each bar's tick labels are read
/// and its range fitted, and those of its data area's axes; without one, no bar or axis has
/// labels or a range. A data area drawn as a grid of cells has them found. Every picture gives an
/// answer, an empty one for a picture without a bar. A search told to stop (stop, set from another
/// thread) ends early and finds nothing.
std::vector<FoundBar> findBars(const ScalePicture &picture, LabelReader *reader,
                               const SearchStop *stop = nullptr);

#endif
