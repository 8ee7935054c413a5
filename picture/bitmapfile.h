#ifndef PICTURE_BITMAPFILE_H
#define PICTURE_BITMAPFILE_H

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstdint>

/// The most pixels a loaded picture may have. A file can claim far more; such a file is rejected
/// before anything is allocated for it. The fuzzers' build sets a far smaller limit, so that
/// their time goes into the parsers rather than into filling large pictures.
#ifdef VELMORA_MAXIMUM_PIXELS
inline constexpr std::int64_t MaximumPixels = VELMORA_MAXIMUM_PIXELS;
#else
inline constexpr std::int64_t MaximumPixels = std::int64_t(1) << 26;
#endif

/// The image readers' allocation limit in megabytes while a picture is loaded: room for the
/// largest picture at 64 bits per pixel, 512 for the real limit.
inline constexpr int AllocationLimitMegabytes = int(std::max<std::int64_t>(1, MaximumPixels >> 17));

/// Whether the bytes begin like a Windows bitmap file ("BM").
bool looksLikeBitmap(const QByteArray &bytes);

/// Decodes a Windows bitmap file after checking that its header, palette and pixel data agree,
/// so that no pixel is left undefined. Run-length bitmaps are decoded here: pixels beyond a row's
/// width are ignored and pixels the stream skips take palette entry 0. Throws PictureError
/// (invalid picture, without a path) for anything else.
QImage decodeBitmapImage(const QByteArray &bytes);

#endif
