#include "seethrough.h"

#include "scalepicture.h"

QImage seeThroughImage(const ScalePicture &picture, const QSize &bound)
{
    const QImage &source = picture.image();
    const QSize size = source.size().boundedTo(bound);
    QImage shown(size, QImage::Format_ARGB32_Premultiplied);
    const ColorValue value = picture.seeThroughColor();
    const QRgb seeThrough = qRgb(redOf(value), greenOf(value), blueOf(value));
    for (int y = 0; y < size.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(shown.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const QRgb pixel = in[x] | 0xFF000000u;
            out[x] = pixel == seeThrough ? 0 : pixel;
        }
    }
    return shown;
}
