// Strip search: the strips of a picture that look like colour bars, best first.
#ifndef FIGURE_STRIPFINDER_H
#define FIGURE_STRIPFINDER_H

#include "barstrip.h"

#include <vector>

class QImage;
class SearchStop;

/// A strip of a figure that looks like a colour bar, and how much.
struct StripCandidate
{
    BarStrip strip;
    /// Larger for longer, more colourful strips with calm sides.
    double score = 0;
    /// Whether its rows are each one colour to the level, as a picture stored without loss
    /// has them (never in a picture stored with loss).
    bool lossless = true;
};

/// The strips of a picture whose every row (of a vertical strip) or column (of a horizontal
/// one) is one colour across, whose colour changes along the strip, and whose sides are calm
/// (a frame or the background, not more of a picture): the shapes colour bars have. The best
/// first; strips that overlap a better one are left out. A picture stored with loss (lossy)
/// has its strips' ends placed as compression leaves them, blurred over a few pixels. Once stop
/// is set, the search ends with the strips found so far.
std::vector<StripCandidate> findStrips(const QImage &image, bool lossy = false,
                                       const SearchStop *stop = nullptr);

#endif
