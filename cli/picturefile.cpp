#include "picturefile.h"

#include "failure.h"

#include <QDir>
#include <QImageWriter>
#include <QSaveFile>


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
