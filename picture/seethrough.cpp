/*
 * Copies part of a picture for display, turning each pixel that has the picture's see-through
 * colour into a fully transparent one and leaving the others opaque.
 */
#include "seethrough.h"

#include "scalepicture.h"

void copySeeThrough(const ScalePicture &picture, const QRect &area, QImage &target)
{
    const QImage &source = picture.image();
    const ColorValue value = picture.seeThroughColor();
    const QRgb seeThrough = qRgb(redOf(value), greenOf(value), blueOf(value));
    for (int y = 0; y < area.height(); ++y) {
        const auto *in =
                reinterpret_cast<const QRgb *>(source.constScanLine(area.top() + y)) + area.left();
        auto *out = reinterpret_cast<QRgb *>(target.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            // qRgb() gives seeThrough an alpha of 255, so the pixel needs the same top byte to
            // compare equal. Opaque pixels are unchanged by premultiplying.
            const QRgb pixel = in[x] | 0xFF000000u;
            out[x] = pixel == seeThrough ? 0 : pixel;
        }
    }
}

QImage seeThroughImage(const ScalePicture &picture, const QSize &bound)
{
    const QSize size = picture.image().size().boundedTo(bound);
    QImage shown(size, QImage::Format_ARGB32_Premultiplied);
    copySeeThrough(picture, QRect(QPoint(), size), shown);
    return shown;
}
