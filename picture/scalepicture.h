#ifndef PICTURE_SCALEPICTURE_H
#define PICTURE_SCALEPICTURE_H

#include "pixelsource.h"

#include <QImage>

/// A picture of colour scales at 24 bits per pixel: every read yields the exact red, green and
/// blue of a pixel, and NoPixel outside the picture. An empty picture has height 0.
class ScalePicture : public PixelSource
{
public:
    ScalePicture() = default;
    /// Takes the image's pixels as they are, dropping any alpha (never blending it); 16-bit
    /// samples are rounded to the nearest 8-bit level. Throws std::bad_alloc when there is no
    /// memory for the converted pixels.
    explicit ScalePicture(const QImage &image);

    int width() const override { return m_image.width(); }
    int height() const override { return m_image.height(); }
    ColorValue pixel(std::int64_t x, std::int64_t y) const override;

    /// The image as drawn on screen (Format_RGB32).
    const QImage &image() const { return m_image; }

    /// The colour drawn see-through: that of the bottom-left pixel, NoPixel for an empty picture.
    ColorValue seeThroughColor() const { return pixel(0, height() - 1); }

    /// The picture as a viewer shows it on a white page: pixels the image made partly or wholly
    /// transparent are blended with white. A figure saved with a transparent background keeps
    /// its black text on black otherwise. The same picture when every pixel was opaque.
    ScalePicture overWhite() const;

    /// Whether the file stored the picture with loss (JPEG): every pixel carries a little
    /// compression noise, most of all beside edges. False for a picture made from an image.
    bool isLossy() const { return m_lossy; }
    void setLossy(bool lossy) { m_lossy = lossy; }

private:
    QImage m_image;
    bool m_lossy = false;
    // Only for an image with transparent pixels: the image blended onto white.
    QImage m_overWhite;
};

#endif
