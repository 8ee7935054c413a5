// Strip profile: the blocks of a stepped strip, read from colours stored without loss or through
// compression noise.
#include "stripsteps.h"

#include "figuregrid.h"

#include <algorithm>
#include <array>
#include <cmath>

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
// Fewer blocks than this are no colour scale (two levels may be, a map of two colours); more read
// as a continuous map drawn with few colours.
constexpr int FewestSteps = 2;
constexpr int MostSteps = 64;
// Stored without loss, each block of a stepped strip is one colour: along it the colours vary by
// at most ExactNoise (the dithering some renderers leave after the median across), while
// neighbouring blocks differ by at least ExactLevel. A continuous map drawn a colour every few
// pixels changes by a level or two at a time and drifts on from block to block.
constexpr int ExactNoise = 1;
constexpr int ExactLevel = 3;
// Dithering may also drift a block's colour by a level or two along it; a continuous map drifts
// on.
constexpr int ExactDrift = 2;
// Between two such blocks (and at the strip's ends) at most ExactTransition positions, each a
// blend of the colours beside it: an edge that falls between pixels, smoothed.
constexpr int ExactTransition = 2;
// A block shorter than this (its blended edges shared with its neighbours) cannot be told from
// a continuous map's colours drawn a pixel or two each.
constexpr double MinimumExactBlock = 3;
// Blocks shorter than MinimumBlockLength count only as a row of equal blocks, as plotting
// programs draw them: each within ExactEvenness pixels of their typical length (an edge falls
// between pixels, a block's length varies by one).
constexpr double ExactEvenness = 1.5;
// An end block at least this share of the typical length is one partly hidden under the frame.
constexpr double MinimumEndShare = 0.5;
// Read through compression noise, the blocks count only as a row of equal blocks as well: two
// neighbouring levels the noise has run together read as one block twice as long, one level cut
// in two as two short ones. Each within this share of their typical length.
constexpr double NoisyEvenness = 0.4;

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

// Where the edge between two neighbouring blocks lies, in positions from the strip's start (the
// edge before position i at i): in the middle of the blended positions between them.
double edgeBetween(const ColorBlock &before, const ColorBlock &after)
{
    return (before.last + 1 + after.first) / 2.0;
}

// The length of each block, edge to edge: the first from the strip's start, the last to its end.
std::vector<double> blockLengths(const std::vector<ColorBlock> &blocks, int length)
{
    std::vector<double> lengths;
    double start = 0;
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
        const double edge = edgeBetween(blocks[i], blocks[i + 1]);
        lengths.push_back(edge - start);
        start = edge;
    }
    lengths.push_back(length - start);
    return lengths;
}

// The typical length of the blocks: the median of the inner ones, or of two blocks the longer
// (the strip's ends may cut an end block short).
double typicalLength(std::vector<double> lengths)
{
    if (lengths.size() < 3) {
        return *std::max_element(lengths.begin(), lengths.end());
    }
    const auto middle = lengths.begin() + std::ptrdiff_t(lengths.size() / 2);
    std::nth_element(lengths.begin() + 1, middle, lengths.end() - 1);
    return *middle;
}

// Whether the blocks come as a row of equal blocks: each inner one within slack pixels and share
// of their typical length, and the end ones no longer.
bool areEven(const std::vector<ColorBlock> &blocks, int length, double slack, double share)
{
    const std::vector<double> lengths = blockLengths(blocks, length);
    const double typical = typicalLength(lengths);
    slack += share * typical;
    return std::all_of(lengths.begin() + 1, lengths.end() - 1,
                       [&](double l) { return std::abs(l - typical) <= slack; })
           && lengths.front() <= typical + slack && lengths.back() <= typical + slack;
}

// Whether the two halves of a block differ in colour (their medians, by a level or more).
bool hasTwoHalves(const std::vector<QRgb> &colors, const ColorBlock &block)
{
    const int middle = (block.first + block.last + 1) / 2;
    const auto medianOver = [&](int first, int last) {
        ChannelMedian median;
        for (int i = first; i <= last; ++i) {
            median.add(colors[std::size_t(i)]);
        }
        return median.value();
    };
    return middle > block.first
           && medianOver(block.first, middle - 1) != medianOver(middle, block.last);
}

// Whether every channel of color lies between those of a and b, to within ExactNoise.
bool isBlendOf(QRgb color, QRgb a, QRgb b)
{
    const auto between = [](int value, int p, int q) {
        return value >= std::min(p, q) - ExactNoise && value <= std::max(p, q) + ExactNoise;
    };
    return between(qRed(color), qRed(a), qRed(b)) && between(qGreen(color), qGreen(a), qGreen(b))
           && between(qBlue(color), qBlue(a), qBlue(b));
}

