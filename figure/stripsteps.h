// Strip profile: the blocks of a stepped strip, read from colours stored without loss or through
// compression noise.
#ifndef FIGURE_STRIPSTEPS_H
#define FIGURE_STRIPSTEPS_H

#include "stripprofile.h"

#include <QRgb>

#include <vector>

/// The blocks of a strip stored without loss: runs of one colour (dithering aside), each level
/// clearly apart from the next, nothing but a blended edge between them, and short blocks only
/// as a row of equal ones. Empty where the colours are not such blocks (a continuous map, a
/// staircase of levels a step or two apart, compression noise, lines drawn between the blocks).
std::vector<ColorBlock> exactSteps(const std::vector<QRgb> &colors);

/// The blocks of a strip read through compression noise: stretches of one colour to within the
/// noise, each at least a few pixels long, parted by sharp changes, all about one length. Empty
/// where the colours do not come in such blocks.
std::vector<ColorBlock> stepsThroughNoise(const std::vector<QRgb> &colors);

#endif
