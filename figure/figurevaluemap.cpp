// Value map: colours turned into values through a found bar, finer than a value a pixel.
#include "figurevaluemap.h"

#include "areacolors.h"
#include "colorplaces.h"
#include "figuregrid.h"
#include "nearestcolor.h"
#include "pixelsource.h"
#include "stripprofile.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Neighbouring bar positions whose colours differ by at most this (largest channel difference)
// show one colour of the map: the colour stands for the middle of them. Noise in a compressed
// bar only cuts such stretches shorter, and the values between neighbouring colours are
// interpolated anyway.
constexpr int PlateauNoise = 0;
// A bar's colours this near either end may fade into the figure's background, to within
// FadedEndDistance in every channel (the background's own tolerance in the area search); a
// compressed picture blurs the outermost ones with the frame.
constexpr std::size_t BackgroundEndStretch = 16;
constexpr int FadedEndDistance = BackgroundTolerance;
// The cache of answers: a slot per hash of the colour.
constexpr std::size_t CacheSlots = std::size_t(1) << 17;

struct Node
{
    /// The position along the bar, from its low end, of the colour's middle.
    double position;
    QRgb color;
};

QRgb rgbOf(ColorValue color)
{
    return qRgb(redOf(color), greenOf(color), blueOf(color));
}

ColorValue valueOf(QRgb color)
{
    return colorValue(qRed(color), qGreen(color), qBlue(color));
}

// Whether the bar shows the figure's background colour, so that a pixel of it may be data: the
// bar holds the very colour, or fades into it at an end (a grey map's white end, whose last
// pixels cannot be told from the background and are left out of the strip). A diverging map's
// near-white middle does not: an empty cell drawn white is no value there.
bool showsBackground(const std::vector<QRgb> &colors, const FigureBackground &background)
{
    const std::size_t ends = std::min(colors.size(), BackgroundEndStretch);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const int distance = channelDistance(colors[i], background.color);
        const bool atEnd = i < ends || i >= colors.size() - ends;
        if (distance == 0 || (atEnd && distance <= FadedEndDistance)) {
            return true;
        }
    }
    return false;
}

} // namespace

struct FigureValueMap::Data
{
    BarRange range{ 0, 1, false };
    int tolerance = 0;
    double lastPosition = 1;
    std::vector<Node> nodes;
    std::unique_ptr<NearestColor> nearest;
    std::unique_ptr<ColorPlaces> places;
    bool stepped = false;
    // The figure's background where it stands for no value: where the bar shows the very
    // colour, a pixel of it may as well be data.
    std::optional<FigureBackground> background;

    struct Slot
    {
        std::uint32_t color = 0;
        double fraction = 0;
        Withheld withheld = Withheld::No;
    };
    std::vector<Slot> cache;

    double fractionOfNode(std::int64_t node, QRgb color) const;
    Reading read(QRgb color) const;
    double valueAt(double fraction) const;
};

double FigureValueMap::Data::fractionOfNode(std::int64_t node, QRgb color) const
{
    const Node &at = nodes[std::size_t(node)];
    double position = at.position;
    if (!stepped) {
        // The colour may lie between this node's colour and a neighbour's: the nearer of the
        // two segments, at most half way along it, places it between their positions.
        double best = std::numeric_limits<double>::max();
        for (const std::int64_t other : { node - 1, node + 1 }) {
            if (other < 0 || other >= std::int64_t(nodes.size())) {
                continue;
            }
            const Node &next = nodes[std::size_t(other)];
            const double dr = qRed(next.color) - qRed(at.color);
            const double dg = qGreen(next.color) - qGreen(at.color);
            const double db = qBlue(next.color) - qBlue(at.color);
            const double span = dr * dr + dg * dg + db * db;
            if (span <= 0) {
                continue;
            }
            const double t = std::clamp(((qRed(color) - qRed(at.color)) * dr
                                         + (qGreen(color) - qGreen(at.color)) * dg
                                         + (qBlue(color) - qBlue(at.color)) * db)
                                                / span,
                                        0.0, 0.5);
            const double er = qRed(at.color) + t * dr - qRed(color);
            const double eg = qGreen(at.color) + t * dg - qGreen(color);
            const double eb = qBlue(at.color) + t * db - qBlue(color);
            const double distance = er * er + eg * eg + eb * eb;
            if (distance < best) {
                best = distance;
                position = at.position + t * (next.position - at.position);
            }
        }
    }
    return lastPosition > 0 ? std::clamp(position / lastPosition, 0.0, 1.0) : 0.0;
}

