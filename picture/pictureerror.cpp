/*
 * Turns a picture failure's kind, path and cause into the two texts users see. The German one is
 * built once, in the constructor, and kept by the Failure base; the English one is put together at
 * each call.
 */
#include "pictureerror.h"

#include "filename.h"

#include <QDir>

namespace {

// Runs before the members are initialised, so it takes kind and path as arguments.
QString windowText(PictureError::Kind kind, const QString &path)
{
    switch (kind) {
    case PictureError::Kind::CannotOpen: {
        // A relative path is completed as text, without needing the file to exist: "a/../b.bmp" in
        // /home/x shows as /home/x/b.bmp.
        const QString full = path.isEmpty() || QDir::isAbsolutePath(path)
                                     ? path
                                     : QDir::currentPath() + QLatin1Char('/') + path;
        return QStringLiteral("Datei %1 kann nicht geöffnet werden")
                .arg(QDir::toNativeSeparators(readableFileName(QDir::cleanPath(full))));
    }
    case PictureError::Kind::InvalidPicture:
        break;
    case PictureError::Kind::OutOfMemory:
        return QStringLiteral("Zu wenig Arbeitsspeicher");
    }
    return QStringLiteral("Bitmap ist ungültig");
}

} // namespace

PictureError::PictureError(Kind kind, const QString &path, const QString &cause)
    : Failure(windowText(kind, path)), m_kind(kind), m_path(path), m_cause(cause)
{ }

// Constructs anew because the window text already contains the old path.
PictureError PictureError::forPath(const QString &path) const
{
    return PictureError(m_kind, path, m_cause);
}

QString PictureError::windowMessage() const
{
    return message();
}

QString PictureError::commandLineMessage() const
{
    const QString name = m_path.isEmpty() ? QStringLiteral("picture")
                                          : QDir::toNativeSeparators(readableFileName(m_path));
    if (m_kind == Kind::CannotOpen) {
        // Both values go in with one arg() call, so a "%2" inside a file name stays as it is.
        return QStringLiteral("Cannot open %1: %2").arg(name, m_cause);
    }
    if (m_kind == Kind::OutOfMemory) {
        return QStringLiteral("%1: not enough memory for the picture").arg(name);
    }
    if (m_cause.isEmpty()) {
        return QStringLiteral("%1: not a valid picture").arg(name);
    }
    return QStringLiteral("%1: not a valid picture (%2)").arg(name, m_cause);
}
