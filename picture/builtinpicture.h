#ifndef PICTURE_BUILTINPICTURE_H
#define PICTURE_BUILTINPICTURE_H

class QImage;

/// Draws the built-in picture: 991 x 289 pixels with four vertical colour scales (18, 72, 25
/// and 100 colours), a colour wheel and, outside the visible part, a gradient field.
QImage drawBuiltInPicture();

#endif
