// Strips that run on: a band of a plot's data between lines drawn over it, not a bar.
#ifndef FIGURE_RUNONENDS_H
#define FIGURE_RUNONENDS_H

#include "barstrip.h"

#include <QRgb>

#include <vector>

class QImage;

// Whether the strip's colours (as stripColors() reads them) run on past both its ends, with no
// line across it just beyond them: a bar's end meets its frame, the background or an end
// triangle that narrows to a point.
bool runsOnPastBothEnds(const QImage &image, const BarStrip &strip,
                        const std::vector<QRgb> &colors);

#endif
