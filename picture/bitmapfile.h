#ifndef PICTURE_BITMAPFILE_H
#define PICTURE_BITMAPFILE_H

#include <QByteArray>
#include <QImage>

#include <cstdint>

/// The most pixels a loaded picture may have. A file can claim far more; such a file is rejected
/// before anything is allocated for it.
inline constexpr std::int64_t MaximumPixels = std::int64_t(1) << 26;

/// The image readers' allocation limit in megabytes while a picture is loaded.
inline constexpr int AllocationLimitMegabytes = 512;

/// Whether the bytes begin like a Windows bitmap file ("BM").
bool looksLikeBitmap(const QByteArray &bytes);

/// Decodes a Windows bitmap file after checking that its header, palette and pixel data agree,
/// so that no pixel is left undefined. Run-length bitmaps are decoded here: pixels beyond a row's
/// width are ignored and pixels the stream skips take palette entry 0. Throws PictureError
/// (invalid picture, without a path) for anything else.
QImage decodeBitmapImage(const QByteArray &bytes);

#endif
