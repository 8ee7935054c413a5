// Strip search: the strips of a picture that look like colour bars, step by step.
#include "stripfinder.h"

#include "endtriangles.h"
#include "figuregrid.h"
#include "framedends.h"
#include "lossyends.h"
#include "searchstop.h"
#include "stripcolors.h"
#include "stripendtrim.h"
#include "stripextension.h"
#include "stripgrouping.h"
#include "stripneighbours.h"
#include "stripprofile.h"
#include "stripsides.h"
#include "stripstack.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>

using namespace stripsearch;

namespace {

// A strip of the loose search replaces one of the tight search when it is this much longer.
constexpr double LooseGain = 1.05;
// In a compressed picture, an end of the loose search more than this many pixels beyond the
// tight search's is where the strip ends (on the same sides, to this many pixels).
constexpr int LooseReach = 2;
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
            std::vector<StripCandidate> &found, bool lossy, const SearchStop *stop)
{
    std::vector<Stack> stacks = stacksOf(grid, tolerance, stop);
    if (tolerance.compressed) {
        bridgeStacks(grid, tolerance, stacks);
    }
    for (Stack &stack : stacks) {
        if (isStopped(stop)) {
            return;
        }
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

// The loose search's strips added to the tight search's where they are clearly longer; the
// tight search's strips of a compressed picture taken on to where the loose search ends them.
void addLooseStrips(std::vector<StripCandidate> &found, const std::vector<StripCandidate> &loose)
{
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
}

// The strips, best first, that overlap no better one.
std::vector<StripCandidate> withoutOverlaps(const std::vector<StripCandidate> &found)
{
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
    return kept;
}

} // namespace

std::vector<StripCandidate> findStrips(const QImage &image, bool lossy, const SearchStop *stop)
{
    std::vector<StripCandidate> found;
    if (image.isNull()) {
        return found;
    }
    const FigureGrid upright(image, false);
    const FigureGrid turned(image, true);
    findIn(image, upright, CleanPicture, found, lossy, stop);
    findIn(image, turned, CleanPicture, found, lossy, stop);
    // The loose search finds the strips of a compressed picture, and in a clean one the same
    // strips as the tight search or a pixel or two into their frames: it replaces a strip of the
    // tight search only where noise has cut that one clearly short.
    std::vector<StripCandidate> loose;
    findIn(image, upright, NoisyPicture, loose, lossy, stop);
    findIn(image, turned, NoisyPicture, loose, lossy, stop);
    addLooseStrips(found, loose);
    std::sort(found.begin(), found.end(),
              [](const StripCandidate &a, const StripCandidate &b) { return a.score > b.score; });
    std::vector<StripCandidate> kept = withoutOverlaps(found);
    joinAcrossFades(image, kept);
    std::sort(kept.begin(), kept.end(),
              [](const StripCandidate &a, const StripCandidate &b) { return a.score > b.score; });
    return withoutGridRows(std::move(kept));
}
