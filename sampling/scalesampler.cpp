#include "scalesampler.h"

#include "pixelsource.h"

namespace {

// The height divided by the count and truncated; a step of 0 (more colours than rows)
// becomes 1, so a long run reads consecutive rows.
std::int64_t stepFor(int height, std::int32_t count)
{
    if (count <= 0) {
        return 1;
    }
    const std::int64_t step = static_cast<std::int64_t>(height) / count;
    return step > 0 ? step : 1;
}

} // namespace

ScaleSampler::ScaleSampler(const PixelSource &picture, std::int64_t x, std::int64_t y,
                           std::int32_t count)
    : m_picture(picture),
      m_x(x),
      m_y(y),
      m_step(stepFor(picture.height(), count)),
      m_count(count > 0 ? count : 0)
{
}

ColorValue ScaleSampler::next()
{
    const ColorValue value = m_picture.pixel(m_x, m_y);
    m_y += m_step;
    ++m_taken;
    return value;
}

std::vector<ColorValue> SampleScale(const PixelSource &picture, std::int64_t x, std::int64_t y,
                                    std::int32_t count)
{
    std::vector<ColorValue> colors;
    for (ScaleSampler sampler(picture, x, y, count); !sampler.atEnd();) {
        colors.push_back(sampler.next());
    }
    return colors;
}
