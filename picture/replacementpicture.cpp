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

// No bitmap may claim more than this many pixels. A header can claim up to 2^62 of them; Qt's
// own allocation limit stops the decoder as well, but the header is checked first so that such
// a file never reaches it.
constexpr std::int64_t MaximumPixels = std::int64_t(1) << 26;
constexpr int AllocationLimitMegabytes = 512;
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

// The signature and the dimensions the header claims; Qt decodes the rest.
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

ScalePicture readBitmapFile(const QString &path)
{
    // Only a regular file is opened: a pipe or device of that name would block the start or
    // never end.
    if (!QFileInfo(path).isFile()) {
        throwCannotOpen(path);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throwCannotOpen(path);
    }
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
