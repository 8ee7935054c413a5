// Strip profile: the colours along a strip, and the blocks or plateaus they come in.
#ifndef FIGURE_STRIPPROFILE_H
#define FIGURE_STRIPPROFILE_H

#include "barstrip.h"

#include <QRgb>

#include <vector>

class QImage;
class PixelSource;
struct FoundBar;

/// The colours along a strip, from its top or left end: at every position the median, for each
/// channel, of the pixels across the strip (its outermost pixels left out where it is wide
/// enough, as smoothed edges blend them with the frame).
std::vector<QRgb> stripColors(const QImage &image, const BarStrip &strip);

/// The colours of a found bar from its low end (from) to its high end (to), read as
/// stripColors() reads them.
std::vector<QRgb> barColors(const PixelSource &picture, const FoundBar &bar);

/// A stretch of a strip in one colour.
struct ColorBlock
{
    int first = 0;
    int last = 0;
    QRgb color = 0;

    double middle() const { return (first + last) / 2.0; }
};

/// The blocks of a stepped strip, 2 to 64 of them: stretches of one colour (to within
/// compression noise) parted by sharp changes, at least three pixels long where the picture
/// keeps its colours exactly. Empty when the colours do not come in such blocks, come in more
/// than 64, or in blocks that cannot be told apart for sure (a pixel or two long, levels close
/// in colour, blocks of uneven length through compression noise): the strip is better taken
/// as continuous than counted wrong.
std::vector<ColorBlock> colorSteps(const std::vector<QRgb> &colors);

/// Stretches of equal colours (to within noise) along a continuous strip: a colour map of fewer
/// colours than the strip has pixels repeats each colour over a few pixels.
std::vector<ColorBlock> colorPlateaus(const std::vector<QRgb> &colors, int noise);

#endif
