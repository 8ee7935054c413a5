#include "replacementpicture.h"

#include "failure.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <cstdlib>

namespace {

// Larger files cannot hold a bitmap within the pixel limit.
constexpr qint64 MaximumFileSize = MaximumPixels * 4 + 64 * 1024;

constexpr int FileHeaderSize = 14;
constexpr int CoreHeaderSize = 12;

[[noreturn]] void throwInvalidBitmap()
{
    throw Failure(QStringLiteral("Bitmap ist ungültig"));
}

[[noreturn]] void throwCannotOpen(const QString &path)
{
    throw Failure(QStringLiteral("Datei %1 kann nicht geöffnet werden")
                          .arg(QDir::toNativeSeparators(path)));
}

template<typename T>
T readLittleEndian(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

constexpr quint32 CompressionRle8 = 1;
constexpr quint32 CompressionRle4 = 2;
constexpr quint32 CompressionBitfields = 3;

// Walks a run-length encoded pixel stream without decoding it. Qt leaves every pixel a stream
// skips (by a delta, an early end of line or an early end of the bitmap) undefined and clips
// runs that overflow a row, so only a stream that writes each pixel once, in order, and ends
// properly is let through.
void checkRunLengths(const QByteArray &bytes, qsizetype offset, std::int64_t width,
                     std::int64_t height, bool fourBits)
{
    qsizetype at = offset;
    const auto nextByte = [&bytes, &at] {
        if (at >= bytes.size()) {
            throwInvalidBitmap();
        }
        return int(quint8(bytes.at(at++)));
    };
    std::int64_t x = 0;
    std::int64_t y = 0;
    for (;;) {
        const int count = nextByte();
        const int code = nextByte();
        if (count > 0 || code > 2) {
            // An encoded run of count pixels, or an absolute run of code pixels.
            const int pixels = count > 0 ? count : code;
            if (y >= height || x + pixels > width) {
                throwInvalidBitmap();
            }
            x += pixels;
            if (count == 0) {
                const int dataBytes = fourBits ? (pixels + 1) / 2 : pixels;
                // Absolute runs are padded to a whole number of 16-bit words.
                at += dataBytes + dataBytes % 2;
                if (at > bytes.size()) {
                    throwInvalidBitmap();
                }
            }
        } else if (code == 0) {
            if (x != width) {
                throwInvalidBitmap();
            }
            x = 0;
            ++y;
        } else if (code == 1) {
            const bool complete = (y == height && x == 0) || (y == height - 1 && x == width);
            if (!complete) {
                throwInvalidBitmap();
            }
            return;
        } else {
            throwInvalidBitmap();
        }
    }
}

// The palette must end before the pixel data starts, and the pixel data must hold every row the
// header claims: Qt reads a palette that runs into the pixels without complaint, and leaves
// the rows missing from a short file undefined.
void checkPixelData(const QByteArray &bytes, quint32 infoSize, std::int64_t width,
                    std::int64_t height)
{
    const bool core = infoSize == CoreHeaderSize;
    const int bits = readLittleEndian<quint16>(bytes, FileHeaderSize + (core ? 10 : 14));
    const quint32 compression =
            infoSize >= 20 ? readLittleEndian<quint32>(bytes, FileHeaderSize + 16) : 0;
    std::int64_t paletteEnd = FileHeaderSize + std::int64_t(infoSize);
    if (infoSize == 40 && compression == CompressionBitfields) {
        // The three colour masks follow the short Windows header.
        paletteEnd += 12;
    }
    if (bits <= 8) {
        const quint32 used =
                infoSize >= 36 ? readLittleEndian<quint32>(bytes, FileHeaderSize + 32) : 0;
        const std::int64_t colours = used != 0 ? std::int64_t(used) : std::int64_t(1) << bits;
        paletteEnd += colours * (core ? 3 : 4);
    }
    const std::int64_t offset = readLittleEndian<quint32>(bytes, 10);
    if (offset < paletteEnd || offset > bytes.size()) {
        throwInvalidBitmap();
    }
    if (compression == CompressionRle8 || compression == CompressionRle4) {
        checkRunLengths(bytes, qsizetype(offset), width, height,
                        compression == CompressionRle4);
        return;
    }
    const std::int64_t rowBytes = (width * bits + 31) / 32 * 4;
    if (bytes.size() - offset < rowBytes * height) {
        throwInvalidBitmap();
    }
}

// The signature and the dimensions the header claims; Qt decodes the rest. A header can claim up
// to 2^62 pixels: Qt's allocation limit would stop the decoder as well, but checking the claim
// first means such a file never reaches it.
void checkHeader(const QByteArray &bytes)
{
    if (bytes.size() < FileHeaderSize + 4 || !bytes.startsWith("BM")) {
        throwInvalidBitmap();
    }
    const auto infoSize = readLittleEndian<quint32>(bytes, FileHeaderSize);
    if (infoSize < CoreHeaderSize || bytes.size() < FileHeaderSize + qint64(infoSize)) {
        throwInvalidBitmap();
    }
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (infoSize == CoreHeaderSize) {
        width = readLittleEndian<quint16>(bytes, FileHeaderSize + 4);
        height = readLittleEndian<quint16>(bytes, FileHeaderSize + 6);
    } else {
        if (infoSize < 16) {
            throwInvalidBitmap();
        }
        width = readLittleEndian<qint32>(bytes, FileHeaderSize + 4);
        // A negative height marks a bitmap stored top row first.
        height = std::abs(std::int64_t(readLittleEndian<qint32>(bytes, FileHeaderSize + 8)));
    }
    if (width <= 0 || height <= 0 || width * height > MaximumPixels) {
        throwInvalidBitmap();
    }
    checkPixelData(bytes, infoSize, width, height);
}

} // namespace

QString replacementFileName()
{
    return QStringLiteral("skalen erweitert.bmp");
}

ScalePicture decodeBitmap(const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        return ScalePicture();
    }
    checkHeader(bytes);

    QImageReader::setAllocationLimit(AllocationLimitMegabytes);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Read as a Windows bitmap only, whatever else the content might be.
    QImageReader reader(&buffer, "bmp");
    reader.setDecideFormatFromContent(false);
    const QImage image = reader.read();
    if (image.isNull()) {
        throwInvalidBitmap();
    }
    return ScalePicture(image);
}

void openRegularFile(QFile &file, const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        throwCannotOpen(path);
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throwCannotOpen(path);
    }
}

ScalePicture readBitmapFile(const QString &path)
{
    QFile file;
    openRegularFile(file, path);
    if (file.size() > MaximumFileSize) {
        throwInvalidBitmap();
    }
    return decodeBitmap(file.readAll());
}

std::optional<ScalePicture> loadReplacementPicture(const QString &directory)
{
    const QString path = QDir(directory).filePath(replacementFileName());
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        return std::nullopt;
    }
    return readBitmapFile(path);
}
