#ifndef PICTURE_ANYMAPFILE_H
#define PICTURE_ANYMAPFILE_H

#include <QByteArray>
#include <QImage>

/// Whether the bytes begin like a portable greymap or pixmap, plain or raw ("P2", "P3", "P5",
/// "P6").
bool looksLikeAnymap(const QByteArray &bytes);

/// Decodes a portable greymap or pixmap. Samples of every maximum value, 16-bit ones included,
/// become 8 bits by rounding to the nearest level, as for every other format. Throws PictureError
/// (invalid picture, without a path) for missing or malformed data and for more than
/// MaximumPixels pixels, std::bad_alloc when there is no memory for the pixels.
QImage decodeAnymapImage(const QByteArray &bytes);

#endif
