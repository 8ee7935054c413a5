// Finding the data area: the panel of data a bar belongs to, level with it and the nearest.
#ifndef FIGURE_BARPANEL_H
#define FIGURE_BARPANEL_H

#include "barstrip.h"

#include <QRect>

#include <optional>

struct DataPanels;

// Whether an area lies level with a bar (beside a vertical bar, above or below a horizontal
// one, or around it) along at least half the shorter of their lengths.
bool isLevelWith(const BarStrip &strip, const QRect &area);

// The pixels between a bar's strip and an area, 0 where they meet or overlap.
double distanceBetween(const BarStrip &strip, const QRect &area);

// What lies between a bar's strip and an area level with it: the rectangle across from the one
// to the other, as long as they are level; not valid where they meet or overlap.
QRect spaceBetween(const BarStrip &strip, const QRect &area);

// The panel a bar belongs to: of the panels level with it, the nearest (the larger of two as
// near), leaving out those too small beside the largest to be a plot and those around a larger
// one (its margin). Nothing when no panel is level with it: the largest elsewhere is another
// bar's.
std::optional<int> barPanel(const DataPanels &panels, const BarStrip &strip);

#endif
