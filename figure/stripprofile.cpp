#include "stripprofile.h"

#include "figuregrid.h"

#include <QImage>

#include <algorithm>
#include <array>

namespace {

// A change between neighbouring positions above this (largest channel difference) parts two
// blocks; compression noise inside a block of one colour stays well below it.
constexpr int BlockEdge = 10;
// A block's positions lie within this of the block's colour (largest channel difference):
// room for the noise of a JPEG at quality 75 on a flat area.
constexpr int BlockNoise = 12;
// A transition between blocks is sharp: at most this many positions of blended colours.
constexpr int MaximumTransition = 3;
// Shorter blocks are a continuous map's repeated colours, not the steps of a stepped one.
constexpr int MinimumBlockLength = 4;
// More blocks than this read as a continuous map drawn with few colours.
constexpr int MaximumSteps = 64;

QRgb medianOf(std::vector<int> &red, std::vector<int> &green, std::vector<int> &blue)
{
    const auto middle = [](std::vector<int> &values) {
        auto centre = values.begin() + std::ptrdiff_t(values.size() / 2);
        std::nth_element(values.begin(), centre, values.end());
        return *centre;
    };
    return qRgb(middle(red), middle(green), middle(blue));
}

} // namespace

std::vector<QRgb> stripColors(const QImage &image, const BarStrip &strip)
{
    const int thickness = strip.thickness();
    const int inset = thickness >= 5 ? 1 : 0;
    std::vector<QRgb> colors;
    colors.reserve(std::size_t(strip.length()));
    std::vector<int> red;
    std::vector<int> green;
    std::vector<int> blue;
    for (int along = 0; along < strip.length(); ++along) {
        red.clear();
        green.clear();
        blue.clear();
        for (int across = inset; across < thickness - inset; ++across) {
            const int x =
                    strip.isVertical() ? strip.rect.left() + across : strip.rect.left() + along;
            const int y = strip.isVertical() ? strip.rect.top() + along : strip.rect.top() + across;
            const QRgb pixel = image.pixel(x, y);
            red.push_back(qRed(pixel));
            green.push_back(qGreen(pixel));
            blue.push_back(qBlue(pixel));
        }
        colors.push_back(medianOf(red, green, blue));
    }
    return colors;
}

std::vector<ColorBlock> colorSteps(const std::vector<QRgb> &colors)
{
    const int length = int(colors.size());
    std::vector<ColorBlock> blocks;
    int start = 0;
    while (start < length) {
        int end = start;
        while (end + 1 < length
               && channelDistance(colors[std::size_t(end + 1)], colors[std::size_t(end)])
                          <= BlockEdge) {
            ++end;
        }
        blocks.push_back({ start, end, colors[std::size_t((start + end) / 2)] });
        start = end + 1;
    }
    // Short blocks between long ones are the blended positions of a transition; at the ends they
    // are the frame's smoothed edge.
    std::vector<ColorBlock> steps;
    int transition = 0;
    for (const ColorBlock &block : blocks) {
        if (block.last - block.first + 1 < MinimumBlockLength) {
            transition += block.last - block.first + 1;
            if (transition > MaximumTransition && !steps.empty()) {
                return {};
            }
            continue;
        }
        transition = 0;
        for (int i = block.first; i <= block.last; ++i) {
            if (channelDistance(colors[std::size_t(i)], block.color) > BlockNoise) {
                return {};
            }
        }
        steps.push_back(block);
    }
    if (steps.size() < 2 || steps.size() > std::size_t(MaximumSteps)) {
        return {};
    }
    // Blended positions at the strip's ends do not count, but the blocks must fill it otherwise.
    int covered = 0;
    for (const ColorBlock &step : steps) {
        covered += step.last - step.first + 1;
    }
    if (covered < length - int(steps.size() + 1) * MaximumTransition) {
        return {};
    }
    return steps;
}

std::vector<ColorBlock> colorPlateaus(const std::vector<QRgb> &colors, int noise)
{
    std::vector<ColorBlock> plateaus;
    const int length = int(colors.size());
    int start = 0;
    while (start < length) {
        int end = start;
        while (end + 1 < length
               && channelDistance(colors[std::size_t(end + 1)], colors[std::size_t(start)])
                          <= noise) {
            ++end;
        }
        plateaus.push_back({ start, end, colors[std::size_t((start + end) / 2)] });
        start = end + 1;
    }
    return plateaus;
}
