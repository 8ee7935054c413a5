#ifndef PICTURE_REPLACEMENTPICTURE_H
#define PICTURE_REPLACEMENTPICTURE_H

#include "scalepicture.h"

#include <QByteArray>
#include <QString>

#include <optional>

/// The file that replaces the built-in picture, beside the program or in the user's folder.
QString replacementFileName();

/// The user's own folder for the program's data: $XDG_DATA_HOME/velmora, or
/// ~/.local/share/velmora when XDG_DATA_HOME is unset or not an absolute path.
QString userPictureDirectory();

/// Loads the replacement picture from the given directory. Returns nothing when there is no such
/// file or the name is a directory; throws PictureError when the file cannot be opened
/// ("Datei ... kann nicht geöffnet werden") or is no bitmap ("Bitmap ist ungültig").
std::optional<ScalePicture> loadReplacementPicture(const QString &directory);

/// The replacement picture beside the program, or else the one in the user's folder; the file
/// beside the program wins even when it cannot be read.
std::optional<ScalePicture> loadReplacementPicture(const QString &programDirectory,
                                                   const QString &userDirectory);

/// Reads a Windows bitmap file; throws PictureError as loadReplacementPicture() does.
ScalePicture readBitmapFile(const QString &path);

/// Decodes the bytes of a Windows bitmap file. No bytes at all give an empty picture; anything
/// that is no bitmap, or claims more pixels than a picture may have, throws "Bitmap ist ungültig".
ScalePicture decodeBitmap(const QByteArray &bytes);

#endif
