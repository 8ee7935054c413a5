// Finding tick labels, third step: tick marks, outward or drawn inwards, and the end lines.
#include "tickmarks.h"

#include "barstrip.h"
#include "colorvalue.h"
#include "inkmap.h"
#include "labelgrouping.h"
#include "scalepicture.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace LabelFinding {

namespace {

// Tick marks start at most this many pixels out from the frame, or from the strip where there
// is none: a smoothed edge and a gap of a pixel may come between.
constexpr int TickGap = 2;
// A tick mark covers at least this share of the rectangle around it; a glyph's curves and
// holes leave more room.
constexpr double SolidMark = 0.75;
// Inward tick marks are looked for in this fraction of the strip's thickness at its edge.
constexpr double InwardTickDepth = 0.3;

// The darkness-weighted middle along the bar of a tick mark's pixels and their neighbours.
double tickCentre(const InkMap &ink, const Component &c, int u0)
{
    double sum = 0;
    double weighted = 0;
    for (int v = c.vMin; v <= c.vMax; ++v) {
        for (int i = std::max(0, c.uMin - 1); i <= std::min(ink.uCount - 1, c.uMax + 1); ++i) {
            const int label = ink.label[ink.index(i, v)];
            if (label != 0 && label != c.id) {
                continue;
            }
            const double w = ink.difference[ink.index(i, v)];
            sum += w;
            weighted += w * i;
        }
    }
    return u0 + (sum > 0 ? weighted / sum : (c.uMin + c.uMax) / 2.0);
}

} // namespace

std::vector<bool> tickMarks(const InkMap &ink, int maximumWidth, int maximumLength,
                            int maximumGlyph, bool vertical)
{
    const std::vector<Component> &components = ink.components;
    const auto solid = [](const Component &c) {
        return c.count >= SolidMark * c.uExtent() * c.vExtent();
    };
    const auto startsAtFrame = [&](const Component &c) {
        return c.vMin <= ink.frameEnd + TickGap;
    };
    const auto isGlyph = [&](const Component &c) {
        return c.uExtent() <= maximumGlyph && c.vExtent() <= maximumGlyph;
    };
    // Glyphs too wide for marks at the frame: the labels are printed against it.
    const bool textAtFrame =
            std::any_of(components.begin(), components.end(), [&](const Component &c) {
                return startsAtFrame(c) && isGlyph(c) && c.uExtent() > maximumWidth && !solid(c);
            });
    const auto besideText = [&](const Component &c, const Component &glyph) {
        if (solid(glyph) && (vertical || solid(c))) {
            return false;
        }
        if (vertical) {
            const int gap = glyph.vMin - c.vMax - 1;
            return c.uMin >= glyph.uMin && c.uMax <= glyph.uMax && gap >= 0
                   && gap <= (textAtFrame ? std::max(2, glyph.uExtent() / 4)
                                          : std::max(1, glyph.uExtent() / 8))
                   && c.vExtent() <= glyph.uExtent() && 3 * c.uExtent() <= glyph.uExtent();
        }
        const int gap = std::max(c.uMin, glyph.uMin) - std::min(c.uMax, glyph.uMax) - 1;
        const int overlap = std::min(c.vMax, glyph.vMax) - std::max(c.vMin, glyph.vMin) + 1;
        return (std::abs(c.vMin - glyph.vMin) <= 1 || std::abs(c.vMax - glyph.vMax) <= 1)
               && 2 * overlap >= std::max(c.vExtent(), glyph.vExtent()) && gap >= 0
               && gap <= CharacterGap * std::max(c.vExtent(), glyph.vExtent());
    };
    std::vector<bool> isTick(components.size());
    // The glyphs near the frame that a mark's neighbours would be; in noise, too many to look
    // at pairwise, and no labels are read there anyway.
    std::vector<const Component *> near;
    for (const Component &c : components) {
        if (isGlyph(c) && c.vMin <= ink.frameEnd + TickGap + maximumLength) {
            near.push_back(&c);
        }
    }
    const bool readable = near.size() <= MaximumGlyphs;
    for (std::size_t i = 0; i < components.size(); ++i) {
        const Component &c = components[i];
        isTick[i] = startsAtFrame(c) && c.uExtent() <= maximumWidth
                    && c.vExtent() <= maximumLength;
        for (std::size_t j = 0; readable && j < near.size() && isTick[i]; ++j) {
            isTick[i] = near[j] == &c || !besideText(c, *near[j]);
        }
    }
    return isTick;
}

OutwardTicks outwardTicks(const InkMap &ink, const std::vector<bool> &isTick, int u0)
{
    OutwardTicks result;
    for (std::size_t i = 0; i < ink.components.size(); ++i) {
        const Component &c = ink.components[i];
        if (isTick[i]) {
            result.ticks.push_back({ tickCentre(ink, c, u0), c.vExtent() });
            result.end = std::max(result.end, c.vMax + 1);
        }
    }
    return result;
}

std::optional<double> tickOf(const std::vector<Tick> &ticks, double middle, double reach)
{
    int longest = 0;
    for (const Tick &tick : ticks) {
        if (std::abs(tick.position - middle) <= reach) {
            longest = std::max(longest, tick.length);
        }
    }
    std::optional<double> best;
    for (const Tick &tick : ticks) {
        if (std::abs(tick.position - middle) <= reach && tick.length * 4 >= longest * 3
            && (!best || std::abs(tick.position - middle) < std::abs(*best - middle))) {
            best = tick.position;
        }
    }
    return best;
}

