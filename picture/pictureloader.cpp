#include "pictureloader.h"

#include "completeness.h"
#include "pictureerror.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

QImage decodeAnyFormat(const QByteArray &bytes)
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
    }
    if (!shortfall.isEmpty()) {
        throwInvalid(shortfall);
    }
    return image;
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
    if (formats == PictureFormats::BitmapOnly || looksLikeBitmap(bytes)) {
        return ScalePicture(decodeBitmapImage(bytes));
    }
    return ScalePicture(decodeAnyFormat(bytes));
}

ScalePicture readPictureFile(const QString &path, PictureFormats formats)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        throwCannotOpen(path, systemCause(ENOENT));
    }
    if (info.isDir()) {
        throwCannotOpen(path, systemCause(EISDIR));
    }
    if (!info.isFile()) {
        throwCannotOpen(path, QStringLiteral("not a regular file"));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throwCannotOpen(path, file.errorString());
    }
    if (file.size() > MaximumPictureBytes) {
        throw PictureError(PictureError::Kind::InvalidPicture, path, tooLarge());
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throwCannotOpen(path, file.errorString());
    }
    try {
        return decodePicture(bytes, formats);
    } catch (const PictureError &error) {
        throw error.forPath(path);
    }
}

ScalePicture readPictureDevice(QIODevice &device, const QString &name)
{
    // Read straight into one buffer that grows by doubling up to one byte over the limit, so
    // that an endless stream costs no more memory than the largest picture file.
    constexpr qint64 Limit = MaximumPictureBytes + 1;
    QByteArray bytes;
    qint64 used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used == Limit) {
                throw PictureError(PictureError::Kind::InvalidPicture, name, tooLarge());
            }
            bytes.resize(qsizetype(std::min<qint64>(Limit, std::max<qint64>(used * 2, 1 << 16))));
        }
        const qint64 read = device.read(bytes.data() + used, bytes.size() - used);
        if (read <= 0) {
            break;
        }
        used += read;
    }
    bytes.truncate(qsizetype(used));
    // An empty read is the end of the data or a failure; a file device tells which.
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    if (file && file->error() != QFileDevice::NoError) {
        throwCannotOpen(name, file->errorString());
    }
    try {
        return decodePicture(bytes, PictureFormats::Any);
    } catch (const PictureError &error) {
        throw error.forPath(name);
    }
}
