// Showing what was read: the colour bars found, drawn over their figure for a person to check.
#ifndef FIGURE_BAROVERLAY_H
#define FIGURE_BAROVERLAY_H

#include "foundbar.h"

#include <QImage>
#include <QRgb>

#include <vector>

/// The outline of a colour bar, its ends and its tick labels (magenta).
inline constexpr QRgb BarOutlineColor = 0xFFFF00FF;
/// The outline of a data area (cyan).
inline constexpr QRgb AreaOutlineColor = 0xFF00FFFF;

/// The figure with what was read drawn over it, for a person to check at a glance: each bar
/// outlined, its from and to ends marked and named, each tick label outlined with the value it
/// was read as beside it (struck through when left out of the fit), each data area outlined,
/// and below the figure a caption line per bar with its range or why it has none ("no colour
/// bar found" without bars). Outlines lie in rings of 2 pixels just outside the pixels they
/// outline (with a black ring of 1 pixel beyond), so those pixels stay as drawn. The figure
/// keeps its place at the top left; the picture grows to the right and down where the notes
/// and the caption need room. Needs a QGuiApplication for its fonts.
QImage drawBarOverlay(const QImage &figure, const std::vector<FoundBar> &bars);

#endif
