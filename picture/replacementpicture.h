#ifndef PICTURE_REPLACEMENTPICTURE_H
#define PICTURE_REPLACEMENTPICTURE_H

#include "scalepicture.h"

#include <QByteArray>
#include <QString>

class QFile;

#include <cstdint>
#include <optional>

/// The most pixels a loaded picture may have. A file can claim far more; such a file is rejected
/// before anything is allocated for it.
inline constexpr std::int64_t MaximumPixels = std::int64_t(1) << 26;

/// The image readers' allocation limit in megabytes while a picture is loaded.
inline constexpr int AllocationLimitMegabytes = 512;

/// The file beside the program that replaces the built-in picture.
QString replacementFileName();

/// Loads the replacement picture from the given directory (the program's own). Returns nothing
/// when there is no such file or the name is a directory; throws Failure when the file cannot
/// be opened ("Datei ... kann nicht geöffnet werden") or is no bitmap ("Bitmap ist ungültig").
std::optional<ScalePicture> loadReplacementPicture(const QString &directory);

/// Opens path for reading if it names a regular file; a pipe or device would block or never
/// end. Throws Failure("Datei ... kann nicht geöffnet werden") otherwise.
void openRegularFile(QFile &file, const QString &path);

/// Reads a Windows bitmap file; throws Failure as loadReplacementPicture() does.
ScalePicture readBitmapFile(const QString &path);

/// Decodes the bytes of a Windows bitmap file. No bytes at all give an empty picture; anything
/// that is no bitmap, or claims more pixels than a picture may have, throws "Bitmap ist ungültig".
ScalePicture decodeBitmap(const QByteArray &bytes);

#endif