FigureValueMap::Reading FigureValueMap::Data::read(QRgb color) const
{
    const std::int64_t node = nearest->nearest(::valueOf(color));
    if (node < 0) {
        return {};
    }
    if (background && background->isShownBy(color, nodes[std::size_t(node)].color)) {
        return { std::nullopt, Withheld::Background };
    }
    if (places->liesAtTwoPlaces(color, std::size_t(node))) {
        return { std::nullopt, Withheld::TwoPlaces };
    }
    return { fractionOfNode(node, color), Withheld::No };
}

double FigureValueMap::Data::valueAt(double fraction) const
{
    const double low = range.low();
    const double high = range.high();
    if (range.isLogarithmic()) {
        return low * std::pow(high / low, fraction);
    }
    return low + (high - low) * fraction;
}

FigureValueMap::FigureValueMap(const PixelSource &picture, const FoundBar &bar,
                               const BarRange &range, int tolerance, const FigureLook &look)
    : m_data(std::make_unique<Data>())
{
    Data &data = *m_data;
    data.range = range;
    data.tolerance = tolerance;
    data.cache.resize(CacheSlots);

    const std::vector<QRgb> colors = barColors(picture, bar);
    const int length = int(colors.size());
    data.lastPosition = std::max(1, length - 1);

    std::vector<ColorBlock> blocks;
    if (bar.kind == FoundBar::Kind::Stepped) {
        blocks = colorSteps(colors);
    }
    data.stepped = !blocks.empty();
    if (data.stepped) {
        // Each block reaches half way into the blended positions beside it, and the outer ones
        // to the ends of the strip: its values run over that stretch, and its colour stands for
        // their middle.
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const double start = i == 0 ? -0.5 : (blocks[i - 1].last + blocks[i].first) / 2.0;
            const double end = i + 1 == blocks.size()
                                       ? length - 0.5
                                       : (blocks[i].last + blocks[i + 1].first) / 2.0;
            data.nodes.push_back({ (start + end) / 2, blocks[i].color });
        }
    } else {
        for (const ColorBlock &plateau : colorPlateaus(colors, PlateauNoise)) {
            data.nodes.push_back({ plateau.middle(), plateau.color });
        }
    }
    std::vector<IndexedColor> indexed;
    std::vector<double> positions;
    std::vector<QRgb> nodeColors;
    for (std::size_t i = 0; i < data.nodes.size(); ++i) {
        indexed.push_back({ ::valueOf(data.nodes[i].color), std::int64_t(i) });
        positions.push_back(data.nodes[i].position);
        nodeColors.push_back(data.nodes[i].color);
    }
    data.nearest = std::make_unique<NearestColor>(indexed, tolerance * tolerance);
    // A stepped bar's blocks keep their colours in a compressed picture: each is read as the
    // median of a stretch of one colour.
    data.places = std::make_unique<ColorPlaces>(positions, nodeColors, data.lastPosition, tolerance,
                                                !data.stepped, look.lossy && !data.stepped);
    if (look.background && !showsBackground(colors, *look.background)) {
        data.background = look.background;
    }
}

FigureValueMap::~FigureValueMap() = default;

FigureValueMap::Reading FigureValueMap::readingOf(ColorValue color)
{
    if (color < 0) {
        return {};
    }
    Data &data = *m_data;
    const std::uint32_t key = std::uint32_t(color) + 1;
    Data::Slot &slot = data.cache[(std::uint32_t(color) * 2654435761u >> 15) & (CacheSlots - 1)];
    if (slot.color != key) {
        const Reading reading = data.read(rgbOf(color));
        slot.color = key;
        slot.fraction = reading.fraction.value_or(-1);
        slot.withheld = reading.withheld;
    }
    if (slot.fraction < 0) {
        return { std::nullopt, slot.withheld };
    }
    return { slot.fraction, Withheld::No };
}

std::optional<double> FigureValueMap::fractionOf(ColorValue color)
{
    return readingOf(color).fraction;
}

std::optional<double> FigureValueMap::valueOf(ColorValue color)
{
    const auto fraction = fractionOf(color);
    if (!fraction) {
        return std::nullopt;
    }
    return m_data->valueAt(*fraction);
}
