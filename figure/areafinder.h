// Finding the data area: the area drawn in a colour bar's colours, beside or around the bar.
#ifndef FIGURE_AREAFINDER_H
#define FIGURE_AREAFINDER_H

#include "barstrip.h"

#include <QRect>
#include <QRgb>

#include <optional>
#include <vector>

class QImage;

/// The data area drawn in a colour bar's colours: of the panels of pixels near one of barColors
/// (the figure's background colour and the bar itself left out), the one beside the bar, level
/// with it and the nearest, cut down to the rectangle where such pixels are the rule, and its
/// frame lines left out. Nothing when no panel of a useful size lies level with the bar: a
/// panel elsewhere in the same colours is another bar's. In a compressed picture, the blurred edges
/// between cells of different colours part the data no more than the cells' seams do.
std::optional<QRect> findArea(const QImage &image, const BarStrip &strip,
                              const std::vector<QRgb> &barColors, bool compressed = false);

#endif
