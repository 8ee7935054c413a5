/*
 * Gives reads inside the picture their running median and turns points outside away first, so no
 * median is asked for there.
 */
#include "medianpicture.h"

#include "valueprinter.h"

MedianPicture::MedianPicture(const PixelSource &picture, int radius, const ValueArea &area)
    : m_picture(picture), m_medians(picture, radius, area.x, area.y, area.width, area.height)
{ }

ColorValue MedianPicture::pixel(std::int64_t x, std::int64_t y) const
{
    if (x < 0 || y < 0 || x >= m_picture.width() || y >= m_picture.height()) {
        return NoPixel;
    }
    return m_medians.value(x, y);
}
