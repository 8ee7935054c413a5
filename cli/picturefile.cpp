#include "picturefile.h"

#include "failure.h"
#include "outputstream.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace {

QString nativePath(const QString &path) { return QDir::toNativeSeparators(path); }

// Only the command line writes pictures, so this message is in its language rather than the
// window's.
[[noreturn]] void throwCannotWrite(const QString &path, const QString &reason)
{
    throw Failure(QStringLiteral("Cannot write %1: %2").arg(nativePath(path), reason));
}

} // namespace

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
