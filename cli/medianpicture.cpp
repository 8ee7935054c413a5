#include "medianpicture.h"

#include "mediansampler.h"

MedianPicture::MedianPicture(const PixelSource &picture, int radius)
    : m_picture(picture), m_radius(radius)
{ }

ColorValue MedianPicture::pixel(std::int64_t x, std::int64_t y) const
{
    if (x < 0 || y < 0 || x >= m_picture.width() || y >= m_picture.height()) {
        return NoPixel;
    }
    return medianColor(m_picture, x, y, m_radius).value;
}
