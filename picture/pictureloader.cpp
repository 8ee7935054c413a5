#include "pictureloader.h"

#include "anymapfile.h"
#include "completeness.h"
#include "filename.h"
#include "pictureerror.h"

#include <QBuffer>
#include <QDebug>
#include <QFileDevice>
#include <QImageReader>
#include <QScopeGuard>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void throwInvalid(const QString &cause)
{
    throw PictureError(PictureError::Kind::InvalidPicture, QString(), cause);
}

[[noreturn]] void throwCannotOpen(const QString &path, const QString &cause)
{
    throw PictureError(PictureError::Kind::CannotOpen, path, cause);
}

QString systemCause(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool exceedsPixelLimit(const QSize &size)
{
    return std::int64_t(size.width()) * size.height() > MaximumPixels;
}

QString tooLarge()
{
    return QStringLiteral("more than %1 bytes").arg(MaximumPictureBytes);
}

// Collects what the decoders say while one picture is decoded on this thread. Qt's decoders
// report a premature end only as a warning, and fill in the rest of the picture.
class DecoderWarnings
{
public:
    DecoderWarnings()
    {
        s_previous = qInstallMessageHandler(collect);
        s_active = this;
    }
    ~DecoderWarnings()
    {
        s_active = nullptr;
        qInstallMessageHandler(s_previous);
    }

    /// The first warning about missing or undecodable data, or an empty text.
    QString missingData() const
    {
        for (const QString &warning : m_warnings) {
            if (warnsOfMissingData(warning)) {
                return warning;
            }
        }
        return QString();
    }

    /// The warnings that leave every pixel intact.
    QStringList harmless() const
    {
        QStringList kept;
        for (const QString &warning : m_warnings) {
            if (!warnsOfMissingData(warning)) {
                kept.append(warning);
            }
        }
        return kept;
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (s_active && type != QtDebugMsg && type != QtInfoMsg) {
            s_active->m_warnings.append(text);
        } else if (s_previous) {
            s_previous(type, context, text);
        } else {
            // Other threads and other kinds of message go where Qt would send them anyway.
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
        }
    }

    static thread_local DecoderWarnings *s_active;
    static QtMessageHandler s_previous;
    QStringList m_warnings;
};

thread_local DecoderWarnings *DecoderWarnings::s_active = nullptr;
QtMessageHandler DecoderWarnings::s_previous = nullptr;

// Reads with read until it reports the end (0) or a failure (below 0), into one buffer that grows
// by doubling up to the limit, so that an endless source costs no more memory than the largest
// picture file. Returns nothing when the source holds more than MaximumPictureBytes.
std::optional<QByteArray> readAtMost(const std::function<qint64(char *, qint64)> &read)
{
    QByteArray bytes;
    qint64 used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used == MaximumPictureBytes) {
                // One more read tells whether anything follows; some files accept only reads of
                // whole records (8 bytes for /proc/self/pagemap), so it asks for a page.
                char probe[4096];
                if (read(probe, sizeof probe) > 0) {
                    return std::nullopt;
                }
                break;
            }
            bytes.resize(qsizetype(
                    std::min<qint64>(MaximumPictureBytes, std::max<qint64>(used * 2, 1 << 16))));
        }
        const qint64 got = read(bytes.data() + used, bytes.size() - used);
        if (got <= 0) {
            break;
        }
        used += got;
    }
    bytes.truncate(qsizetype(used));
    return bytes;
}

