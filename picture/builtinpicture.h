#ifndef PICTURE_BUILTINPICTURE_H
#define PICTURE_BUILTINPICTURE_H

class QImage;

/// Draws the built-in picture: 991 x 289 pixels with four vertical colour scales (18, 72, 25
/// and 100 colours), a colour wheel and, outside the visible part, a gradient field.
QImage drawBuiltInPicture();

/// The built-in picture as drawn at build time, read in place from the program's own data (no
/// copy is made until something writes to it); drawn now if that data is missing.
QImage builtInPicture();

/// What the picture control shows of the built-in picture (see seeThroughImage()), made at build
/// time as well.
QImage builtInSeeThroughImage();

#endif
