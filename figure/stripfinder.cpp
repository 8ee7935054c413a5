#include "stripfinder.h"

#include "endtriangles.h"
#include "figuregrid.h"
#include "framedends.h"
#include "lossyends.h"
#include "stripcolors.h"
#include "stripendtrim.h"
#include "stripextension.h"
#include "stripgrouping.h"
#include "stripprofile.h"
#include "stripsides.h"
#include "stripstack.h"

#include <QHash>
#include <QSet>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace stripsearch;

namespace {

// A strip of the loose search replaces one of the tight search when it is this much longer.
constexpr double LooseGain = 1.05;
// In a compressed picture, an end of the loose search more than this many pixels beyond the
// tight search's is where the strip ends (on the same sides, to this many pixels).
constexpr int LooseReach = 2;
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
// A colour bar is at least this many times longer than thick; a heat map's column of cells or
// a picture with a gradient top to bottom rarely is.
constexpr double MinimumAspect = 2.5;
// Along at least this share of its length, the pixels beside the strip keep one colour.
constexpr double MinimumCalmSides = 0.7;

BarStrip stripOf(const FigureGrid &grid, int x0, int x1, int y0, int y1)
{
    BarStrip strip;
    if (grid.isTransposed()) {
        strip.rect = QRect(QPoint(y0, x0), QPoint(y1, x1));
        strip.orientation = Qt::Horizontal;
    } else {
        strip.rect = QRect(QPoint(x0, y0), QPoint(x1, y1));
        strip.orientation = Qt::Vertical;
    }
    return strip;
}

void findIn(const QImage &image, const FigureGrid &grid, const RunTolerance &tolerance,
            std::vector<StripCandidate> &found, bool lossy)
{
    std::vector<Stack> stacks = stacksOf(grid, tolerance);
    if (tolerance.compressed) {
        bridgeStacks(grid, tolerance, stacks);
    }
    for (Stack &stack : stacks) {
        // The cheap checks first: a heat map gives many short stacks.
        const int rawLength = stack.rows.back() - stack.rows.front() + 1;
        if (rawLength < MinimumAspect * (stack.last - stack.first + 1)
            || calmness(grid, stack.first, stack.last, stack.rows.front(), stack.rows.back())
                       < MinimumCalmSides) {
            continue;
        }
        trimTriangles(grid, tolerance, stack);
        trimBackground(grid, tolerance, stack);
        trimDetachedEnds(grid, tolerance, stack);
        const StripSides sides(grid, tolerance, stack);
        // A JPEG may keep a strip's rows one colour to the level and still blur its ends.
        const bool exact = !lossy && drawnExactly(grid, stack);
        extendEnds(grid, tolerance, sides, exact, stack);
        trimBlendedEnds(grid, tolerance, stack);
        // A strip drawn without loss has its ends where the earlier steps put them.
        if (!exact) {
            settleEnds(grid, stack);
            meetTriangles(grid, stack);
        }
        reachHiddenEnds(grid, tolerance, sides, stack);
        const int y0 = stack.rows.front();
        const int y1 = stack.rows.back();
        const int length = y1 - y0 + 1;
        const int thickness = stack.last - stack.first + 1;
        if (length < MinimumLength || length < MinimumAspect * thickness) {
            continue;
        }
        const double calm = calmness(grid, stack.first, stack.last, y0, y1);
        if (calm < MinimumCalmSides) {
            continue;
        }
        const BarStrip strip = stripOf(grid, stack.first, stack.last, y0, y1);
        const std::optional<ColorSpread> spread = barColorSpread(stripColors(image, strip));
        if (!spread) {
            continue;
        }
        const int span = spread->span;
        const int distinct = spread->distinct;
        const double filled = double(stack.rows.size()) / double(length);
        const double score = double(length) * filled * calm * std::min(1.0, span / 150.0)
                             * std::min(1.0, distinct / 8.0);
        found.push_back({ strip, score, exact });
    }
}

// A strip of a compressed picture, cut short at an end where the tight search lost it in
// noise (a block edge of the compression across a strip that hardly changes colour), taken
// on to where the loose search found the same strip's end, when that lies clearly farther.
void reachFurther(BarStrip &strip, const BarStrip &loose)
{
    const bool vertical = strip.isVertical();
    const QRect &a = strip.rect;
    const QRect &b = loose.rect;
    const bool sameSides = vertical ? std::abs(a.left() - b.left()) <= LooseReach
                                              && std::abs(a.right() - b.right()) <= LooseReach
                                    : std::abs(a.top() - b.top()) <= LooseReach
                                              && std::abs(a.bottom() - b.bottom()) <= LooseReach;
    if (!sameSides) {
        return;
    }
    QRect reached = a;
    if (vertical) {
        reached.setTop(b.top() < a.top() - LooseReach ? b.top() : a.top());
        reached.setBottom(b.bottom() > a.bottom() + LooseReach ? b.bottom() : a.bottom());
    } else {
        reached.setLeft(b.left() < a.left() - LooseReach ? b.left() : a.left());
        reached.setRight(b.right() > a.right() + LooseReach ? b.right() : a.right());
    }
    strip.rect = reached;
}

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

std::vector<StripCandidate> findStrips(const QImage &image, bool lossy)
{
    std::vector<StripCandidate> found;
    if (image.isNull()) {
        return found;
    }
    const FigureGrid upright(image, false);
    const FigureGrid turned(image, true);
    findIn(image, upright, CleanPicture, found, lossy);
    findIn(image, turned, CleanPicture, found, lossy);
    // The loose search finds the strips of a compressed picture, and in a clean one the same
    // strips as the tight search or a pixel or two into their frames: it replaces a strip of the
    // tight search only where noise has cut that one clearly short.
    std::vector<StripCandidate> loose;
    findIn(image, upright, NoisyPicture, loose, lossy);
    findIn(image, turned, NoisyPicture, loose, lossy);
    const std::size_t tight = found.size();
    for (const StripCandidate &candidate : loose) {
        bool replaces = true;
        for (std::size_t i = 0; i < tight; ++i) {
            BarStrip &other = found[i].strip;
            if (other.orientation != candidate.strip.orientation
                || !other.rect.intersects(candidate.strip.rect)) {
                continue;
            }
            if (candidate.strip.length() < LooseGain * other.length()) {
                replaces = false;
            }
            if (!found[i].lossless) {
                reachFurther(other, candidate.strip);
            }
        }
        if (replaces) {
            found.push_back(candidate);
        }
    }
    std::sort(found.begin(), found.end(),
              [](const StripCandidate &a, const StripCandidate &b) { return a.score > b.score; });
    std::vector<StripCandidate> kept;
    for (const StripCandidate &candidate : found) {
        const bool overlaps = std::any_of(kept.begin(), kept.end(), [&](const StripCandidate &k) {
            const QRect common = k.strip.rect.intersected(candidate.strip.rect);
            return !common.isEmpty();
        });
        if (!overlaps) {
            kept.push_back(candidate);
        }
    }
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < kept.size() && !joined; ++i) {
            for (std::size_t j = i + 1; j < kept.size() && !joined; ++j) {
                if (const auto strip = joinedAcrossFade(image, kept[i].strip, kept[j].strip)) {
                    kept[i].strip = *strip;
                    kept[i].score += kept[j].score;
                    kept[i].lossless = kept[i].lossless && kept[j].lossless;
                    kept.erase(kept.begin() + std::ptrdiff_t(j));
                    joined = true;
                }
            }
        }
    }
    std::sort(kept.begin(), kept.end(),
              [](const StripCandidate &a, const StripCandidate &b) { return a.score > b.score; });
    // Every strip is looked at against all the others before any is taken out.
    std::vector<bool> gridRow(kept.size(), false);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        for (std::size_t j = 0; j < kept.size() && !gridRow[i]; ++j) {
            gridRow[i] = j != i && areGridNeighbours(kept[i].strip, kept[j].strip);
        }
    }
    std::vector<StripCandidate> bars;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (!gridRow[i]) {
            bars.push_back(std::move(kept[i]));
        }
    }
    return bars;
}