// The picture of a file in any format Qt reads; lossy when the format stores it with loss.
ScalePicture decodeAnyFormat(const QByteArray &bytes)
{
    QImageReader::setAllocationLimit(AllocationLimitMegabytes);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Coordinates are those of the picture as viewers show it, turned as the file says.
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        throwInvalid(reader.errorString());
    }
    const QByteArray format = reader.format();
    // The dimensions are checked before anything is allocated for them; formats that cannot
    // tell them in advance are held by the allocation limit and checked after reading.
    const QSize claimed = reader.size();
    if (claimed.isValid() && exceedsPixelLimit(claimed)) {
        throwInvalid(QStringLiteral("more than %1 pixels").arg(MaximumPixels));
    }

    QImage image;
    QString missing;
    QStringList harmless;
    {
        DecoderWarnings warnings;
        image = reader.read();
        missing = warnings.missingData();
        harmless = warnings.harmless();
    }
    // Passed on once the collector is gone, to whoever listens for warnings.
    if (!image.isNull() && missing.isEmpty()) {
        for (const QString &warning : std::as_const(harmless)) {
            qWarning().noquote() << warning;
        }
    }
    if (image.isNull()) {
        throwInvalid(missing.isEmpty() ? reader.errorString() : missing);
    }
    if (!missing.isEmpty()) {
        throwInvalid(missing);
    }
    if (exceedsPixelLimit(image.size())) {
        throwInvalid(QStringLiteral("more than %1 pixels").arg(MaximumPixels));
    }
    QString shortfall;
    if (format == "gif") {
        shortfall = gifShortfall(bytes);
    } else if (format == "xbm") {
        shortfall = xbmShortfall(bytes, image.size());
    } else if (format == "jpeg") {
        shortfall = jpegShortfall(bytes);
    } else if (format == "png") {
        shortfall = pngShortfall(bytes);
    } else if (format == "xpm") {
        shortfall = xpmShortfall(bytes);
    }
    if (!shortfall.isEmpty()) {
        throwInvalid(shortfall);
    }
    ScalePicture picture(image);
    picture.setLossy(format == "jpeg");
    return picture;
}

} // namespace

ScalePicture decodePicture(const QByteArray &bytes, PictureFormats formats)
{
    if (bytes.isEmpty()) {
        if (formats == PictureFormats::BitmapOnly) {
            // What the window has always made of an empty replacement file.
            return ScalePicture();
        }
        throwInvalid(QStringLiteral("empty file"));
    }
    try {
        if (formats == PictureFormats::BitmapOnly || looksLikeBitmap(bytes)) {
            return ScalePicture(decodeBitmapImage(bytes));
        }
        if (looksLikeAnymap(bytes)) {
            return ScalePicture(decodeAnymapImage(bytes));
        }
        return decodeAnyFormat(bytes);
    } catch (const std::bad_alloc &) {
        throw PictureError(PictureError::Kind::OutOfMemory, QString(),
                           QStringLiteral("not enough memory"));
    }
}

ScalePicture readPictureFile(const QString &path, PictureFormats formats)
{
    // Opened by the name's own bytes, which need not be UTF-8.
    const QByteArray name = encodeFileName(path);
    struct stat status;
    if (::stat(name.constData(), &status) != 0) {
        throwCannotOpen(path, systemCause(errno));
    }
    if (S_ISDIR(status.st_mode)) {
        throwCannotOpen(path, systemCause(EISDIR));
    }
    // A pipe or device would block or never end.
    if (!S_ISREG(status.st_mode)) {
        throwCannotOpen(path, QStringLiteral("not a regular file"));
    }
    const int descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        throwCannotOpen(path, systemCause(errno));
    }
    const auto closeFile = qScopeGuard([descriptor] { ::close(descriptor); });
    if (status.st_size > MaximumPictureBytes) {
        throw PictureError(PictureError::Kind::InvalidPicture, path, tooLarge());
    }
    // Some files claim a size of 0 and never end (/proc/self/pagemap): read as far as the
    // limit, like standard input.
    int readError = 0;
    const std::optional<QByteArray> bytes =
            readAtMost([descriptor, &readError](char *to, qint64 size) {
                for (;;) {
                    const ssize_t read = ::read(descriptor, to, size_t(size));
                    if (read < 0 && errno == EINTR) {
                        continue;
                    }
                    readError = read < 0 ? errno : 0;
                    return qint64(read);
                }
            });
    if (readError != 0) {
        throwCannotOpen(path, systemCause(readError));
    }
    if (!bytes) {
        throw PictureError(PictureError::Kind::InvalidPicture, path, tooLarge());
    }
    try {
        return decodePicture(*bytes, formats);
    } catch (const PictureError &error) {
        throw error.forPath(path);
    }
}

ScalePicture readPictureDevice(QIODevice &device, const QString &name)
{
    const std::optional<QByteArray> bytes =
            readAtMost([&device](char *to, qint64 size) { return device.read(to, size); });
    // An empty read is the end of the data or a failure; a file device tells which.
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    if (file && file->error() != QFileDevice::NoError) {
        throwCannotOpen(name, file->errorString());
    }
    if (!bytes) {
        throw PictureError(PictureError::Kind::InvalidPicture, name, tooLarge());
    }
    try {
        return decodePicture(*bytes, PictureFormats::Any);
    } catch (const PictureError &error) {
        throw error.forPath(name);
    }
}
