#include "picturefile.h"

#include "failure.h"
#include "replacementpicture.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdint>

namespace {

QString nativePath(const QString &path) { return QDir::toNativeSeparators(path); }

[[noreturn]] void throwInvalid(const QString &path, const QString &reason)
{
    throw Failure(QStringLiteral("%1: %2").arg(nativePath(path), reason));
}

[[noreturn]] void throwInvalidBitmap(const QString &path)
{
    throwInvalid(path, QStringLiteral("Bitmap ist ungültig"));
}

// Only the command line writes pictures, so this message is in its language rather than the
// window's.
[[noreturn]] void throwCannotWrite(const QString &path, const QString &reason)
{
    throw Failure(QStringLiteral("Cannot write %1: %2").arg(nativePath(path), reason));
}

bool exceedsPixelLimit(const QSize &size)
{
    return std::int64_t(size.width()) * size.height() > MaximumPixels;
}

} // namespace

ScalePicture readPictureFile(const QString &path)
{
    QFile file;
    openRegularFile(file, path);

    QImageReader::setAllocationLimit(AllocationLimitMegabytes);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    // Coordinates are those of the picture as viewers show it, turned as the file says.
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        // The reader's own words ("Unsupported image format") say more than "invalid bitmap"
        // about a file that is no picture at all.
        if (reader.error() == QImageReader::UnsupportedFormatError) {
            throwInvalid(path, reader.errorString());
        }
        throwInvalidBitmap(path);
    }
    // The dimensions are checked before anything is allocated for them; formats that cannot
    // tell them in advance are held by the allocation limit and checked after reading.
    const QSize claimed = reader.size();
    if (claimed.isValid() && exceedsPixelLimit(claimed)) {
        throwInvalidBitmap(path);
    }
    const QImage image = reader.read();
    if (image.isNull() || exceedsPixelLimit(image.size())) {
        throwInvalidBitmap(path);
    }
    return ScalePicture(image);
}

void writeBitmapFile(const ScalePicture &picture, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throwCannotWrite(path, file.errorString());
    }
    QImageWriter writer(&file, "bmp");
    if (!writer.write(picture.image())) {
        throwCannotWrite(path, writer.errorString());
    }
    if (!file.commit()) {
        throwCannotWrite(path, file.errorString());
    }
}
