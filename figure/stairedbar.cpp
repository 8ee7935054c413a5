// Value map: a continuous bar painted as a staircase of flat steps, read between its steps.
#include "stairedbar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A staircase has many steps, most of them at least this wide and all about one width; a bar of
// a few dozen blocks is a stepped bar, read block by block. Steps of a pixel or two, or the 256
// steps of a full colour map, lie as near the map as their pixels already: those are read as
// they are.
constexpr int MinimumSteps = 48;
constexpr int MaximumSteps = 192;
constexpr int MinimumStepWidth = 3;
constexpr double EvenStepShare = 0.9;
// Between the steps a painter may blend a pixel; the steps themselves cover most of the line.
constexpr double MinimumStepCover = 0.7;
// Neighbouring steps of a continuous map differ a little in every channel.
constexpr int MaximumStepChange = 48;

struct Step
{
    int first;
    int last;
    ColorValue color;
};

int channelChange(ColorValue a, ColorValue b)
{
    return std::max({ std::abs(redOf(a) - redOf(b)), std::abs(greenOf(a) - greenOf(b)),
                      std::abs(blueOf(a) - blueOf(b)) });
}

// The runs of one colour of two pixels or more along the line.
std::vector<Step> stepsOf(const std::vector<ColorValue> &line)
{
    std::vector<Step> steps;
    int start = 0;
    for (int i = 1; i <= int(line.size()); ++i) {
        if (i == int(line.size()) || line[std::size_t(i)] != line[std::size_t(start)]) {
            if (i - start >= 2) {
                steps.push_back({ start, i - 1, line[std::size_t(start)] });
            }
            start = i;
        }
    }
    return steps;
}

bool looksStaircase(const std::vector<Step> &steps, int length)
{
    if (int(steps.size()) < MinimumSteps || int(steps.size()) > MaximumSteps) {
        return false;
    }
    std::vector<int> widths;
    widths.reserve(steps.size());
    for (const Step &step : steps) {
        widths.push_back(step.last - step.first + 1);
    }
    std::vector<int> sorted = widths;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2),
                     sorted.end());
    const int median = sorted[sorted.size() / 2];
    if (median < MinimumStepWidth) {
        return false;
    }
    std::int64_t covered = 0;
    std::size_t even = 0;
    for (const int width : widths) {
        covered += width;
        even += std::abs(width - median) <= 1 ? 1 : 0;
    }
    if (covered < MinimumStepCover * length || even < EvenStepShare * double(widths.size())) {
        return false;
    }
    for (std::size_t i = 1; i < steps.size(); ++i) {
        if (channelChange(steps[i - 1].color, steps[i].color) > MaximumStepChange) {
            return false;
        }
    }
    return true;
}

// The colour a fraction t of the way from a to b; t may lie beyond 0 or 1.
ColorValue blend(ColorValue a, ColorValue b, double t)
{
    const auto mix = [t](int from, int to) {
        return std::clamp(int(std::lround(from + (to - from) * t)), 0, 255);
    };
    return colorValue(mix(redOf(a), redOf(b)), mix(greenOf(a), greenOf(b)),
                      mix(blueOf(a), blueOf(b)));
}

} // namespace

StairedBar::StairedBar(const PixelSource &picture, const FoundBar &bar)
    : m_picture(picture), m_strip(bar.strip)
{
    if (bar.kind != FoundBar::Kind::Continuous || m_strip.rect.isEmpty()) {
        return;
    }
    const int length = m_strip.length();
    const int first = m_strip.isVertical() ? m_strip.rect.top() : m_strip.rect.left();
    std::vector<ColorValue> line(std::size_t(length), NoPixel);
    for (int i = 0; i < length; ++i) {
        const QPoint point = m_strip.pointAt(first + i);
        line[std::size_t(i)] = picture.pixel(point.x(), point.y());
    }
    const std::vector<Step> steps = stepsOf(line);
    if (!looksStaircase(steps, length)) {
        return;
    }
    // Each step's colour stands at its first pixel seen from the low end; the anchors stay in
    // the order of the line either way.
    const bool lowAtFirst =
            m_strip.isVertical() ? bar.from.y() <= bar.to.y() : bar.from.x() <= bar.to.x();
    std::vector<std::pair<int, ColorValue>> anchors;
    anchors.reserve(steps.size());
    for (const Step &step : steps) {
        anchors.emplace_back(lowAtFirst ? step.first : step.last, step.color);
    }
    // Between two anchors the colours blend. The step at the high end begins a step short of
    // it: beyond the last anchor (and before the first) the colours go on as the two nearest.
    m_colors.assign(std::size_t(length), NoPixel);
    std::size_t high = 1;
    for (int i = 0; i < length; ++i) {
        while (high + 1 < anchors.size() && anchors[high].first <= i) {
            ++high;
        }
        const auto &[lowAt, lowColor] = anchors[high - 1];
        const auto &[highAt, highColor] = anchors[high];
        m_colors[std::size_t(i)] =
                blend(lowColor, highColor, double(i - lowAt) / double(highAt - lowAt));
    }
}

ColorValue StairedBar::pixel(std::int64_t x, std::int64_t y) const
{
    const QRect &rect = m_strip.rect;
    if (m_colors.empty() || x < rect.left() || x > rect.right() || y < rect.top()
        || y > rect.bottom()) {
        return m_picture.pixel(x, y);
    }
    const std::int64_t along = m_strip.isVertical() ? y - rect.top() : x - rect.left();
    return m_colors[std::size_t(along)];
}
