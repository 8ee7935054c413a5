// Finding the data area: which pixels are data, and which part it no more than a seam does.
#ifndef FIGURE_AREAPIXELS_H
#define FIGURE_AREAPIXELS_H

#include "nearestcolor.h"

#include <QRgb>

#include <vector>

class QImage;

// Whether a colour is a mix of a data colour and the background, neither all one nor all the
// other, to within GridBlendTolerance in every channel.
bool isBlendOf(QRgb color, QRgb data, QRgb background);

// The colour tests of one search for the data area: a pixel near one of the bar's colours and
// unlike the figure's background is data; the seams between cells of data and, in a compressed
// picture, the blurred edges between cells part it no more than the next row does.
class AreaPixels
{
public:
    // acrossLines: whether dark lines drawn between the cells are seams as well.
    AreaPixels(const QImage &image, const std::vector<QRgb> &barColors, bool compressed,
               bool acrossLines);

    QRgb background() const { return m_background; }
    // Whether a colour may be data.
    bool isData(QRgb color);
    // Whether a pixel is the background's colour or may be data, asked afresh.
    bool isBackgroundOrData(QRgb pixel);
    // A pixel of a seam: the data beside it blended with the background, or a dark line drawn
    // between the cells (a heat map with black lines around its cells) smoothed into data
    // clearly brighter than it. A frame line beside data as dark parts them.
    bool isSeam(QRgb color, QRgb data) const;
    // A seam's data on the far side is as bright above a dark line.
    bool seamReaches(QRgb color, QRgb data) const;
    // A pixel of the edge between two cells of data in a compressed picture: between their
    // colours in every channel (compression blurs colour and brightness apart). In a clean
    // picture such a pixel may as well smooth the data into a margin in a colour of the map.
    bool isCellEdge(QRgb color, QRgb one, QRgb other) const;

private:
    bool isLine(QRgb color, QRgb data) const;

    NearestColor m_nearest;
    QRgb m_background;
    bool m_compressed;
    bool m_acrossLines;
    // Whether a colour may be data, by colour: a slot per hash of the colour, 0 for a slot not
    // yet asked, else the colour with its answer in the alpha byte.
    std::vector<QRgb> m_answers;
};

#endif
