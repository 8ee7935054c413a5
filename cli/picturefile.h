#ifndef CLI_PICTUREFILE_H
#define CLI_PICTUREFILE_H

#include "scalepicture.h"

#include <QByteArray>
#include <QImage>
#include <QString>

/// Writes the picture as a 24-bit Windows bitmap, the form the window takes as its replacement
/// picture; an existing regular file is only replaced once the new one is complete, anything
/// else that exists (a device, a pipe, a folder) is refused. Where no file can be made beside an
/// existing one (a folder without write permission), that file is written over in place.
/// "-" writes to standard output. Throws Failure naming the cause.
void writeBitmapFile(const ScalePicture &picture, const QString &path);

/// Writes the image in the image writer's format (such as "png") to path, safely as
/// writeBitmapFile() does. Throws Failure naming the cause.
void writeImageFile(const QImage &image, const QByteArray &format, const QString &path);

#endif