// The range of each channel over a stretch of colours.
class ChannelRange
{
public:
    explicit ChannelRange(QRgb color)
        : m_low{ qRed(color), qGreen(color), qBlue(color) }, m_high(m_low)
    { }
    void add(QRgb color)
    {
        const std::array<int, 3> channels{ qRed(color), qGreen(color), qBlue(color) };
        for (std::size_t c = 0; c < 3; ++c) {
            m_low[c] = std::min(m_low[c], channels[c]);
            m_high[c] = std::max(m_high[c], channels[c]);
        }
    }
    // The largest range of one channel.
    int spread() const
    {
        return std::max({ m_high[0] - m_low[0], m_high[1] - m_low[1], m_high[2] - m_low[2] });
    }
    // Whether the two ranges have a level in common in every channel.
    bool overlaps(const ChannelRange &other) const
    {
        for (std::size_t c = 0; c < 3; ++c) {
            if (std::max(m_low[c], other.m_low[c]) > std::min(m_high[c], other.m_high[c])) {
                return false;
            }
        }
        return true;
    }

private:
    std::array<int, 3> m_low;
    std::array<int, 3> m_high;
};

// The range of the colours from first to last.
ChannelRange rangeOver(const std::vector<QRgb> &colors, int first, int last)
{
    ChannelRange range(colors[std::size_t(first)]);
    for (int i = first + 1; i <= last; ++i) {
        range.add(colors[std::size_t(i)]);
    }
    return range;
}

// The stretches of at least two positions whose colours vary by at most ExactNoise in every
// channel, those that dithering has parted joined again: neighbours whose colours share a level
// in every channel and together vary by at most ExactDrift. (A staircase of a continuous map,
// each step a level or two from the last, shares none.)
std::vector<ColorBlock> exactRuns(const std::vector<QRgb> &colors)
{
    std::vector<ColorBlock> runs;
    const int length = int(colors.size());
    int start = 0;
    while (start < length) {
        ChannelRange range(colors[std::size_t(start)]);
        int end = start;
        while (end + 1 < length) {
            ChannelRange wider = range;
            wider.add(colors[std::size_t(end + 1)]);
            if (wider.spread() > ExactNoise) {
                break;
            }
            range = wider;
            ++end;
        }
        // A single position between runs is a blended edge, or noise.
        if (end > start) {
            const bool dithered =
                    !runs.empty() && start - runs.back().last - 1 <= ExactTransition
                    && rangeOver(colors, runs.back().first, runs.back().last).overlaps(range)
                    && rangeOver(colors, runs.back().first, end).spread() <= ExactDrift;
            if (dithered) {
                runs.back().last = end;
                runs.back().color = colors[std::size_t((runs.back().first + end) / 2)];
            } else {
                runs.push_back({ start, end, colors[std::size_t((start + end) / 2)] });
            }
        }
        start = end + 1;
    }
    return runs;
}

} // namespace

std::vector<ColorBlock> exactSteps(const std::vector<QRgb> &colors)
{
    const int length = int(colors.size());
    const std::vector<ColorBlock> blocks = exactRuns(colors);
    if (blocks.size() < std::size_t(FewestSteps) || blocks.size() > std::size_t(MostSteps)
        || blocks.front().first > ExactTransition
        || length - 1 - blocks.back().last > ExactTransition) {
        return {};
    }
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        const ColorBlock &before = blocks[i - 1];
        const ColorBlock &after = blocks[i];
        if (after.first - before.last - 1 > ExactTransition
            || channelDistance(before.color, after.color) < ExactLevel) {
            return {};
        }
        for (int at = before.last + 1; at < after.first; ++at) {
            if (!isBlendOf(colors[std::size_t(at)], before.color, after.color)) {
                return {};
            }
        }
    }
    const std::vector<double> lengths = blockLengths(blocks, length);
    const double shortest =
            lengths.size() < 3 ? length : *std::min_element(lengths.begin() + 1, lengths.end() - 1);
    // An end block much shorter than the others may be a blend with the frame as well as a block
    // the frame hides part of: counted or not, the count may be one off.
    const double typical = typicalLength(lengths);
    if (shortest < MinimumExactBlock
        || std::min(lengths.front(), lengths.back()) < MinimumEndShare * typical
        || (shortest < MinimumBlockLength && !areEven(blocks, length, ExactEvenness, 0))) {
        return {};
    }
    // A block longer than the others whose halves differ, if by a level only, holds two levels
    // a map has in nearly one colour (a rainbow's pure blue): counted as one, the count would
    // be one short.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (lengths[i] > typical + ExactEvenness && hasTwoHalves(colors, blocks[i])) {
            return {};
        }
    }
    return blocks;
}

std::vector<ColorBlock> stepsThroughNoise(const std::vector<QRgb> &colors)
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
    if (blocks.size() < std::size_t(FewestSteps) || blocks.size() > std::size_t(MostSteps)) {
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
        || drift > MaximumDriftShare * levels || !areEven(blocks, length, 0, NoisyEvenness)) {
        return {};
    }
    return blocks;
}
