/*
 * Finds the bitmap that may replace the built-in picture and has the picture loader read it,
 * restricted to Windows bitmaps.
 */
#include "replacementpicture.h"

#include "pictureerror.h"
#include "pictureloader.h"

#include <QDir>
#include <QFileInfo>

QString replacementFileName()
{
    return QStringLiteral("skalen erweitert.bmp");
}

QString userPictureDirectory()
{
    // Not QStandardPaths::AppDataLocation: that names the folder after the application name,
    // "Velmora", while the program's files go by its lower-case name.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return QDir(base).filePath(QStringLiteral("velmora"));
}

ScalePicture decodeBitmap(const QByteArray &bytes)
{
    return decodePicture(bytes, PictureFormats::BitmapOnly);
}

ScalePicture readBitmapFile(const QString &path)
{
    return readPictureFile(path, PictureFormats::BitmapOnly);
}

std::optional<ScalePicture> loadReplacementPicture(const QString &directory)
{
    const QString path = QDir(directory).filePath(replacementFileName());
    const QFileInfo info(path);
    // A dangling link also counts as absent. A pipe passes this test and is refused by
    // readPictureFile() as not a regular file.
    if (!info.exists() || info.isDir()) {
        return std::nullopt;
    }
    return readBitmapFile(path);
}

std::optional<ScalePicture> loadReplacementPicture(const QString &programDirectory,
                                                   const QString &userDirectory)
{
    // Tests whether a file was found, not whether it has pixels: an empty file gives an empty
    // picture and still wins. A PictureError leaves from here, so the user's folder is not tried
    // then.
    if (auto beside = loadReplacementPicture(programDirectory)) {
        return beside;
    }
    return loadReplacementPicture(userDirectory);
}
