#ifndef SAMPLING_SWATCHPAINTER_H
#define SAMPLING_SWATCHPAINTER_H

#include "colorvalue.h"

class QColor;
class QPainter;
class QRect;

/// The colour a swatch is filled with: the value's own colour, or black for a negative
/// value, which stands for no pixel and is no colour of its own.
QColor swatchColor(ColorValue value);

/// Paints one swatch into the item rectangle: filled with the value's colour, outlined in
/// white from the item's top-left corner to one pixel beyond its right and bottom edges, and
/// the decimal text at the top left in textColor on the swatch colour.
void paintSwatch(QPainter &painter, const QRect &itemRect, ColorValue value,
                 const QColor &textColor);

#endif
