// Draws the built-in picture at build time and writes its pixels, and those the picture control
// shows of it, as raw 32-bit rows: the program then maps them from its own data instead of
// drawing and converting them at every start.
//   velmora-draw-builtin DIR    writes DIR/builtin-picture.rgb and DIR/builtin-shown.argb

#include "builtinpicture.h"
#include "scalepicture.h"
#include "seethrough.h"

#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>

namespace {

bool writeRows(const QImage &image, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const char *>(image.constScanLine(y));
        const qint64 length = qint64(image.width()) * 4;
        if (file.write(row, length) != length) {
            return false;
        }
    }
    return file.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const QString directory = QString::fromLocal8Bit(argv[1]);
    const ScalePicture picture(drawBuiltInPicture());
    if (!writeRows(picture.image(), directory + QStringLiteral("/builtin-picture.rgb"))
        || !writeRows(seeThroughImage(picture, PictureControlSize),
                      directory + QStringLiteral("/builtin-shown.argb"))) {
        std::fprintf(stderr, "%s: cannot write into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
