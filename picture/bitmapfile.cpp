#include "bitmapfile.h"

#include "pictureerror.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

constexpr int FileHeaderSize = 14;
constexpr int CoreHeaderSize = 12;

constexpr quint32 CompressionRle8 = 1;
constexpr quint32 CompressionRle4 = 2;
constexpr quint32 CompressionBitfields = 3;

[[noreturn]] void throwInvalid(const char *cause)
{
    throw PictureError(PictureError::Kind::InvalidPicture, QString(), QString::fromLatin1(cause));
}

template <typename T> T readLittleEndian(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

// What the header claims, after the checks that make the claims safe to act on.
struct BitmapHeader
{
    quint32 infoSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool topDown = false;
    int bits = 0;
    quint32 compression = 0;
    std::int64_t paletteStart = 0;
    std::int64_t paletteColours = 0;
    std::int64_t pixelOffset = 0;
};

// The signature and the dimensions the header claims. A header can claim up to 2^62 pixels: Qt's
// allocation limit would stop the decoder as well, but checking the claim first means such a
// file never reaches it.
BitmapHeader readHeader(const QByteArray &bytes)
{
    if (bytes.size() < FileHeaderSize + 4 || !looksLikeBitmap(bytes)) {
        throwInvalid("no bitmap header");
    }
    BitmapHeader header;
    header.infoSize = readLittleEndian<quint32>(bytes, FileHeaderSize);
    if (header.infoSize < CoreHeaderSize
        || bytes.size() < FileHeaderSize + qint64(header.infoSize)) {
        throwInvalid("bitmap header cut short");
    }
    const bool core = header.infoSize == CoreHeaderSize;
    if (core) {
        header.width = readLittleEndian<quint16>(bytes, FileHeaderSize + 4);
        header.height = readLittleEndian<quint16>(bytes, FileHeaderSize + 6);
    } else {
        if (header.infoSize < 16) {
            throwInvalid("bitmap header cut short");
        }
        header.width = readLittleEndian<qint32>(bytes, FileHeaderSize + 4);
        const std::int64_t height = readLittleEndian<qint32>(bytes, FileHeaderSize + 8);
        header.topDown = height < 0;
        header.height = std::abs(height);
    }
    if (header.width <= 0 || header.height <= 0) {
        throwInvalid("bitmap without pixels");
    }
    if (header.width * header.height > MaximumPixels) {
        throwInvalid("more pixels than a picture may have");
    }
    if (bytes.size() < FileHeaderSize + (core ? 12 : 16)) {
        throwInvalid("bitmap header cut short");
    }
    header.bits = readLittleEndian<quint16>(bytes, FileHeaderSize + (core ? 10 : 14));
    header.compression =
            header.infoSize >= 20 ? readLittleEndian<quint32>(bytes, FileHeaderSize + 16) : 0;
    header.paletteStart = FileHeaderSize + std::int64_t(header.infoSize);
    if (header.infoSize == 40 && header.compression == CompressionBitfields) {
        // The three colour masks follow the short Windows header.
        header.paletteStart += 12;
    }
    if (header.bits <= 8) {
        const quint32 used =
                header.infoSize >= 36 ? readLittleEndian<quint32>(bytes, FileHeaderSize + 32) : 0;
        header.paletteColours = used != 0 ? std::int64_t(used) : std::int64_t(1) << header.bits;
    }
    header.pixelOffset = readLittleEndian<quint32>(bytes, 10);
    // Qt reads a palette that runs into the pixels without complaint.
    const std::int64_t paletteEnd = header.paletteStart + header.paletteColours * (core ? 3 : 4);
    if (header.pixelOffset < paletteEnd || header.pixelOffset > bytes.size()) {
        throwInvalid("palette and pixel data overlap or lie past the end");
    }
    return header;
}

// Decodes a run-length pixel stream into palette indexes. Pixels the stream skips (by a delta,
// an early end of line or an early end of the bitmap) keep index 0, as in the zero-filled
// bitmap the format was made for; pixels beyond a row's width or above the last row are
// dropped, since common writers pad each row to an even number of pixels. A stream that runs
// out before its end-of-bitmap code is cut off.
QImage decodeRunLengths(const QByteArray &bytes, const BitmapHeader &header)
{
    const bool fourBits = header.compression == CompressionRle4;
    if (header.bits != (fourBits ? 4 : 8)) {
        throwInvalid("run-length code for the wrong bit depth");
    }
    if (header.topDown) {
        throwInvalid("run-length bitmap stored top row first");
    }
    const int width = int(header.width);
    const int height = int(header.height);
    QImage image(width, height, QImage::Format_Indexed8);
    // Within the pixel limit, so only memory can be lacking.
    if (image.isNull()) {
        throw std::bad_alloc();
    }
    image.fill(0);

    // Indexes past the palette read as black, as Qt reads them in uncompressed bitmaps.
    QList<QRgb> colours(1 << header.bits, qRgb(0, 0, 0));
    const std::int64_t stored = std::min<std::int64_t>(header.paletteColours, colours.size());
    for (std::int64_t i = 0; i < stored; ++i) {
        const qsizetype at = qsizetype(header.paletteStart + i * 4);
        colours[i] = qRgb(quint8(bytes.at(at + 2)), quint8(bytes.at(at + 1)), quint8(bytes.at(at)));
    }
    image.setColorTable(colours);

    qsizetype at = qsizetype(header.pixelOffset);
    const auto nextByte = [&bytes, &at] {
        if (at >= bytes.size()) {
            throwInvalid("run-length data ends before the end of the bitmap");
        }
        return int(quint8(bytes.at(at++)));
    };
    // The stream counts rows from the bottom; x and y may run past the picture, where nothing
    // is written.
    std::int64_t x = 0;
    std::int64_t y = 0;
    // How many of the next pixels land inside the picture; a stream of runs far past a row's
    // end then costs no more than reading it.
    const auto inside = [&](int pixels) {
        return y < height && x < width ? int(std::min<std::int64_t>(pixels, width - x)) : 0;
    };
    const auto row = [&] { return image.scanLine(int(height - 1 - y)); };
    for (;;) {
        const int count = nextByte();
        const int code = nextByte();
        if (count > 0) {
            const int shown = inside(count);
            uchar *line = shown > 0 ? row() : nullptr;
            for (int i = 0; i < shown; ++i) {
                line[x + i] = uchar(fourBits ? (i % 2 == 0 ? code >> 4 : code & 0x0F) : code);
            }
            x += count;
        } else if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            return image;
        } else if (code == 2) {
            x += nextByte();
            y += nextByte();
        } else {
            // An absolute run of code pixels, padded to a whole number of 16-bit words.
            const int dataBytes = fourBits ? (code + 1) / 2 : code;
            if (bytes.size() - at < dataBytes + dataBytes % 2) {
                throwInvalid("run-length data ends before the end of the bitmap");
            }
            const int shown = inside(code);
            uchar *line = shown > 0 ? row() : nullptr;
            for (int i = 0; i < shown; ++i) {
                const int byte = quint8(bytes.at(at + (fourBits ? i / 2 : i)));
                line[x + i] = uchar(fourBits ? (i % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte);
            }
            x += code;
            at += dataBytes + dataBytes % 2;
        }
    }
}

} // namespace

bool looksLikeBitmap(const QByteArray &bytes)
{
    return bytes.startsWith("BM");
}

QImage decodeBitmapImage(const QByteArray &bytes)
{
    const BitmapHeader header = readHeader(bytes);
    if (header.compression == CompressionRle8 || header.compression == CompressionRle4) {
        return decodeRunLengths(bytes, header);
    }
    // Qt leaves the rows missing from a short file undefined.
    const std::int64_t rowBytes = (header.width * header.bits + 31) / 32 * 4;
    if (bytes.size() - header.pixelOffset < rowBytes * header.height) {
        throwInvalid("pixel data ends before the end of the bitmap");
    }

    QImageReader::setAllocationLimit(AllocationLimitMegabytes);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Read as a Windows bitmap only, whatever else the content might be.
    QImageReader reader(&buffer, "bmp");
    reader.setDecideFormatFromContent(false);
    const QImage image = reader.read();
    if (image.isNull()) {
        throw PictureError(PictureError::Kind::InvalidPicture, QString(), reader.errorString());
    }
    return image;
}