std::vector<Tick> inwardTicks(const ScalePicture &picture, const BarStrip &strip, BarSide side,
                              int maximumWidth)
{
    const QImage &image = picture.image();
    const QRect &rect = strip.rect;
    const int depth = std::max(1, int(strip.thickness() * InwardTickDepth));
    const bool vertical = strip.isVertical();
    const int along0 = vertical ? rect.top() : rect.left();
    std::vector<int> marks(strip.length(), 0);
    auto at = [&](int u, int w) {
        // w counts from the edge inwards, 0 is the strip's outermost pixel.
        QPoint p;
        if (vertical) {
            p = QPoint(side == BarSide::After ? rect.right() - w : rect.left() + w, u);
        } else {
            p = QPoint(u, side == BarSide::After ? rect.bottom() - w : rect.top() + w);
        }
        return reinterpret_cast<const QRgb *>(image.constScanLine(p.y()))[p.x()];
    };
    const int middle = strip.thickness() / 2;
    std::vector<int> lengths(strip.length(), 0);
    for (int k = 0; k < strip.length(); ++k) {
        const int u = along0 + k;
        const QRgb inside = at(u, middle);
        // The mark's strength is its mean difference over its length from the edge, which may
        // be shorter than the depth looked at (down to half of it).
        int sum = 0;
        for (int w = 0; w < depth; ++w) {
            sum += distance(at(u, w), inside);
            if (2 * (w + 1) >= depth) {
                marks[k] = std::max(marks[k], sum / (w + 1));
            }
        }
        // Out from the edge while the mark goes on; a faint one counts at half the difference.
        const int reach = marks[k] >= MarkDifference ? MarkDifference : MarkDifference / 2;
        while (lengths[k] < middle && distance(at(u, lengths[k]), inside) >= reach) {
            ++lengths[k];
        }
    }
    const int length = strip.length();
    std::vector<bool> isMark(length);
    for (int k = 0; k < length; ++k) {
        isMark[k] = marks[k] >= MarkDifference;
    }
    // A thin line drawn between two rows shows in both, each too faint alone: two neighbouring
    // rows count together when each stands out from the rows around it.
    std::vector<int> excess(length);
    std::vector<int> window;
    for (int k = 0; k < length; ++k) {
        window.assign(marks.begin() + std::max(0, k - MarkSurroundings),
                      marks.begin() + std::min(length, k + MarkSurroundings + 1));
        std::nth_element(window.begin(), window.begin() + window.size() / 2, window.end());
        excess[k] = marks[k] - window[window.size() / 2];
    }
    for (int k = 0; k + 1 < length; ++k) {
        if (std::min(excess[k], excess[k + 1]) * 4 >= MarkDifference
            && excess[k] + excess[k + 1] >= MarkDifference) {
            isMark[k] = isMark[k + 1] = true;
        }
    }
    std::vector<Tick> ticks;
    for (int k = 0; k < length;) {
        if (!isMark[k]) {
            ++k;
            continue;
        }
        int end = k;
        while (end + 1 < length && isMark[end + 1]) {
            ++end;
        }
        if (end - k + 1 <= maximumWidth) {
            double sum = 0;
            double weighted = 0;
            for (int j = std::max(0, k - 1); j <= std::min(length - 1, end + 1); ++j) {
                sum += marks[j];
                weighted += double(marks[j]) * j;
            }
            ticks.push_back({ along0 + weighted / sum,
                              *std::max_element(lengths.begin() + k, lengths.begin() + end + 1) });
        }
        k = end + 1;
    }
    return ticks;
}

std::vector<Tick> endLines(const ScalePicture &picture, const BarStrip &strip, QRgb background)
{
    const QRect &rect = strip.rect;
    const bool vertical = strip.isVertical();
    const int along0 = vertical ? rect.top() : rect.left();
    const int along1 = vertical ? rect.bottom() : rect.right();
    const int across0 = vertical ? rect.left() : rect.top();
    auto at = [&](int u, int w) {
        return vertical ? picture.pixel(across0 + w, u) : picture.pixel(u, across0 + w);
    };
    auto rgb = [](ColorValue c) { return qRgb(redOf(c), greenOf(c), blueOf(c)); };
    std::vector<Tick> lines;
    for (const auto &[end, step] : { std::pair(along0, -1), std::pair(along1, 1) }) {
        // The strip's colours a few pixels inside the end; the end pixel itself may be the
        // frame's line where the strip was found a pixel long.
        const int inside = end - step * EndLineDepth;
        double sum = 0;
        double weighted = 0;
        for (int k = 0; k <= EndLineDepth; ++k) {
            const int u = end + step * k;
            int total = 0;
            for (int w = 0; w < strip.thickness(); ++w) {
                const ColorValue c = at(u, w);
                const ColorValue reference = at(inside, w);
                if (c == NoPixel || reference == NoPixel) {
                    total = 0;
                    break;
                }
                total += std::min(distance(rgb(c), background), distance(rgb(c), rgb(reference)));
            }
            const int mean = total / std::max(1, strip.thickness());
            if (mean < EndLineDifference) {
                if (sum > 0) {
                    break;
                }
                continue;
            }
            sum += mean;
            weighted += double(mean) * u;
        }
        if (sum > 0) {
            lines.push_back({ weighted / sum, 0 });
        }
    }
    return lines;
}

} // namespace LabelFinding
