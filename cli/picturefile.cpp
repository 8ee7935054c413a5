#include "picturefile.h"

#include "failure.h"
#include "filename.h"
#include "outputstream.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QScopeGuard>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only the command line writes pictures, so this message is in its language rather than the
// window's.
[[noreturn]] void throwCannotWrite(const QString &path, const QString &reason)
{
    throw Failure(QStringLiteral("Cannot write %1: %2")
                          .arg(QDir::toNativeSeparators(readableFileName(path)), reason));
}

[[noreturn]] void throwSystemError(const QString &path, int error)
{
    throwCannotWrite(path, QString::fromLocal8Bit(std::strerror(error)));
}

// Writes all bytes, going on after a signal; returns 0 or the errno of the failure.
int writeAll(int descriptor, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count =
                ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return count < 0 ? errno : EIO;
        }
        written += count;
    }
    return 0;
}

// The mode a new file gets from open(): read and write for all, less the umask.
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The safe-save fallback for a folder in which no file can be made: the existing file is
// written over. Space for the new contents is claimed first, so that a full disk leaves the old
// file as it was; a failure after that leaves it cut off, which the loader refuses.
void writeInPlace(const QString &path, const QByteArray &name, const QByteArray &bytes)
{
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) {
        throwSystemError(path, errno);
    }
    auto closeFile = qScopeGuard([descriptor] { ::close(descriptor); });
    if (::fallocate(descriptor, 0, 0, off_t(bytes.size())) != 0 && errno != EOPNOTSUPP
        && errno != ENOSYS) {
        throwSystemError(path, errno);
    }
    if (::ftruncate(descriptor, 0) != 0) {
        throwSystemError(path, errno);
    }
    if (const int error = writeAll(descriptor, bytes); error != 0) {
        throwSystemError(path, error);
    }
    if (::fsync(descriptor) != 0) {
        throwSystemError(path, errno);
    }
    closeFile.dismiss();
    if (::close(descriptor) != 0) {
        throwSystemError(path, errno);
    }
}

} // namespace

void writeBitmapFile(const ScalePicture &picture, const QString &path)
{
    writeImageFile(picture.image(), QByteArrayLiteral("bmp"), path);
}

void writeImageFile(const QImage &image, const QByteArray &format, const QString &path)
{
    // Encoded in memory first: a failure to write is then the file system's, with its cause,
    // rather than the image writer's "Unknown error".
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) {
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

    // Written by the name's own bytes, which need not be UTF-8. The new file is written beside
    // the old one and renamed over it: that would turn a device, a pipe or a socket into a plain
    // file, so only regular files are replaced. A link is followed, and its target replaced.
    QByteArray name = encodeFileName(path);
    struct stat existing;
    const bool exists = ::stat(name.constData(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        throwCannotWrite(path, QStringLiteral("It is not a regular file"));
    }
    if (exists) {
        char resolved[PATH_MAX];
        if (::realpath(name.constData(), resolved)) {
            name = resolved;
        }
    }

    QByteArray temporary = name + ".XXXXXX";
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM)) {
            writeInPlace(path, name, bytes);
            return;
        }
        throwSystemError(path, error);
    }
    auto removeTemporary = qScopeGuard([&temporary, descriptor] {
        ::close(descriptor);
        ::unlink(temporary.constData());
    });
    // The replacement keeps the old file's permissions; a new file gets the usual ones.
    if (::fchmod(descriptor, exists ? existing.st_mode & 07777 : newFileMode()) != 0) {
        throwSystemError(path, errno);
    }
    if (const int error = writeAll(descriptor, bytes); error != 0) {
        throwSystemError(path, error);
    }
    if (::fsync(descriptor) != 0) {
        throwSystemError(path, errno);
    }
    removeTemporary.dismiss();
    if (::close(descriptor) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        throwSystemError(path, error);
    }
    if (::rename(temporary.constData(), name.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        throwSystemError(path, error);
    }
}
