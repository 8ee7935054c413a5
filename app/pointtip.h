#ifndef APP_POINTTIP_H
#define APP_POINTTIP_H

#include "foundbar.h"

#include <QString>

#include <vector>

class PictureView;
class PixelSource;
class QHelpEvent;
class QPoint;

/// What the picture control's tooltip says of a picture point: the point and its colour as the
/// lists write it ("x 511, y 60: 2221816 / #21E6F8") and, over a bar whose labels gave it a
/// range, the value there on a second line ("Wert 4,27"). Empty for a point outside the picture.
QString pointTipText(const PixelSource &picture, const QPoint &point,
                     const std::vector<FoundBar> &bars);

/// Answers the picture control's tooltip event with pointTipText() for the point under the
/// pointer, or hides the tooltip where there is none.
void showPointTip(QHelpEvent *event, PictureView *image, const PixelSource &picture,
                  const std::vector<FoundBar> &bars);

/// A value as the window writes it: German decimal comma, no thousands separators, as many
/// decimals as tell apart values resolution apart (scientific for very large or small values).
QString windowValueText(double value, double resolution);

#endif
