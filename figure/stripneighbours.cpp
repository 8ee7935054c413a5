// Strip search: strips beside each other, joined across a fade or left out as rows of a grid.
#include "stripneighbours.h"

#include "figuregrid.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace stripsearch {

namespace {

// Rows of a grid of cells are as long and as thick to within these, and lines of at most
// GridLine pixels apart.
constexpr int GridSlack = 3;
constexpr double GridThickness = 1.25;
constexpr int GridLine = 4;
// Two strips in line are one across at most this many rows of one colour alike to both their
// facing ends (to within FadeStep, largest channel difference).
constexpr int MaximumFade = 16;
constexpr int FadeStep = 12;
// The pixels this near a strip's sides are left out of its colour across there.
constexpr int AcrossInset = 2;

// The colour across a strip at a position along it: the median of each channel over its inner
// pixels.
QRgb colorAcross(const QImage &image, const BarStrip &strip, int position)
{
    ChannelMedian median;
    const QRect &rect = strip.rect;
    const int inner0 = (strip.isVertical() ? rect.left() : rect.top()) + AcrossInset;
    const int inner1 = (strip.isVertical() ? rect.right() : rect.bottom()) - AcrossInset;
    for (int across = inner0; across <= inner1; ++across) {
        median.add(strip.isVertical() ? image.pixel(across, position)
                                      : image.pixel(position, across));
    }
    return median.value();
}

// Two strips in line, one after the other along a bar, that are one: a bar without a frame whose
// colours fade into the background's (a diverging map's near-white middle in a JPEG) is parted
// where noise hides it from its sides. The rows between are one colour across, alike to both
// strips' facing ends, and as few as MaximumFade.
std::optional<BarStrip> joinedAcrossFade(const QImage &image, const BarStrip &a, const BarStrip &b)
{
    if (a.orientation != b.orientation) {
        return std::nullopt;
    }
    const bool vertical = a.isVertical();
    const auto across0 = [&](const QRect &r) { return vertical ? r.left() : r.top(); };
    const auto across1 = [&](const QRect &r) { return vertical ? r.right() : r.bottom(); };
    const auto along0 = [&](const QRect &r) { return vertical ? r.top() : r.left(); };
    const auto along1 = [&](const QRect &r) { return vertical ? r.bottom() : r.right(); };
    const BarStrip &first = along0(a.rect) <= along0(b.rect) ? a : b;
    const BarStrip &second = &first == &a ? b : a;
    if (std::abs(across0(a.rect) - across0(b.rect)) > GridSlack
        || std::abs(across1(a.rect) - across1(b.rect)) > GridSlack
        || std::min(a.thickness(), b.thickness()) < 2 * AcrossInset + 1) {
        return std::nullopt;
    }
    const int from = along1(first.rect) + 1;
    const int to = along0(second.rect) - 1;
    if (to < from || to - from + 1 > MaximumFade) {
        return std::nullopt;
    }
    const QRgb end = colorAcross(image, first, from - 1);
    const QRgb start = colorAcross(image, second, to + 1);
    if (channelDistance(end, start) > FadeStep) {
        return std::nullopt;
    }
    const int inner0 = across0(first.rect) + AcrossInset;
    const int inner1 = across1(first.rect) - AcrossInset;
    for (int position = from; position <= to; ++position) {
        const QRgb color = colorAcross(image, first, position);
        if (channelDistance(color, end) > FadeStep || channelDistance(color, start) > FadeStep) {
            return std::nullopt;
        }
        for (int across = inner0; across <= inner1; ++across) {
            const QRgb pixel =
                    vertical ? image.pixel(across, position) : image.pixel(position, across);
            if (channelDistance(pixel, color) > FadeStep) {
                return std::nullopt;
            }
        }
    }
    // The first strip's sides, from its start to the second's end.
    BarStrip joined = first;
    if (vertical) {
        joined.rect.setBottom(second.rect.bottom());
    } else {
        joined.rect.setRight(second.rect.right());
    }
    return joined;
}

// Whether two strips are neighbouring rows (columns) of a grid of cells, a heat map drawn with
// lines between its cells: as long, at the same place along, as thick, and only such a line
// apart across. A colour bar has no twin right beside it.
bool areGridNeighbours(const BarStrip &a, const BarStrip &b)
{
    if (a.orientation != b.orientation) {
        return false;
    }
    const bool vertical = a.isVertical();
    const QRect &p = a.rect;
    const QRect &q = b.rect;
    const auto near = [](int x, int y) { return std::abs(x - y) <= GridSlack; };
    const bool alongAlike = vertical ? near(p.top(), q.top()) && near(p.bottom(), q.bottom())
                                     : near(p.left(), q.left()) && near(p.right(), q.right());
    const int thin = std::min(a.thickness(), b.thickness());
    const int thick = std::max(a.thickness(), b.thickness());
    const int gap = vertical ? std::max(q.left() - p.right(), p.left() - q.right()) - 1
                             : std::max(q.top() - p.bottom(), p.top() - q.bottom()) - 1;
    return alongAlike && thick <= GridThickness * thin && gap >= 0 && gap <= GridLine;
}

} // namespace

void joinAcrossFades(const QImage &image, std::vector<StripCandidate> &strips)
{
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < strips.size() && !joined; ++i) {
            for (std::size_t j = i + 1; j < strips.size() && !joined; ++j) {
                if (const auto strip = joinedAcrossFade(image, strips[i].strip, strips[j].strip)) {
                    strips[i].strip = *strip;
                    strips[i].score += strips[j].score;
                    strips[i].lossless = strips[i].lossless && strips[j].lossless;
                    strips.erase(strips.begin() + std::ptrdiff_t(j));
                    joined = true;
                }
            }
        }
    }
}

std::vector<StripCandidate> withoutGridRows(std::vector<StripCandidate> strips)
{
    // Every strip is looked at against all the others before any is taken out.
    std::vector<bool> gridRow(strips.size(), false);
    for (std::size_t i = 0; i < strips.size(); ++i) {
        for (std::size_t j = 0; j < strips.size() && !gridRow[i]; ++j) {
            gridRow[i] = j != i && areGridNeighbours(strips[i].strip, strips[j].strip);
        }
    }
    std::vector<StripCandidate> bars;
    for (std::size_t i = 0; i < strips.size(); ++i) {
        if (!gridRow[i]) {
            bars.push_back(std::move(strips[i]));
        }
    }
    return bars;
}

} // namespace stripsearch
