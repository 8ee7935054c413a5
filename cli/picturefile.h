#ifndef CLI_PICTUREFILE_H
#define CLI_PICTUREFILE_H

#include "scalepicture.h"

#include <QString>

/// Writes the picture as a 24-bit Windows bitmap, the form the window takes as its replacement
/// picture; an existing file is only replaced once the new one is complete. Throws Failure.
void writeBitmapFile(const ScalePicture &picture, const QString &path);

#endif
