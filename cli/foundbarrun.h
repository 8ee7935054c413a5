#ifndef CLI_FOUNDBARRUN_H
#define CLI_FOUNDBARRUN_H

#include "foundbar.h"
#include "valuerun.h"

#include <memory>
#include <vector>

class PixelSource;
class ScalePicture;
struct Invocation;

/// The colour bars of the picture, best first, their tick labels read.
std::vector<FoundBar> findPictureBars(const ScalePicture &picture);

/// Turns an automatic colour run ("auto [N]") into the run along the best bar found: from its
/// low end to its high end, a stepped bar in the middle of each block, a continuous one at both
/// ends and between; N, unless given, the blocks of a stepped bar or 256; the bar's range for
/// the formats with values unless --range gave one. Throws Failure when the picture has no bar.
/// Returns the pixels to read: the picture, with a continuous bar painted as a staircase of
/// flat steps seen as the colour map it stands for (see StairedBar).
std::unique_ptr<PixelSource> runAlongFoundBar(const ScalePicture &picture, Invocation &invocation);

/// The range and scale the values of --bar auto are read with from bar: those the invocation
/// gives, the bar's own otherwise. Throws Failure, saying what to give, when there is no range,
/// a logarithmic one has an end not above 0, or its values would overflow.
BarRange foundBarRange(const FoundBar &bar, const Invocation &invocation);

/// The values of --bar auto: through the best bar found, with its range, scale and area where
/// the invocation gives none. Throws Failure, saying what to give, when the picture has no bar
/// or the bar has no range or area and none is given.
ValueReading readFoundBarValues(const ScalePicture &picture, const Invocation &invocation);

/// The number of colours auto reads of a continuous bar unless told.
inline constexpr int ContinuousBarColors = 256;

#endif
