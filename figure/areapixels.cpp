// Finding the data area: which pixels are data, and which part it no more than a seam does.
#include "areapixels.h"

#include "areacolors.h"
#include "figurebackground.h"
#include "figuregrid.h"

#include <QImage>

#include <algorithm>

namespace {

// A pixel within this distance of a bar colour may be data; wide enough for JPEG noise.
constexpr int AreaTolerance = 30;
// The slots of the cache of answers by colour.
constexpr std::size_t AnswerSlots = std::size_t(1) << 16;
// The cells' colour blended with the background (a heat map drawn as a vector graphic and
// rendered) makes a seam to within this in every channel.
constexpr double GridBlendTolerance = 12;
// A dark line drawn between the cells is a seam where the cells beside it are brighter than it
// by at least LineContrast in their brightest channel.
constexpr int LineContrast = 48;
// In a compressed picture, between two cells of different colours, pixels whose every channel
// lies between the cells' (to within CellEdgeSlack) are their blurred edge, and part nothing.
constexpr int CellEdgeSlack = 32;

NearestColor nearestOf(const std::vector<QRgb> &barColors)
{
    std::vector<IndexedColor> colors;
    for (std::size_t i = 0; i < barColors.size(); ++i) {
        const QRgb c = barColors[i];
        colors.push_back({ colorValue(qRed(c), qGreen(c), qBlue(c)), std::int64_t(i) });
    }
    return NearestColor(colors, AreaTolerance * AreaTolerance);
}

int brightestOf(QRgb color)
{
    return std::max({ qRed(color), qGreen(color), qBlue(color) });
}

} // namespace

bool isBlendOf(QRgb color, QRgb data, QRgb background)
{
    const std::optional<double> share = mixShare(color, data, background, GridBlendTolerance);
    return share && *share > 0 && *share < 1;
}

AreaPixels::AreaPixels(const QImage &image, const std::vector<QRgb> &barColors, bool compressed,
                       bool acrossLines)
    : m_nearest(nearestOf(barColors)),
      m_background(borderColor(image)),
      m_compressed(compressed),
      m_acrossLines(acrossLines),
      m_answers(AnswerSlots, 0)
{ }

bool AreaPixels::isData(QRgb color)
{
    const QRgb pixel = color & 0xFFFFFFu;
    QRgb &slot = m_answers[(pixel * 2654435761u >> 12) & (AnswerSlots - 1)];
    if (slot != 0 && (slot & 0xFFFFFFu) == pixel) {
        return (slot >> 24) == 2;
    }
    const bool answer =
            channelDistance(pixel, m_background) > BackgroundTolerance
            && m_nearest.nearest(colorValue(qRed(pixel), qGreen(pixel), qBlue(pixel))) >= 0;
    slot = pixel | (answer ? 2u << 24 : 1u << 24);
    return answer;
}

bool AreaPixels::isBackgroundOrData(QRgb pixel)
{
    return !(channelDistance(pixel, m_background) > BackgroundTolerance
             && m_nearest.nearest(colorValue(qRed(pixel), qGreen(pixel), qBlue(pixel))) < 0);
}

bool AreaPixels::isLine(QRgb color, QRgb data) const
{
    const int brightest = brightestOf(color);
    return m_acrossLines && brightestOf(data) >= brightest + LineContrast
           && ((brightest <= MaximumFrameBrightness && hueOf(color) <= MaximumFrameHue)
               || isBlendOf(color, data, qRgb(0, 0, 0)));
}

bool AreaPixels::isSeam(QRgb color, QRgb data) const
{
    return isBlendOf(color, data, m_background) || isLine(color, data);
}

bool AreaPixels::seamReaches(QRgb color, QRgb data) const
{
    return !m_acrossLines || isBlendOf(color, data, m_background)
           || brightestOf(data) >= brightestOf(color) + LineContrast;
}

bool AreaPixels::isCellEdge(QRgb color, QRgb one, QRgb other) const
{
    if (!m_compressed) {
        return false;
    }
    const auto between = [](int c, int a, int b) {
        return c >= std::min(a, b) - CellEdgeSlack && c <= std::max(a, b) + CellEdgeSlack;
    };
    return between(qRed(color), qRed(one), qRed(other))
           && between(qGreen(color), qGreen(one), qGreen(other))
           && between(qBlue(color), qBlue(one), qBlue(other));
}
