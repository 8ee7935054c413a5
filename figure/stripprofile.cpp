// Strip profile: the colours along a strip, and the blocks or plateaus they come in.
#include "stripprofile.h"

#include "figuregrid.h"
#include "foundbar.h"
#include "pixelsource.h"

#include <QImage>

#include <algorithm>
#include <array>

namespace {

// The positions of one block keep within this of the block's first (largest channel
// difference): the noise left in a JPEG's strip after the median across it. A continuous map
// changes by more within a few pixels.
constexpr int BlockSpread = 4;
// Neighbouring blocks differ by at least this (largest channel difference): a stepped map of up
// to a couple of dozen levels does, a continuous map cut into stretches of BlockSpread does not.
constexpr int LevelStep = 14;
// The colours inside the blocks change by at most this share of the changes between them: a
// stepped map changes at its edges, a continuous map everywhere.
constexpr double MaximumDriftShare = 0.3;
// Shorter stretches of one colour are a continuous map's repeated colours, or noise.
constexpr int MinimumBlockLength = 6;
// Between two blocks (and at the strip's ends) at most this many positions of blended colours:
// a smoothed or compressed edge.
constexpr int MaximumTransition = 20;
// The blocks cover at least this share of the strip; with many short blocks, compression
// smears each edge over up to SmearedEdge positions, and the blocks may leave that much
// uncovered at every edge, down to LowestCoverage.
constexpr double MinimumCoverage = 0.7;
constexpr int SmearedEdge = 8;
constexpr double LowestCoverage = 0.6;
// Fewer blocks than this are no colour scale; more read as a continuous map drawn with few
// colours.
constexpr int MinimumSteps = 3;
constexpr int MaximumSteps = 64;

// Two neighbouring blocks whose colours are close are still two levels, as long as they differ
// by more than a block's noise, when a line is drawn between them (a border around every
// block: its colour is unlike either block's), or when both are long and meet at a sharp edge
// (noise and smeared edges blend over several positions).
bool areTwoLevels(const std::vector<QRgb> &colors, const ColorBlock &before,
                  const ColorBlock &after)
{
    const int levels = channelDistance(before.color, after.color);
    if (levels <= BlockSpread) {
        return false;
    }
    if (levels >= 2 * BlockSpread && after.first - before.last <= 2
        && std::min(before.last - before.first, after.last - after.first) + 1
                   >= 2 * MinimumBlockLength) {
        return true;
    }
    for (int i = before.last + 1; i < after.first; ++i) {
        const QRgb line = colors[std::size_t(i)];
        if (std::min(channelDistance(line, before.color), channelDistance(line, after.color))
            > levels + LevelStep) {
            return true;
        }
    }
    return false;
}

// The picture's colours along the strip, as a QImage the strip profile reads.
QImage imageOf(const PixelSource &picture, const BarStrip &strip)
{
    QImage image(strip.rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < strip.rect.height(); ++y) {
        for (int x = 0; x < strip.rect.width(); ++x) {
            const ColorValue color = picture.pixel(strip.rect.left() + x, strip.rect.top() + y);
            image.setPixel(x, y,
                           color == NoPixel ? qRgb(0, 0, 0)
                                            : qRgb(redOf(color), greenOf(color), blueOf(color)));
        }
    }
    return image;
}

} // namespace

std::vector<QRgb> stripColors(const QImage &image, const BarStrip &strip)
{
    const int thickness = strip.thickness();
    const int inset = thickness >= 5 ? 1 : 0;
    std::vector<QRgb> colors;
    colors.reserve(std::size_t(strip.length()));
    ChannelMedian median;
    for (int along = 0; along < strip.length(); ++along) {
        median.clear();
        for (int across = inset; across < thickness - inset; ++across) {
            const int x =
                    strip.isVertical() ? strip.rect.left() + across : strip.rect.left() + along;
            const int y = strip.isVertical() ? strip.rect.top() + along : strip.rect.top() + across;
            median.add(image.pixel(x, y));
        }
        colors.push_back(median.value());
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
               && channelDistance(colors[std::size_t(end + 1)], colors[std::size_t(start)])
                          <= BlockSpread) {
            ++end;
        }
        if (end - start + 1 < MinimumBlockLength) {
            ++start;
            continue;
        }
        const QRgb color = colors[std::size_t((start + end) / 2)];
        // A block that noise or a smeared edge has cut in two: one level, as long as its pieces
        // stay close together (a continuous map's stretches drift apart) and no line is drawn
        // between them.
        if (!blocks.empty() && start - blocks.back().last - 1 <= MaximumTransition
            && channelDistance(color, blocks.back().color) < LevelStep
            && !areTwoLevels(colors, blocks.back(), { start, end, color })) {
            blocks.back().last = end;
        } else {
            blocks.push_back({ start, end, color });
        }
        start = end + 1;
    }
    if (blocks.size() < std::size_t(MinimumSteps) || blocks.size() > std::size_t(MaximumSteps)) {
        return {};
    }
    int covered = 0;
    int drift = 0;
    int levels = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const ColorBlock &block = blocks[i];
        drift += channelDistance(colors[std::size_t(block.first + 1)],
                                 colors[std::size_t(block.last - 1)]);
        if (i > 0) {
            levels += channelDistance(block.color, blocks[i - 1].color);
        }
        covered += blocks[i].last - blocks[i].first + 1;
        const int before = i == 0 ? blocks[i].first : blocks[i].first - blocks[i - 1].last - 1;
        if (before > MaximumTransition) {
            return {};
        }
        if (i > 0 && channelDistance(blocks[i].color, blocks[i - 1].color) < LevelStep
            && !areTwoLevels(colors, blocks[i - 1], blocks[i])) {
            return {};
        }
    }
    const double uncovered =
            std::clamp(double(blocks.size() + 1) * SmearedEdge, (1 - MinimumCoverage) * length,
                       (1 - LowestCoverage) * length);
    if (length - 1 - blocks.back().last > MaximumTransition || covered < length - uncovered
        || drift > MaximumDriftShare * levels) {
        return {};
    }
    return blocks;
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

std::vector<QRgb> barColors(const PixelSource &picture, const FoundBar &bar)
{
    const BarStrip local{ QRect(QPoint(0, 0), bar.strip.rect.size()), bar.strip.orientation };
    std::vector<QRgb> colors = stripColors(imageOf(picture, bar.strip), local);
    const bool fromStart =
            bar.strip.isVertical() ? bar.from.y() <= bar.to.y() : bar.from.x() <= bar.to.x();
    if (!fromStart) {
        std::reverse(colors.begin(), colors.end());
    }
    return colors;
}
