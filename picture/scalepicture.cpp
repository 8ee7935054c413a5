#include "scalepicture.h"

#include <QRgb>

ScalePicture::ScalePicture(const QImage &image)
{
    if (image.isNull()) {
        return;
    }
    // Alpha is dropped, not blended: a 32-bit bitmap's pixels read as their stored colour.
    // Most decoders deliver one of the two 32-bit formats already; converting those costs one
    // pass at most instead of two copies of what may be a large picture.
    switch (image.format()) {
    case QImage::Format_RGB32:
        m_image = image;
        return;
    case QImage::Format_ARGB32:
        m_image = image;
        m_image.convertTo(QImage::Format_RGB32);
        return;
    default:
        m_image = image.convertToFormat(QImage::Format_ARGB32);
        m_image.convertTo(QImage::Format_RGB32);
        return;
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
