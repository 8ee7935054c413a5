#ifndef CLI_MEDIANPICTURE_H
#define CLI_MEDIANPICTURE_H

#include "pixelsource.h"
#include "runningmedian.h"

struct ValueArea;

/// A picture seen through medians: each pixel inside it is the median of the square of the given
/// radius around it (see medianColor()), so that a speck or the noise of a compressed picture
/// does not decide its colour. Points outside the picture have no pixel, as in the picture. The
/// pixels of the area are computed a band of rows at a time as it is read row by row, at a cost
/// that does not grow with the radius; reads from one thread only.
class MedianPicture : public PixelSource
{
public:
    MedianPicture(const PixelSource &picture, int radius, const ValueArea &area);

    int width() const override { return m_picture.width(); }
    int height() const override { return m_picture.height(); }
    ColorValue pixel(std::int64_t x, std::int64_t y) const override;

private:
    const PixelSource &m_picture;
    mutable RunningMedian m_medians;
};

#endif
