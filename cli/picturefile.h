#ifndef CLI_PICTUREFILE_H
#define CLI_PICTUREFILE_H

#include "scalepicture.h"

#include <QString>

/// Reads a picture in any format Qt's image readers know, recognised by its content rather than
/// its name, and keeps it at 24 bits. Throws Failure naming the file and what is wrong with it.
ScalePicture readPictureFile(const QString &path);

/// Writes the picture as a 24-bit Windows bitmap, the form the window takes as its replacement
/// picture; an existing regular file is only replaced once the new one is complete, anything
/// else that exists (a device, a pipe, a folder) is refused. "-" writes to standard output.
/// Throws Failure naming the cause.
void writeBitmapFile(const ScalePicture &picture, const QString &path);

#endif
