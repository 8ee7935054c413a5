// Finding tick labels, second step: the ink beside a bar, its frame and its pieces of ink.
#include "inkmap.h"

#include "barstrip.h"
#include "figuregrid.h"
#include "sideview.h"

#include <array>
#include <optional>

namespace LabelFinding {

namespace {

// A line along the bar's edge (its frame) covers at least this fraction of the bar's length.
constexpr double FrameCover = 0.5;
// Beyond the frame, a row that is ink along this fraction of the bar's length is solid (a plot
// beside the labels); labels need MinimumLabelRoom rows before it.
constexpr double SolidInk = 0.6;
constexpr int MinimumLabelRoom = 8;

// A pixel right beside the strip that is a mix of the strip's colour and the background, at
// most MaximumEdgeShare strip and within EdgeBlendTolerance of such a mix in every channel,
// is the strip's smoothed edge, not ink.
constexpr double MaximumEdgeShare = 0.95;
constexpr double EdgeBlendTolerance = 12.0;

// Whether a pixel is a mix of the strip's colour beside it and the background, mostly
// background (a frame or tick mark of the strip's own colour stays ink).
bool isEdgeBlend(QRgb pixel, QRgb stripColor, QRgb background)
{
    if (distance(stripColor, background) < MinimumInk) {
        return false;
    }
    const std::optional<double> share =
            mixShare(pixel, stripColor, background, EdgeBlendTolerance);
    return share && *share >= 0 && *share <= MaximumEdgeShare;
}

} // namespace

InkMap inkMap(const SideView &view, const BarStrip &strip, QRgb background)
{
    InkMap ink;
    ink.uCount = view.uCount();
    ink.vCount = view.vCount();
    ink.difference.resize(size_t(ink.uCount) * ink.vCount);
    for (int v = 0; v < ink.vCount; ++v) {
        for (int i = 0; i < ink.uCount; ++i) {
            ink.difference[ink.index(i, v)] =
                std::uint8_t(distance(view.pixel(view.u0() + i, v), background));
        }
    }
    // The strip's smoothed edge: the first pixels beside it, part strip and part background.
    // Beside a dark strip they would be a long stroke of ink that ends the search outwards.
    const int stripFrom = (strip.isVertical() ? strip.rect.top() : strip.rect.left()) - view.u0();
    const int stripTo = stripFrom + strip.length() - 1;
    if (ink.vCount > 0) {
        for (int i = std::max(0, stripFrom - 1); i <= std::min(ink.uCount - 1, stripTo + 1); ++i) {
            const int inside = view.u0() + std::clamp(i, stripFrom, stripTo);
            if (isEdgeBlend(view.pixel(view.u0() + i, 0), view.pixel(inside, -1), background)) {
                ink.difference[ink.index(i, 0)] = 0;
            }
        }
    }
    std::array<int, 256> histogram{};
    for (const std::uint8_t d : ink.difference) {
        ++histogram[d];
    }
    // The largest difference, ignoring the last few pixels (noise).
    const std::int64_t total = std::int64_t(ink.uCount) * ink.vCount;
    std::int64_t seen = 0;
    int largest = 255;
    for (; largest > 0; --largest) {
        seen += histogram[largest];
        if (seen * 1000 > total) {
            break;
        }
    }
    ink.threshold = std::max(MinimumInk, int(largest * InkFraction));

    // The frame: lines along the bar's edge, covering most of its length.
    const int along0 = (strip.isVertical() ? strip.rect.top() : strip.rect.left()) - view.u0();
    const int length = strip.length();
    // Past the usual depth only lines right after the frame found so far count: a compressed
    // strip's blurred edge rows come before its frame.
    const int frameDepth = std::max(4, strip.thickness() / 3);
    for (int v = 0; v < std::min(2 * frameDepth, ink.vCount); ++v) {
        if (v >= frameDepth && v > ink.frameEnd) {
            break;
        }
        int covered = 0;
        for (int i = std::max(0, along0); i < std::min(ink.uCount, along0 + length); ++i) {
            covered += ink.isInk(i, v) ? 1 : 0;
        }
        if (covered >= length * FrameCover) {
            ink.frameEnd = v + 1;
        } else if (v > ink.frameEnd + 1) {
            break;
        }
    }
    return ink;
}

void endBeforeSolidInk(InkMap &ink, const BarStrip &strip, const SideView &view)
{
    const int along0 = (strip.isVertical() ? strip.rect.top() : strip.rect.left()) - view.u0();
    const int from = std::max(0, along0);
    const int to = std::min(ink.uCount, along0 + strip.length());
    for (int v = ink.frameEnd; v < ink.vCount; ++v) {
        int covered = 0;
        for (int i = from; i < to; ++i) {
            covered += ink.isInk(i, v) ? 1 : 0;
        }
        if (covered >= (to - from) * SolidInk) {
            if (v - ink.frameEnd >= MinimumLabelRoom) {
                ink.vCount = v;
                ink.difference.resize(size_t(ink.uCount) * size_t(v));
            }
            return;
        }
    }
}

void findComponents(InkMap &ink, const SideView &view)
{
    ink.label.assign(ink.difference.size(), 0);
    std::vector<int> stack;
    for (int v = ink.frameEnd; v < ink.vCount; ++v) {
        for (int i = 0; i < ink.uCount; ++i) {
            if (!ink.isInk(i, v) || ink.label[ink.index(i, v)] != 0) {
                continue;
            }
            Component c;
            c.id = int(ink.components.size()) + 1;
            ink.label[ink.index(i, v)] = c.id;
            stack.push_back(ink.index(i, v));
            while (!stack.empty()) {
                const int at = stack.back();
                stack.pop_back();
                const int ci = at % ink.uCount;
                const int cv = at / ink.uCount;
                c.include(ci, cv);
                for (int dv = -1; dv <= 1; ++dv) {
                    for (int di = -1; di <= 1; ++di) {
                        const int ni = ci + di;
                        const int nv = cv + dv;
                        if (ni < 0 || nv < ink.frameEnd || ni >= ink.uCount || nv >= ink.vCount) {
                            continue;
                        }
                        const int n = ink.index(ni, nv);
                        if (ink.label[n] == 0 && ink.difference[n] >= ink.threshold) {
                            ink.label[n] = c.id;
                            stack.push_back(n);
                        }
                    }
                }
            }
            ink.components.push_back(c);
        }
    }
    for (Component &c : ink.components) {
        Component absolute = c;
        absolute.uMin += view.u0();
        absolute.uMax += view.u0();
        c.box = view.toPicture(absolute);
    }
}

} // namespace LabelFinding
