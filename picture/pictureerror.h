#ifndef PICTURE_PICTUREERROR_H
#define PICTURE_PICTUREERROR_H

#include "failure.h"

#include <QString>

/// Why a picture could not be loaded, told in the window's German or the command line's English.
/// As a Failure its message is the window's text, so the window's error box shows it unchanged.
class PictureError : public Failure
{
public:
    enum class Kind {
        CannotOpen, ///< missing, a folder, not a regular file, not readable
        InvalidPicture, ///< opened, but no picture that can be decoded whole
        OutOfMemory, ///< a picture, but no memory to hold or convert its pixels
    };

    /// path is as the user gave it (empty for bytes without a name, see decodeFileName() for
    /// names that are not UTF-8); cause is the system's or the
    /// decoder's own words about what went wrong.
    PictureError(Kind kind, const QString &path, const QString &cause);

    Kind kind() const { return m_kind; }
    QString path() const { return m_path; }
    QString cause() const { return m_cause; }

    /// The same failure for another name: the decoders know only bytes, the loader the path.
    PictureError forPath(const QString &path) const;

    /// "Datei <full path> kann nicht geöffnet werden", "Bitmap ist ungültig" or "Zu wenig
    /// Arbeitsspeicher". Bytes of the path that are not UTF-8 show as \xHH.
    QString windowMessage() const;
    /// "Cannot open <path>: <cause>", "<path>: not a valid picture (<cause>)" or "<path>: not
    /// enough memory for the picture".
    QString commandLineMessage() const;

private:
    Kind m_kind;
    QString m_path;
    QString m_cause;
};

#endif
