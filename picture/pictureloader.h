#ifndef PICTURE_PICTURELOADER_H
#define PICTURE_PICTURELOADER_H

#include "bitmapfile.h"
#include "scalepicture.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// The one loader of pictures: the window's command-line file, a dropped file, the replacement
// pictures and velmora-sample all come through here, so they agree on what a picture is. Every
// failure is a PictureError naming the kind, the path and the cause.

/// Which contents count as a picture.
enum class PictureFormats {
    Any, ///< every format Qt reads, recognised by content; a bitmap is checked as below
    BitmapOnly, ///< Windows bitmaps only, and no bytes at all give an empty picture
};

/// A file larger than this cannot hold a picture within the pixel limit in any usual format.
inline constexpr qint64 MaximumPictureBytes = MaximumPixels * 4 + 64 * 1024;

/// Decodes a picture from its bytes. A picture whose data ends early, or that cannot be decoded
/// whole, is refused; so is one of more than MaximumPixels pixels.
ScalePicture decodePicture(const QByteArray &bytes, PictureFormats formats = PictureFormats::Any);

/// Reads and decodes the file at path if it is a regular file; a pipe or device would block or
/// never end.
ScalePicture readPictureFile(const QString &path, PictureFormats formats = PictureFormats::Any);

/// Reads a picture from an open device such as standard input, at most MaximumPictureBytes of
/// it; name stands for the device in messages.
ScalePicture readPictureDevice(QIODevice &device, const QString &name);

#endif
