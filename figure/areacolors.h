// Finding the data area: the colour tolerances its steps share (background, frame lines).
#ifndef FIGURE_AREACOLORS_H
#define FIGURE_AREACOLORS_H

#include <QRgb>

#include <algorithm>

// The background and the bar's colours are compared in cells of this many levels a channel.
constexpr int BackgroundTolerance = 6;
// A frame line is dark (its brightest channel at most this); its smoothed edges need not be.
constexpr int MaximumFrameBrightness = 96;
// ... and without hue: its channels differ by at most this (black or grey, with the colour a
// compressed picture bleeds into it beside blue data; the dark ends of the perceptual maps have
// more).
constexpr int MaximumFrameHue = 26;

// How far a colour is from a grey: its channels' largest difference.
inline int hueOf(QRgb color)
{
    return std::max({ qRed(color), qGreen(color), qBlue(color) })
           - std::min({ qRed(color), qGreen(color), qBlue(color) });
}

#endif
