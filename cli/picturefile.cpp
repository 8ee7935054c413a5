#include "picturefile.h"

#include "failure.h"
#include "outputstream.h"
#include "replacementpicture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <cerrno>
#include <cstdint>
#include <cstring>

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
    // Encoded in memory first: a failure to write is then the file system's, with its cause,
    // rather than the image writer's "Unknown error".
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(picture.image())) {
        throwCannotWrite(path, writer.errorString());
    }

    if (path == u"-") {
        OutputStream out(stdout);
        out.write(bytes);
        out.flush();
        // A reader that stops early has all it wanted, as with the colours.
        if (out.failed() && out.error() != EPIPE) {
            throw Failure(QStringLiteral("Cannot write the picture to standard output: %1")
                              .arg(QString::fromLocal8Bit(std::strerror(out.error()))));
        }
        return;
    }

    // The new file is written beside the old one and renamed over it: that would turn a
    // device, a pipe or a socket into a plain file, so only regular files are replaced.
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile()) {
        throwCannotWrite(path, QStringLiteral("It is not a regular file"));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throwCannotWrite(path, file.errorString());
    }
    // QSaveFile reports a failed write as "Unknown error"; errno still holds the system's cause.
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const int cause = errno;
        file.cancelWriting();
        throwCannotWrite(path,
            cause != 0 ? QString::fromLocal8Bit(std::strerror(cause)) : file.errorString());
    }
    if (!file.commit()) {
        throwCannotWrite(path, file.errorString());
    }
}
