#include "scalepicture.h"

#include <QRgb>
#include <QRgba64>

#include <new>

namespace {

// 16 bits to 8, rounded to the nearest level as every decoder of 8-bit formats does.
int eightBits(quint16 sample)
{
    return (sample * 255 + 32767) / 65535;
}

// Samples of 16 bits per channel, each rounded to 8 bits; premultiplied pixels are taken apart
// first, and alpha is dropped.
QImage fromSixteenBits(const QImage &image)
{
    QImage source = image.format() == QImage::Format_RGBA64_Premultiplied
                            ? image.convertToFormat(QImage::Format_RGBA64)
                            : image;
    QImage converted(image.size(), QImage::Format_RGB32);
    if (source.isNull() || converted.isNull()) {
        return QImage();
    }
    for (int y = 0; y < image.height(); ++y) {
        auto *out = reinterpret_cast<QRgb *>(converted.scanLine(y));
        if (source.format() == QImage::Format_Grayscale16) {
            const auto *in = reinterpret_cast<const quint16 *>(source.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int level = eightBits(in[x]);
                out[x] = qRgb(level, level, level);
            }
        } else {
            const auto *in = reinterpret_cast<const QRgba64 *>(source.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                out[x] = qRgb(eightBits(in[x].red()), eightBits(in[x].green()),
                              eightBits(in[x].blue()));
            }
        }
    }
    return converted;
}

// The image blended onto white, or a null image when every pixel is opaque.
QImage blendedOntoWhite(const QImage &image)
{
    if (!image.hasAlphaChannel()) {
        return QImage();
    }
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    if (source.isNull()) {
        throw std::bad_alloc();
    }
    QImage blended;
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const int alpha = qAlpha(in[x]);
            if (alpha == 255) {
                continue;
            }
            if (blended.isNull()) {
                blended = source.convertToFormat(QImage::Format_RGB32);
                if (blended.isNull()) {
                    throw std::bad_alloc();
                }
            }
            auto over = [alpha](int channel) {
                return (channel * alpha + 255 * (255 - alpha) + 127) / 255;
            };
            reinterpret_cast<QRgb *>(blended.scanLine(y))[x] =
                    qRgb(over(qRed(in[x])), over(qGreen(in[x])), over(qBlue(in[x])));
        }
    }
    return blended;
}

} // namespace

ScalePicture::ScalePicture(const QImage &image)
{
    if (image.isNull()) {
        return;
    }
    m_overWhite = blendedOntoWhite(image);
    // Alpha is dropped, not blended: a 32-bit bitmap's pixels read as their stored colour.
    // Most decoders deliver one of the two 32-bit formats already; converting those costs one
    // pass at most instead of two copies of what may be a large picture.
    switch (image.format()) {
    case QImage::Format_RGB32:
        m_image = image;
        break;
    case QImage::Format_ARGB32:
        m_image = image;
        m_image.convertTo(QImage::Format_RGB32);
        break;
    case QImage::Format_Grayscale16:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        m_image = fromSixteenBits(image);
        break;
    default:
        m_image = image.convertToFormat(QImage::Format_ARGB32);
        m_image.convertTo(QImage::Format_RGB32);
        break;
    }
    // Qt answers a failed allocation with an empty image; a picture must never turn into one
    // without pixels, which every read would take for "no pixel".
    if (m_image.isNull()) {
        throw std::bad_alloc();
    }
}

ColorValue ScalePicture::pixel(std::int64_t x, std::int64_t y) const
{
    if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height()) {
        return NoPixel;
    }
    const QRgb rgb = reinterpret_cast<const QRgb *>(m_image.constScanLine(int(y)))[x];
    return colorValue(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

ScalePicture ScalePicture::overWhite() const
{
    if (m_overWhite.isNull()) {
        return *this;
    }
    ScalePicture shown;
    shown.m_image = m_overWhite;
    shown.m_lossy = m_lossy;
    return shown;
}
