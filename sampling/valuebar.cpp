#include "valuebar.h"

#include "barpath.h"
#include "mediansampler.h"
#include "pixelsource.h"

#include <algorithm>
#include <cstdlib>

ValueBar::ValueBar(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2)
    : m_x1(x1),
      m_y1(y1),
      m_x2(x2),
      m_y2(y2),
      m_count(std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1)
{ }

std::vector<IndexedColor> ValueBar::readColors(const PixelSource &picture, int radius) const
{
    radius = std::clamp(radius, 0, MaximumMedianRadius);
    const BarPath path(m_x1, m_y1, m_x2, m_y2, m_count, BarPlacement::Ends);

    // Along the longer side the path moves exactly one pixel per point: that coordinate of
    // point j is start + direction * j. Only the points whose square can reach the picture on
    // that side, start + direction * j in [-radius, size - 1 + radius], need to be read.
    const bool alongX = std::abs(m_x2 - m_x1) >= std::abs(m_y2 - m_y1);
    const std::int64_t start = alongX ? m_x1 : m_y1;
    const std::int64_t direction = (alongX ? m_x2 - m_x1 : m_y2 - m_y1) < 0 ? -1 : 1;
    const std::int64_t size = alongX ? picture.width() : picture.height();
    const std::int64_t nearest = -radius;
    const std::int64_t farthest = size - 1 + radius;
    std::int64_t first = direction > 0 ? nearest - start : start - farthest;
    std::int64_t last = direction > 0 ? farthest - start : start - nearest;
    first = std::max<std::int64_t>(first, 0);
    last = std::min(last, m_count - 1);

    std::vector<IndexedColor> colors;
    for (std::int64_t j = first; j <= last; ++j) {
        const BarPoint point = path.at(j);
        const MedianColor color = medianColor(picture, point.x, point.y, radius);
        if (color.value != NoPixel) {
            colors.push_back(IndexedColor{ color.value, j });
        }
    }
    return colors;
}
