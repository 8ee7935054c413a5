#include "barreader.h"

#include "pixelsource.h"
#include "scalesampler.h"

BarReader::BarReader(const PixelSource &picture, const BarPath &path, int radius, bool reversed)
    : m_picture(picture),
      m_path(path),
      m_count(path.count()),
      m_radius(radius),
      m_reversed(reversed)
{ }

BarReader::BarReader(const PixelSource &picture, std::int64_t x, std::int64_t y, std::int32_t count,
                     int radius, bool reversed)
    : m_picture(picture),
      m_x(x),
      m_y(y),
      m_step(ScaleSampler(picture, x, y, count).step()),
      m_count(count > 0 ? count : 0),
      m_radius(radius),
      m_reversed(reversed)
{ }

BarPoint BarReader::pointAt(std::int64_t index) const
{
    // Reversed, the indices are walked backwards rather than the points stored and turned.
    const std::int64_t along = m_reversed ? m_count - 1 - index : index;
    if (m_path) {
        return m_path->at(along);
    }
    // A count below 2^31 and a step of at most the picture's height keep this within 64 bits.
    return BarPoint{ m_x, m_y + along * m_step };
}

BarReading BarReader::next()
{
    const std::int64_t index = m_taken++;
    const BarPoint point = pointAt(index);
    // More colours than the bar has pixels read the same point several times in a row; its
    // median is taken once.
    if (!m_last || m_last->point != point) {
        m_last = BarReading{ index, point, medianColor(m_picture, point.x, point.y, m_radius) };
    }
    return BarReading{ index, point, m_last->color };
}
