// Finding tick labels: where the labels beside one side of a bar stand, the steps in order.
#include "labellocator.h"

#include "colorvalue.h"
#include "figuregrid.h"
#include "inkmap.h"
#include "scalepicture.h"
#include "sideview.h"

#include <QPainter>
#include <QRgb>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>

using namespace LabelFinding;

namespace {

// A glyph is never larger than this fraction of the bar's length (at least MinimumGlyph
// pixels); anything larger beside the bar (a frame, a heat map) ends the search outwards.
constexpr double GlyphFraction = 0.2;
constexpr int MinimumGlyph = 24;
// Tick marks start at most this many pixels out from the frame, or from the strip where there
// is none: a smoothed edge and a gap of a pixel may come between.
constexpr int TickGap = 2;
// Tick marks are at most this thick along the bar (a fraction of its length, at least
// MinimumTickWidth pixels).
constexpr double TickWidthFraction = 0.02;
constexpr int MinimumTickWidth = 4;
// A tick mark covers at least this share of the rectangle around it; a glyph's curves and
// holes leave more room.
constexpr double SolidMark = 0.75;
// Inward tick marks are looked for in this fraction of the strip's thickness at its edge.
constexpr double InwardTickDepth = 0.3;
// A frame's line across the strip's end lies within this many pixels of it (or on its last
// pixel) and differs from the background and from the strip's colours that far inside by at
// least EndLineDifference.
constexpr int EndLineDepth = 3;
constexpr int EndLineDifference = 64;
// An inward tick mark differs from the strip's colour by at least this much; a faint one, by
// that much over two rows more than the rows within MarkSurroundings of it.
constexpr int MarkDifference = 64;
constexpr int MarkSurroundings = 8;
// A minus is a flat glyph (at most MinusThickness of the digits' height thick) whose middle lies
// between MinusLow and MinusHigh of their height above their bottom; digits lower than
// MinimumDigitHeight pixels are too small to tell.
constexpr double MinusThickness = 0.25;
constexpr double MinusLow = 0.2;
constexpr double MinusHigh = 0.75;
// A minus joined to its digit lies nearer their middle (a 1's flag is higher).
constexpr double JoinedMinusLow = 0.25;
constexpr double JoinedMinusHigh = 0.6;
constexpr int MinimumDigitHeight = 5;
// A factor printed once for all labels stands within FactorDistance text heights beyond the
// end of a vertical bar, or below (above) the labels within FactorReach text heights of the
// end of a horizontal one.
constexpr int FactorDistance = 3;
// An end triangle is at most this many times as long as the bar is thick.
constexpr int TriangleLength = 2;
constexpr int FactorReach = 6;
// Glyphs of one label on a horizontal bar are at most this many text heights apart; labels
// are farther apart.
constexpr double CharacterGap = 0.8;
// Beside a vertical bar, columns of text more than this many text heights apart are not one
// column of labels.
constexpr double ColumnGap = 1.5;
// A title written along a vertical bar is a run of glyphs at most this many text heights
// apart, longer than TitleLength text heights; labels are lines farther apart.
constexpr double TitleGap = 0.4;
// Letters of a title turned on its side are at least this share of the text height across the
// bar, and may be a word's space apart: WordGap text heights.
constexpr double TurnedLetterHeight = 0.8;
constexpr double WordGap = 0.7;
constexpr double TitleLength = 2.5;
// Beside labels, at most this fraction of the pixels is ink (text covers far less).
constexpr double MaximumInkFraction = 0.35;
// Labels reach at most this many text heights out from where they start ("−12,345,678").
constexpr int LabelWidth = 12;
// More glyphs than this beside a bar are noise (a label has at most a dozen, a bar a few dozen
// labels).
constexpr std::size_t MaximumGlyphs = 1500;
// Labels start at most this many text heights beyond the tick marks.
constexpr double LabelDistance = 3.0;
// A raised exponent is smaller than the text (a fraction of its height) and its bottom lies
// above this fraction of the text's height.
constexpr double ExponentSize = 0.85;
constexpr double ExponentRise = 0.45;
// Some programs raise the exponent less, its top above the text's and its bottom this far
// above the text's bottom.
constexpr double ExponentLowRise = 0.25;

// Strokes too faint for the ink threshold that touch no ink, between the rows v0 and v1 out
// from the bar: a thin minus printed in grey at a low resolution (the raised minus of "10⁻³").
// Only flat ones, at most a text height long, are kept.
std::vector<Component> faintStrokes(const InkMap &ink, const SideView &view, int height, int v0,
                                    int v1)
{
    std::vector<Component> result;
    if (ink.threshold <= MinimumInk) {
        return result;
    }
    v0 = std::max(v0, ink.frameEnd);
    v1 = std::min(v1, ink.vCount - 1);
    const auto isFaint = [&](int i, int v) {
        const int at = ink.index(i, v);
        return ink.label[at] == 0 && ink.difference[at] >= MinimumInk;
    };
    std::vector<bool> seen(ink.difference.size(), false);
    std::vector<int> stack;
    const int flat = std::max(2, int(height * MinusThickness));
    for (int v = v0; v <= v1; ++v) {
        for (int i = 0; i < ink.uCount; ++i) {
            if (seen[ink.index(i, v)] || !isFaint(i, v)) {
                continue;
            }
            Component c;
            c.id = -int(result.size()) - 1;
            // Pixels beside ink: the soft edge of a glyph lies beside it all along, a stroke
            // of its own at most at an end.
            int touching = 0;
            seen[ink.index(i, v)] = true;
            stack.push_back(ink.index(i, v));
            while (!stack.empty()) {
                const int at = stack.back();
                stack.pop_back();
                const int ci = at % ink.uCount;
                const int cv = at / ink.uCount;
                c.include(ci, cv);
                bool touches = false;
                for (int dv = -1; dv <= 1; ++dv) {
                    for (int di = -1; di <= 1; ++di) {
                        const int ni = ci + di;
                        const int nv = cv + dv;
                        if (ni < 0 || nv < v0 || ni >= ink.uCount || nv > v1) {
                            continue;
                        }
                        const int n = ink.index(ni, nv);
                        touches = touches || ink.label[n] != 0;
                        // Four-connected: the soft edges of the glyphs beside stay apart.
                        if ((di == 0 || dv == 0) && !seen[n] && isFaint(ni, nv)) {
                            seen[n] = true;
                            stack.push_back(n);
                        }
                    }
                }
                touching += touches ? 1 : 0;
            }
            Component absolute = c;
            absolute.uMin += view.u0();
            absolute.uMax += view.u0();
            c.box = view.toPicture(absolute);
            if (2 * touching < c.count && c.box.height() <= flat && c.box.width() >= 2 * c.box.height()
                && c.box.width() >= 3 && c.box.width() <= height) {
                result.push_back(c);
            }
        }
    }
    return result;
}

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

struct Tick
{
    double position = 0;
    // Out from the bar: major ticks (the labelled ones) are longer than minor ones.
    int length = 0;
};

// The tick mark a label stands at: the nearest long one within reach of its middle, else the
// nearest short one.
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

// Tick marks drawn inwards over the strip's edge: pixels near the edge that differ from the
// strip's colour in the middle at the same position along the bar.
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

// The lines that close the strip at its ends (a frame), where they are drawn: the darkness-
// weighted middle of the rows (columns) just beyond each end that differ both from the
// background and from the strip's end colours all across.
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

// The height of the text: the taller glyphs (digits) among the components, across the line.
int textHeight(const std::vector<const Component *> &glyphs)
{
    std::vector<int> heights;
    for (const Component *c : glyphs) {
        heights.push_back(c->box.height());
    }
    if (heights.empty()) {
        return 0;
    }
    std::sort(heights.begin(), heights.end());
    return heights[heights.size() * 3 / 4];
}

// The glyphs of a title written along a vertical bar (turned on its side): glyphs one after
// the other along the bar, close together and side by side across it, over several text
// heights. The labels' glyphs never chain like that: those of one label stand across the bar,
// and labels are farther apart.
std::vector<bool> titleGlyphs(const std::vector<const Component *> &glyphs, int height)
{
    const size_t count = glyphs.size();
    std::vector<size_t> parent(count);
    for (size_t i = 0; i < count; ++i) {
        parent[i] = i;
    }
    auto root = [&](size_t i) {
        while (parent[i] != i) {
            i = parent[i] = parent[parent[i]];
        }
        return i;
    };
    const double reach = TitleGap * height;
    // Letters on their side stand as tall across the bar as the text is high; beyond the
    // labels' first column, two such letters a word's space apart belong to one title ("T (K)").
    int labelsStart = std::numeric_limits<int>::max();
    for (const Component *c : glyphs) {
        labelsStart = std::min(labelsStart, c->vMin);
    }
    const auto isTurnedLetter = [&](const Component &c) {
        return c.vExtent() >= TurnedLetterHeight * height && c.vMin >= labelsStart + height;
    };
    for (size_t i = 0; i < count; ++i) {
        const Component &a = *glyphs[i];
        for (size_t j = i + 1; j < count; ++j) {
            const Component &b = *glyphs[j];
            const int gap = std::max(a.uMin, b.uMin) - std::min(a.uMax, b.uMax) - 1;
            const int across = std::min(a.vMax, b.vMax) - std::max(a.vMin, b.vMin) + 1;
            const double allowed =
                    isTurnedLetter(a) && isTurnedLetter(b) ? WordGap * height : reach;
            if (gap >= -1 && gap <= allowed
                && across * 2 >= std::min(a.vExtent(), b.vExtent())) {
                parent[root(i)] = root(j);
            }
        }
    }
    std::vector<int> first(count, std::numeric_limits<int>::max());
    std::vector<int> last(count, std::numeric_limits<int>::min());
    std::vector<int> members(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const size_t r = root(i);
        first[r] = std::min(first[r], glyphs[i]->uMin);
        last[r] = std::max(last[r], glyphs[i]->uMax);
        ++members[r];
    }
    std::vector<bool> result(count, false);
    for (size_t i = 0; i < count; ++i) {
        const size_t r = root(i);
        result[i] = members[r] >= 3 && last[r] - first[r] + 1 > TitleLength * height;
    }
    return result;
}

// Labels a figure crowds along a horizontal bar come little more than a character's gap
// apart and join into one run. A run that parts at its widest gaps into at least
// MinimumCrowded pieces of one width, evenly spaced (labels printed in one format at even
// steps), each of at least two glyphs and each centred at a tick mark, is those labels; the
// parting gaps are wider than every gap left inside a piece, and at least CrowdedGap pixels.
// (A single label's groups of digits, "100 000 000", do not stand at marks.)
constexpr std::size_t MinimumCrowded = 3;
constexpr int CrowdedGap = 2;
constexpr double CrowdedEvenness = 0.05;

std::vector<std::vector<const Component *>>
splitCrowded(const std::vector<const Component *> &run, const std::vector<Tick> &ticks)
{
    std::vector<int> gaps(run.size(), 0);
    int end = run.front()->uMax;
    for (std::size_t i = 1; i < run.size(); ++i) {
        gaps[i] = run[i]->uMin - end - 1;
        end = std::max(end, run[i]->uMax);
    }
    // Along a horizontal bar, u runs with the picture's columns.
    const int offset = run.front()->box.left() - run.front()->uMin;
    std::vector<int> partings(gaps.begin() + 1, gaps.end());
    std::sort(partings.begin(), partings.end(), std::greater<>());
    partings.erase(std::unique(partings.begin(), partings.end()), partings.end());
    for (const int parting : partings) {
        if (parting < CrowdedGap) {
            break;
        }
        std::vector<std::vector<const Component *>> pieces(1);
        for (std::size_t i = 0; i < run.size(); ++i) {
            if (i > 0 && gaps[i] >= parting) {
                pieces.emplace_back();
            }
            pieces.back().push_back(run[i]);
        }
        const auto few = [](const auto &piece) { return piece.size() < 2; };
        if (pieces.size() < MinimumCrowded || std::any_of(pieces.begin(), pieces.end(), few)) {
            continue;
        }
        std::vector<int> from;
        std::vector<int> to;
        for (const auto &piece : pieces) {
            int first = std::numeric_limits<int>::max();
            int last = std::numeric_limits<int>::min();
            for (const Component *c : piece) {
                first = std::min(first, c->uMin);
                last = std::max(last, c->uMax);
            }
            from.push_back(first);
            to.push_back(last);
        }
        const std::size_t n = pieces.size();
        const double spacing = (from[n - 1] + to[n - 1] - from[0] - to[0]) / 2.0 / (n - 1);
        const double slack = std::max(2.0, CrowdedEvenness * spacing);
        const auto atMark = [&](double middle) {
            return std::any_of(ticks.begin(), ticks.end(), [&](const Tick &tick) {
                return std::abs(tick.position - middle) <= slack;
            });
        };
        bool even = true;
        for (std::size_t k = 0; k < n && even; ++k) {
            const double middle = (from[k] + to[k]) / 2.0;
            even = std::abs(middle - (from[0] + to[0]) / 2.0 - k * spacing) <= slack
                   && std::abs((to[k] - from[k]) - (to[0] - from[0])) <= slack
                   && atMark(middle + offset);
        }
        if (even) {
            return pieces;
        }
    }
    return {run};
}

bool overlaps(int a0, int a1, int b0, int b1)
{
    return a0 <= b1 && b0 <= a1;
}

// The crop of the glyphs' pixels from the picture, everything else painted in the background
// colour; a margin of background around them.
QImage glyphCrop(const ScalePicture &picture, const InkMap &ink, const SideView &view,
                 const std::vector<const Component *> &glyphs, QRgb background, int margin,
                 int from = std::numeric_limits<int>::min())
{
    QRect box;
    std::vector<int> members;
    for (const Component *c : glyphs) {
        box = box.united(c->box);
        members.push_back(c->id);
    }
    auto isOther = [&](int i, int v) {
        if (i < 0 || v < 0 || i >= ink.uCount || v >= ink.vCount) {
            return false;
        }
        const int label = ink.label[ink.index(i, v)];
        return label != 0 && std::find(members.begin(), members.end(), label) == members.end();
    };
    const QRect crop = box.adjusted(-margin, -margin, margin, margin);
    QImage result(crop.size(), QImage::Format_RGB32);
    result.fill(background);
    const QImage &image = picture.image();
    for (int y = crop.top(); y <= crop.bottom(); ++y) {
        for (int x = crop.left(); x <= crop.right(); ++x) {
            const QPoint at = view.fromPicture(QPoint(x, y));
            const int i = at.x() - view.u0();
            const int v = at.y();
            if (i < 0 || i >= ink.uCount || v < ink.frameEnd || v >= ink.vCount) {
                continue;
            }
            // Everything in the box but other labels' glyphs, tick marks and their soft edges:
            // faint parts of this label (a thin decimal point) stay.
            bool other = false;
            for (int dv = -1; dv <= 1 && !other; ++dv) {
                for (int di = -1; di <= 1 && !other; ++di) {
                    other = isOther(i + di, v + dv)
                            && (ink.label[ink.index(i, v)] == 0 || (di == 0 && dv == 0));
                }
            }
            if (!other && x >= from) {
                result.setPixel(x - crop.left(), y - crop.top(),
                                reinterpret_cast<const QRgb *>(image.constScanLine(y))[x]);
            }
        }
    }
    return result;
}

// The characters the glyphs make: glyphs standing over one another (a "7" whose thin stroke
// broke off its bar, the two rings of a "%") are one character.
int characterCount(std::vector<const Component *> glyphs)
{
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Component *a, const Component *b) { return a->box.left() < b->box.left(); });
    int count = 0;
    int left = 0;
    int right = 0;
    for (const Component *c : glyphs) {
        const QRect &box = c->box;
        if (count > 0) {
            const int shared = std::min(right, box.right()) - std::max(left, box.left()) + 1;
            if (2 * shared >= std::min(right - left + 1, box.width())) {
                right = std::max(right, box.right());
                continue;
            }
        }
        ++count;
        left = box.left();
        right = box.right();
    }
    return count;
}

// Takes a leading minus off the glyphs and gives it as text: "−" for a minus as wide as a digit
// (the minus sign), "-" for a narrower one (a hyphen); nothing when the first glyph is not a
// minus. The recogniser alone misses short minus signs now and then, which would turn a
// negative label into a positive one.
QString takeMinus(std::vector<const Component *> &glyphs)
{
    if (glyphs.size() < 2) {
        return {};
    }
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Component *a, const Component *b) { return a->box.left() < b->box.left(); });
    int height = 0;
    int bottom = std::numeric_limits<int>::min();
    std::vector<int> widths;
    for (size_t i = 1; i < glyphs.size(); ++i) {
        height = std::max(height, glyphs[i]->box.height());
        bottom = std::max(bottom, glyphs[i]->box.bottom());
        widths.push_back(glyphs[i]->box.width());
    }
    const QRect first = glyphs.front()->box;
    const double middle = (first.top() + first.bottom()) / 2.0;
    const bool flat = first.height() <= std::max(2.0, height * MinusThickness)
                      && first.width() >= 2 * first.height();
    const bool centred =
            middle < bottom - height * MinusLow && middle > bottom - height * MinusHigh;
    if (!flat || !centred || height < MinimumDigitHeight) {
        return {};
    }
    glyphs.erase(glyphs.begin());
    std::sort(widths.begin(), widths.end());
    const int digit = widths[widths.size() / 2];
    return first.width() * 10 >= digit * 9 ? QStringLiteral("\u2212") : QStringLiteral("-");
}

// A minus drawn so close to the first digit that the two are one glyph ("−4" at a low
// resolution, the minus running into the 4's bar): the first glyph's leftmost columns hold
// only a flat stroke at the minus's height, as wide as half a digit or more. Gives the sign and
// the picture column where the digits begin.
std::optional<std::pair<QString, int>> joinedMinus(const InkMap &ink, const SideView &view,
                                                   const std::vector<const Component *> &glyphs)
{
    if (glyphs.empty()) {
        return std::nullopt;
    }
    const Component *first = *std::min_element(
            glyphs.begin(), glyphs.end(),
            [](const Component *a, const Component *b) { return a->box.left() < b->box.left(); });
    const QRect box = first->box;
    int height = 0;
    for (const Component *c : glyphs) {
        height = std::max(height, c->box.height());
    }
    if (height < MinimumDigitHeight) {
        return std::nullopt;
    }
    // The rows of the first glyph's own pixels in a picture column.
    const auto rowsOf = [&](int x) {
        std::pair<int, int> rows{ std::numeric_limits<int>::max(),
                                  std::numeric_limits<int>::min() };
        for (int y = box.top(); y <= box.bottom(); ++y) {
            const QPoint at = view.fromPicture(QPoint(x, y));
            const int i = at.x() - view.u0();
            const int v = at.y();
            if (i >= 0 && i < ink.uCount && v >= 0 && v < ink.vCount
                && ink.label[ink.index(i, v)] == first->id) {
                rows.first = std::min(rows.first, y);
                rows.second = std::max(rows.second, y);
            }
        }
        return rows;
    };
    const double flat = std::max(2.0, height * MinusThickness);
    int stroke = 0;
    for (int x = box.left(); x <= box.right(); ++x) {
        const auto [top, bottom] = rowsOf(x);
        const double middle = (top + bottom) / 2.0;
        if (top > bottom || bottom - top + 1 > flat
            || middle >= box.bottom() - height * JoinedMinusLow
            || middle <= box.bottom() - height * JoinedMinusHigh) {
            break;
        }
        ++stroke;
    }
    const int digit = box.width() - stroke;
    if (stroke < 3 || digit < 2 || 2 * stroke < digit) {
        return std::nullopt;
    }
    return std::pair{ stroke * 10 >= digit * 9 ? QStringLiteral("\u2212") : QStringLiteral("-"),
                      box.left() + stroke };
}

// Splits a label's glyphs into its text and a raised exponent after it ("10" and "-2").
void splitExponent(const std::vector<const Component *> &glyphs,
                   std::vector<const Component *> &text, std::vector<const Component *> &exponent)
{
    std::vector<const Component *> sorted = glyphs;
    std::sort(sorted.begin(), sorted.end(),
              [](const Component *a, const Component *b) { return a->box.left() < b->box.left(); });
    int height = 0;
    int bottom = std::numeric_limits<int>::min();
    int top = std::numeric_limits<int>::max();
    for (const Component *c : sorted) {
        height = std::max(height, c->box.height());
    }
    for (const Component *c : sorted) {
        if (c->box.height() >= height * ExponentSize) {
            bottom = std::max(bottom, c->box.bottom());
            top = std::min(top, c->box.top());
        }
    }
    auto isRaised = [&](const Component *c) {
        const QRect &box = c->box;
        return box.height() < height * ExponentSize
               && (box.bottom() < bottom - height * ExponentRise
                   || (box.top() < top && box.bottom() < bottom - height * ExponentLowRise));
    };
    size_t first = sorted.size();
    while (first > 0 && isRaised(sorted[first - 1])) {
        --first;
    }
    // An exponent follows text and sits to the right of all of it.
    if (first == 0 || first == sorted.size()) {
        text = sorted;
        exponent.clear();
        return;
    }
    int textRight = std::numeric_limits<int>::min();
    for (size_t i = 0; i < first; ++i) {
        textRight = std::max(textRight, sorted[i]->box.right());
    }
    if (sorted[first]->box.left() < textRight - 1) {
        text = sorted;
        exponent.clear();
        return;
    }
    text.assign(sorted.begin(), sorted.begin() + first);
    exponent.assign(sorted.begin() + first, sorted.end());
}

// Adds to the exponent a faint stroke standing between the text and the exponent's first
// glyph, at the exponent's height: its minus, unless it is too thin for one.
void addExponentMinus(const std::vector<const Component *> &strokes,
                      const std::vector<const Component *> &text,
                      std::vector<const Component *> &exponent)
{
    int textRight = std::numeric_limits<int>::min();
    for (const Component *c : text) {
        textRight = std::max(textRight, c->box.right());
    }
    QRect raised;
    for (const Component *c : exponent) {
        raised = raised.united(c->box);
    }
    for (const Component *c : strokes) {
        const double middle = (c->box.top() + c->box.bottom()) / 2.0;
        if (c->box.left() > textRight && c->box.left() < raised.left() && middle > raised.top()
            && middle < raised.bottom()) {
            exponent.push_back(c);
            return;
        }
    }
}

// The most common colour of a region, to within 3 bits a channel, averaged over its pixels.
QRgb regionBackground(const QImage &image, const QRect &region)
{
    std::vector<int> counts(1 << 15, 0);
    auto bin = [](QRgb c) { return (qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | qBlue(c) >> 3; };
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = region.left(); x <= region.right(); ++x) {
            ++counts[bin(line[x])];
        }
    }
    const int mode = int(std::max_element(counts.begin(), counts.end()) - counts.begin());
    std::int64_t red = 0, green = 0, blue = 0, n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = region.left(); x <= region.right(); ++x) {
            if (bin(line[x]) == mode) {
                red += qRed(line[x]);
                green += qGreen(line[x]);
                blue += qBlue(line[x]);
                ++n;
            }
        }
    }
    return n == 0 ? qRgb(255, 255, 255) : qRgb(int(red / n), int(green / n), int(blue / n));
}

// The components shaped like tick marks: narrow along the bar, starting at the frame. Labels
// printed right against a strip start there too, and their narrow glyphs ("1", "0", a minus
// sign) are text, not marks: beside a horizontal bar, a glyph of a row of text (aligned with a
// neighbour of at least half its height a character's gap away); beside a vertical one, a
// minus sign right before a glyph of its line (a little farther where other labels' glyphs
// start at the frame, as no label does beyond tick marks). A glyph of text is no solid bar as
// a tick mark is: two minor tick marks close together stay marks.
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

// Whether a component is one of the faint strokes below (they are numbered below zero).
bool isFaint(const Component *c)
{
    return c->id < 0;
}

// The marks among the components, and how far out from the strip the longest reaches.
struct OutwardTicks
{
    std::vector<Tick> ticks;
    int end = 0;
};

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

// Beside a vertical bar the labels may take several columns (digits apart, a space in
// "10 000", right-aligned numbers); a title written along the bar is left out, and the labels
// end at a wide gap.
std::vector<const Component *> labelColumns(const std::vector<const Component *> &glyphs,
                                            int height)
{
    std::vector<const Component *> labelGlyphs;
    const std::vector<bool> title = titleGlyphs(glyphs, height);
    int end = std::numeric_limits<int>::min();
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (title[i]) {
            continue;
        }
        if (!labelGlyphs.empty() && glyphs[i]->vMin - end > ColumnGap * height) {
            break;
        }
        labelGlyphs.push_back(glyphs[i]);
        end = std::max(end, glyphs[i]->vMax);
    }
    return labelGlyphs;
}

// Beside a horizontal bar the labels share one row of text; a title is a row farther out. No
// glyphs where no row stands beside the strip.
std::vector<const Component *> labelRow(const std::vector<const Component *> &glyphs, int height,
                                        const SideView &view, const BarStrip &strip)
{
    const QRect &rect = strip.rect;
    const int along0 = rect.left();
    const int along1 = rect.right();
    std::vector<std::vector<const Component *>> zones;
    int zoneEnd = std::numeric_limits<int>::min();
    for (const Component *c : glyphs) {
        if (zones.empty() || c->vMin > zoneEnd + 1) {
            zones.emplace_back();
        }
        zones.back().push_back(c);
        zoneEnd = std::max(zoneEnd, c->vMax);
    }
    // The labels' row is the first with a glyph beside the strip: a title written before
    // its end may come first.
    const int u0 = view.u0();
    const auto row = std::find_if(zones.begin(), zones.end(), [&](const auto &zone) {
        return std::any_of(zone.begin(), zone.end(), [&](const Component *c) {
            return overlaps(c->uMin + u0, c->uMax + u0, along0, along1);
        });
    });
    if (row == zones.end()) {
        return {};
    }
    // Glyphs that start more than a text height beyond the first belong to a row of
    // their own (a title written close under the labels).
    std::vector<const Component *> labelGlyphs;
    const int rowStart = row->front()->vMin;
    for (const Component *c : *row) {
        if (c->vMin <= rowStart + height) {
            labelGlyphs.push_back(c);
        }
    }
    return labelGlyphs;
}

// The components that may be glyphs: no tick marks and no larger than a glyph, before
// anything larger beside the strip, which ends the search outwards.
std::vector<const Component *> glyphCandidates(const InkMap &ink, const std::vector<bool> &isTick,
                                               const SideView &view, const BarStrip &strip,
                                               int maximumGlyph)
{
    const QRect &rect = strip.rect;
    const bool vertical = strip.isVertical();
    const int along0 = vertical ? rect.top() : rect.left();
    const int along1 = vertical ? rect.bottom() : rect.right();
    int limit = ink.vCount;
    for (std::size_t i = 0; i < ink.components.size(); ++i) {
        const Component &c = ink.components[i];
        if (!isTick[i] && (c.uExtent() > maximumGlyph || c.vExtent() > maximumGlyph)
            && overlaps(c.uMin + view.u0(), c.uMax + view.u0(), along0, along1)) {
            limit = std::min(limit, c.vMin);
        }
    }
    std::vector<const Component *> glyphs;
    for (std::size_t i = 0; i < ink.components.size(); ++i) {
        const Component &c = ink.components[i];
        if (!isTick[i] && c.vMax < limit && c.uExtent() <= maximumGlyph
            && c.vExtent() <= maximumGlyph) {
            glyphs.push_back(&c);
        }
    }
    return glyphs;
}

// The glyphs from the first column of text out from the bar to a label's width beyond it;
// none where they are noise or start too far beyond the tick marks (ending at ticksEnd) to be
// labels.
std::vector<const Component *> nearestText(std::vector<const Component *> glyphs, int height,
                                           int ticksEnd)
{
    // Columns of text out from the bar: the labels come first, an axis title later.
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Component *a, const Component *b) { return a->vMin < b->vMin; });
    const int reach = glyphs.front()->vMin + LabelWidth * height;
    glyphs.erase(std::find_if(glyphs.begin(), glyphs.end(),
                              [&](const Component *c) { return c->vMin > reach; }),
                 glyphs.end());
    // Noise, not text: the pairwise look for a title below would take too long.
    if (glyphs.size() > MaximumGlyphs) {
        return {};
    }
    if (glyphs.front()->vMin > ticksEnd + LabelDistance * height) {
        return {};
    }
    return glyphs;
}

// The labels' glyphs among the nearest text: beside a vertical bar its first columns without a
// title written along the bar, beside a horizontal one its first row beside the strip.
std::vector<const Component *> labelText(const std::vector<const Component *> &glyphs, int height,
                                         const SideView &view, const BarStrip &strip)
{
    return strip.isVertical() ? labelColumns(glyphs, height)
                              : labelRow(glyphs, height, view, strip);
}

// Groups the glyphs into labels: lines along a vertical bar, runs along a horizontal one.
std::vector<std::vector<const Component *>> groupLabels(std::vector<const Component *> glyphs,
                                                        int height, bool vertical)
{
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Component *a, const Component *b) { return a->uMin < b->uMin; });
    const int gap = vertical ? 0 : int(CharacterGap * height);
    std::vector<std::vector<const Component *>> labels;
    int end = std::numeric_limits<int>::min();
    for (const Component *c : glyphs) {
        if (labels.empty() || c->uMin > end + gap) {
            labels.emplace_back();
            end = std::numeric_limits<int>::min();
        }
        labels.back().push_back(c);
        end = std::max(end, c->uMax);
    }
    return labels;
}

// Parts the runs along a horizontal bar that are several crowded labels; they stand at the
// tick marks, or at the marks drawn inwards (looked for only when wanted) where there are none
// outside.
std::vector<std::vector<const Component *>>
partCrowded(const std::vector<std::vector<const Component *>> &runs, const std::vector<Tick> &ticks,
            const std::function<const std::vector<Tick> &()> &inwardMarks)
{
    std::vector<std::vector<const Component *>> parted;
    for (const auto &run : runs) {
        // Too few glyphs for several labels of two glyphs each: nothing to part.
        if (run.size() < 2 * MinimumCrowded) {
            parted.push_back(run);
            continue;
        }
        for (auto &piece : splitCrowded(run, ticks.empty() ? inwardMarks() : ticks)) {
            parted.push_back(std::move(piece));
        }
    }
    return parted;
}

// What a label's crops are cut from: the picture, the ink beside the bar and its background.
struct CropSource
{
    const ScalePicture &picture;
    const InkMap &ink;
    const SideView &view;
    QRgb background;
};

// Cuts the label's text and raised exponent out of the picture, a margin of a third of the
// text height around each, its minus taken off as text and its characters counted.
void cropLabel(LocatedLabel &label, std::vector<const Component *> text,
               std::vector<const Component *> exponent,
               const std::vector<const Component *> &strokes, const CropSource &source,
               int height)
{
    const ScalePicture &picture = source.picture;
    const InkMap &ink = source.ink;
    const SideView &view = source.view;
    const QRgb background = source.background;
    const int margin = std::max(2, height / 3);
    label.sign = takeMinus(text);
    label.glyphs = characterCount(text);
    int digitsFrom = std::numeric_limits<int>::min();
    if (label.sign.isEmpty()) {
        if (const auto joined = joinedMinus(ink, view, text)) {
            label.sign = joined->first;
            digitsFrom = joined->second;
        }
    }
    label.text = glyphCrop(picture, ink, view, text, background, margin, digitsFrom);
    if (!exponent.empty()) {
        label.exponentSign = takeMinus(exponent);
        exponent.erase(std::remove_if(exponent.begin(), exponent.end(), isFaint),
                       exponent.end());
        label.exponentGlyphs = characterCount(exponent);
        label.exponent = glyphCrop(picture, ink, view, exponent, background, margin);
        // A faint minus is in no glyph's ink, and the crop's margin would keep it.
        QRect digits;
        for (const Component *c : exponent) {
            digits = digits.united(c->box);
        }
        QPainter painter(&label.exponent);
        for (const Component *c : strokes) {
            painter.fillRect(c->box.adjusted(-1, -1, 1, 1).translated(
                                     -(digits.topLeft() - QPoint(margin, margin))),
                             QColor(background));
        }
    }
}

// Above the top of a vertical bar, over the bar and its labels: from its end, or from the tip
// of an end triangle over it.
QRect regionAboveBar(const QImage &image, const QRect &rect, const QRect &labelBoxes, int height)
{
    int bottom = rect.top() - 1;
    // The frame's line across the bar's end is not text.
    auto rowIsLine = [&](int y) {
        if (y < 0) {
            return false;
        }
        const QRgb inside = image.pixel(rect.center().x(), rect.top());
        int count = 0;
        for (int x = rect.left(); x <= rect.right(); ++x) {
            count += distance(image.pixel(x, y), inside) >= MarkDifference ? 1 : 0;
        }
        return count * 2 >= rect.width();
    };
    while (bottom >= 0 && rect.top() - bottom <= EndLineDepth && rowIsLine(bottom)) {
        --bottom;
    }
    // An end triangle over the bar puts the factor above its tip.
    const QRect above(rect.left(), std::max(0, bottom - FactorDistance * height), rect.width(),
                      FactorDistance * height);
    const QRgb paper = regionBackground(image, above.intersected(image.rect()));
    int tip = bottom + 1;
    while (tip > 0 && bottom - tip < TriangleLength * rect.width()
           && distance(image.pixel(rect.center().x(), tip - 1), paper) >= MarkDifference) {
        --tip;
    }
    const bool triangle = tip <= bottom;
    return QRect(QPoint(std::min(rect.left(), labelBoxes.left()) - FactorReach * height,
                        (triangle ? tip : rect.top()) - FactorDistance * height),
                 QPoint(std::max(rect.right(), labelBoxes.right()) + height,
                        triangle ? tip - 1 : bottom));
}

// Where the factor is looked for: above the top of a vertical bar (over the bar and its
// labels); beyond the labels at the right end of a horizontal one.
QRect factorRegion(const QImage &image, const BarStrip &strip, BarSide side,
                   const QRect &labelBoxes, int height)
{
    const QRect &rect = strip.rect;
    if (strip.isVertical()) {
        return regionAboveBar(image, rect, labelBoxes, height);
    }
    const int left = rect.right() - FactorReach * height;
    const int right = rect.right() + FactorReach * height;
    if (side == BarSide::After) {
        return QRect(QPoint(left, labelBoxes.bottom() + 1),
                     QPoint(right, labelBoxes.bottom() + FactorDistance * height));
    }
    return QRect(QPoint(left, labelBoxes.top() - FactorDistance * height),
                 QPoint(right, labelBoxes.top() - 1));
}

// The ink of a region: its 8-connected components, in picture pixels, and the component of
// each of its pixels (0 for none).
struct RegionInk
{
    std::vector<int> label;
    std::vector<Component> components;
};

RegionInk regionInk(const QImage &image, const QRect &region, QRgb background)
{
    std::vector<std::uint8_t> difference(size_t(region.width()) * region.height());
    int largest = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = region.left(); x <= region.right(); ++x) {
            const int d = distance(line[x], background);
            difference[size_t(y - region.top()) * region.width() + (x - region.left())] =
                    std::uint8_t(d);
            largest = std::max(largest, d);
        }
    }
    const int threshold = std::max(MinimumInk, int(largest * InkFraction));
    RegionInk ink;
    std::vector<int> &label = ink.label;
    std::vector<Component> &components = ink.components;
    label.assign(difference.size(), 0);
    std::vector<int> stack;
    const int width = region.width();
    for (size_t start = 0; start < difference.size(); ++start) {
        if (difference[start] < threshold || label[start] != 0) {
            continue;
        }
        Component c;
        c.id = int(components.size()) + 1;
        label[start] = c.id;
        stack.push_back(int(start));
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % width;
            const int y = at / width;
            c.uMin = std::min(c.uMin, x);
            c.uMax = std::max(c.uMax, x);
            c.vMin = std::min(c.vMin, y);
            c.vMax = std::max(c.vMax, y);
            ++c.count;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= region.height()) {
                        continue;
                    }
                    const int n = ny * width + nx;
                    if (label[n] == 0 && difference[n] >= threshold) {
                        label[n] = c.id;
                        stack.push_back(n);
                    }
                }
            }
        }
        c.box = QRect(QPoint(region.left() + c.uMin, region.top() + c.vMin),
                      QPoint(region.left() + c.uMax, region.top() + c.vMax));
        components.push_back(c);
    }
    return ink;
}

// The line of text nearest the bar, of glyphs no larger than the labels' text.
std::vector<const Component *> nearestLine(const std::vector<Component> &components,
                                           const QRect &region,
                                           const std::vector<LocatedLabel> &labels, int height,
                                           bool upwards)
{
    std::vector<const Component *> glyphs;
    for (const Component &c : components) {
        // Glyphs cut by the region's edge belong to something else (a label at the bar's end).
        const bool cut = c.box.left() <= region.left() || c.box.right() >= region.right()
                         || c.box.top() <= region.top() || c.box.bottom() >= region.bottom();
        bool isLabel = false;
        for (const LocatedLabel &l : labels) {
            isLabel = isLabel || (!l.isBeyondEnds && l.box.intersects(c.box));
        }
        if (!cut && !isLabel && c.box.width() <= 2 * height && c.box.height() <= 2 * height) {
            glyphs.push_back(&c);
        }
    }
    if (glyphs.empty()) {
        return {};
    }
    const Component *nearest = *std::min_element(
            glyphs.begin(), glyphs.end(), [&](const Component *a, const Component *b) {
                return upwards ? a->box.bottom() > b->box.bottom() : a->box.top() < b->box.top();
            });
    const int lineBottom = upwards ? nearest->box.bottom() : nearest->box.top() + 2 * height;
    std::vector<const Component *> members;
    for (const Component *c : glyphs) {
        if (c->box.bottom() <= lineBottom + 1 && c->box.top() >= lineBottom - 2 * height) {
            members.push_back(c);
        }
    }
    return members;
}

// The crop of a part of the line from the picture, other components painted in the
// background colour; a margin of background around it.
QImage regionCrop(const QImage &image, const QRect &region, const RegionInk &ink,
                  const std::vector<const Component *> &part, QRgb background, int height)
{
    const int width = region.width();
    const std::vector<int> &label = ink.label;
    QRect box;
    std::vector<int> ids;
    for (const Component *c : part) {
        box = box.united(c->box);
        ids.push_back(c->id);
    }
    const int margin = std::max(2, height / 3);
    const QRect area = box.adjusted(-margin, -margin, margin, margin);
    QImage result(area.size(), QImage::Format_RGB32);
    result.fill(background);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!region.contains(x, y)) {
                continue;
            }
            const int id = label[size_t(y - region.top()) * width + (x - region.left())];
            if (id == 0 || std::find(ids.begin(), ids.end(), id) != ids.end()) {
                result.setPixel(x - area.left(), y - area.top(), image.pixel(x, y));
            }
        }
    }
    return result;
}

// The faint strokes between the first and the last row of the labels' glyphs.
std::vector<Component> faintStrokesAmong(const InkMap &ink, const SideView &view, int height,
                                         const std::vector<const Component *> &glyphs)
{
    int labelsFrom = std::numeric_limits<int>::max();
    int labelsTo = std::numeric_limits<int>::min();
    for (const Component *c : glyphs) {
        labelsFrom = std::min(labelsFrom, c->vMin);
        labelsTo = std::max(labelsTo, c->vMax);
    }
    return faintStrokes(ink, view, height, labelsFrom, labelsTo);
}

bool liesBeyondEnds(double position, const BarStrip &strip, int height)
{
    const QRect &rect = strip.rect;
    const int along0 = strip.isVertical() ? rect.top() : rect.left();
    const int along1 = strip.isVertical() ? rect.bottom() : rect.right();
    const double tolerance = std::max(2.0, height / 2.0);
    return position < along0 - tolerance || position > along1 + tolerance;
}

// Places the label at its outward tick mark, if it has one.
void placeAtTick(LocatedLabel &label, const QRect &textBox, const std::vector<Tick> &ticks,
                 const BarStrip &strip, int height)
{
    const bool vertical = strip.isVertical();
    // A label stands centred at its tick: across a vertical bar its text without the
    // raised exponent, along a horizontal one all of it.
    const double middle = vertical ? (textBox.top() + textBox.bottom()) / 2.0
                                   : (label.box.left() + label.box.right()) / 2.0;
    const double reach = vertical ? std::max(2.0, textBox.height() * 0.75)
                                  : std::max(2.0, label.box.width() / 2.0 + 1);
    label.position = middle;
    if (const std::optional<double> tick = tickOf(ticks, middle, reach)) {
        label.position = *tick;
        label.hasTick = true;
    }
    label.isBeyondEnds = liesBeyondEnds(label.position, strip, height);
}

// One label from its glyphs, faint strokes among them: split into its text and raised
// exponent, placed at its tick mark and cut out. Nothing where it holds faint strokes only.
std::optional<LocatedLabel> locatedLabel(std::vector<const Component *> members,
                                         const std::vector<Tick> &ticks, const BarStrip &strip,
                                         const CropSource &source, int height)
{
    std::vector<const Component *> strokes;
    std::copy_if(members.begin(), members.end(), std::back_inserter(strokes), isFaint);
    members.erase(std::remove_if(members.begin(), members.end(), isFaint), members.end());
    if (members.empty()) {
        return std::nullopt;
    }
    std::vector<const Component *> text;
    std::vector<const Component *> exponent;
    splitExponent(members, text, exponent);
    if (!exponent.empty()) {
        addExponentMinus(strokes, text, exponent);
    }
    LocatedLabel label;
    QRect textBox;
    for (const Component *c : text) {
        textBox = textBox.united(c->box);
    }
    for (const Component *c : members) {
        label.box = label.box.united(c->box);
    }
    placeAtTick(label, textBox, ticks, strip, height);
    cropLabel(label, text, exponent, strokes, source, height);
    return label;
}

// Labels without an outward tick mark may stand at marks drawn inwards over the strip, or at
// an end of the bar where its frame closes it.
void placeAtInwardMarks(std::vector<LocatedLabel> &labels, const std::vector<Tick> &inward,
                        const std::vector<Tick> &ends, const BarStrip &strip, int height)
{
    // An end line counts as long as the longest inward mark: a label at the end belongs
    // to it rather than to a short mark beside it.
    std::vector<Tick> inwardAndEnds = inward;
    int longest = 1;
    for (const Tick &tick : inwardAndEnds) {
        longest = std::max(longest, tick.length);
    }
    for (Tick line : ends) {
        line.length = longest;
        inwardAndEnds.push_back(line);
    }
    for (LocatedLabel &label : labels) {
        if (label.hasTick) {
            continue;
        }
        const double middle = label.position;
        const double reach = strip.isVertical() ? std::max(2.0, height * 0.75)
                                                : std::max(2.0, label.box.width() / 2.0 + 1);
        if (const std::optional<double> tick = tickOf(inwardAndEnds, middle, reach)) {
            label.position = *tick;
            label.hasTick = true;
        }
        label.isBeyondEnds = liesBeyondEnds(label.position, strip, height);
    }
}

} // namespace

std::optional<LocatedLabel> locateFactor(const ScalePicture &picture, const BarStrip &strip,
                                         BarSide side, const std::vector<LocatedLabel> &labels)
{
    const QImage &image = picture.image();
    const QRect &rect = strip.rect;
    if (labels.empty() || rect.isEmpty() || !image.rect().contains(rect)) {
        return std::nullopt;
    }
    QRect labelBoxes;
    std::vector<int> heights;
    for (const LocatedLabel &label : labels) {
        labelBoxes = labelBoxes.united(label.box);
        heights.push_back(label.box.height());
    }
    std::sort(heights.begin(), heights.end());
    const int height = std::max(MinimumDigitHeight, heights[heights.size() / 2]);
    const QRect region =
            factorRegion(image, strip, side, labelBoxes, height).intersected(image.rect());
    if (region.width() < 3 || region.height() < 3) {
        return std::nullopt;
    }
    // The region as a side view of a strip along its top or bottom edge, the end nearest the
    // bar first: the same ink, glyph and exponent rules as for labels.
    const QRgb background = regionBackground(image, region);
    const RegionInk ink = regionInk(image, region, background);
    const bool upwards = strip.isVertical() || side == BarSide::Before;
    const std::vector<const Component *> members =
            nearestLine(ink.components, region, labels, height, upwards);
    if (members.empty()) {
        return std::nullopt;
    }
    std::vector<const Component *> text;
    std::vector<const Component *> exponent;
    splitExponent(members, text, exponent);
    const auto crop = [&](const std::vector<const Component *> &part) {
        return regionCrop(image, region, ink, part, background, height);
    };
    LocatedLabel factor;
    factor.isFactor = true;
    for (const Component *c : members) {
        factor.box = factor.box.united(c->box);
    }
    factor.sign = takeMinus(text);
    factor.glyphs = characterCount(text);
    factor.text = crop(text);
    if (!exponent.empty()) {
        factor.exponentSign = takeMinus(exponent);
        factor.exponentGlyphs = characterCount(exponent);
        factor.exponent = crop(exponent);
    }
    return factor;
}

std::vector<LocatedLabel> locateTickLabels(const ScalePicture &picture, const BarStrip &strip,
                                           BarSide side)
{
    const QRect &rect = strip.rect;
    if (rect.isEmpty() || !picture.image().rect().contains(rect)) {
        return {};
    }
    const SideView view(picture, strip, side);
    if (view.vCount() < 3) {
        return {};
    }
    const QRgb background = backgroundColor(view);
    InkMap ink = inkMap(view, strip, background);
    endBeforeSolidInk(ink, strip, view);
    // Labels are a little ink on a plain background; beside noise or a photograph, ink is
    // everywhere.
    const auto inked = std::count_if(ink.difference.begin(), ink.difference.end(),
                                     [&](std::uint8_t d) { return d >= ink.threshold; });
    if (double(inked) > MaximumInkFraction * double(ink.difference.size())) {
        return {};
    }
    findComponents(ink, view);

    const bool vertical = strip.isVertical();
    const int length = strip.length();
    const int maximumGlyph = std::max(MinimumGlyph, int(length * GlyphFraction));
    const int maximumTickWidth = std::max(MinimumTickWidth, int(length * TickWidthFraction));
    const int maximumTickLength = std::max(16, 2 * strip.thickness());

    // Tick marks start at the frame; anything too large for a glyph ends the search outwards.
    const std::vector<bool> isTick =
            tickMarks(ink, maximumTickWidth, maximumTickLength, maximumGlyph, vertical);
    const OutwardTicks outward = outwardTicks(ink, isTick, view.u0());
    std::vector<const Component *> glyphs = glyphCandidates(ink, isTick, view, strip, maximumGlyph);
    if (glyphs.empty()) {
        return {};
    }
    const int height = std::max(1, textHeight(glyphs));
    glyphs = nearestText(glyphs, height, std::max(outward.end, ink.frameEnd));
    if (glyphs.empty()) {
        return {};
    }
    std::vector<const Component *> labelGlyphs = labelText(glyphs, height, view, strip);
    if (labelGlyphs.empty()) {
        return {};
    }
    // Faint flat strokes among the labels take part in grouping them (a raised minus between
    // "10" and its "3"); one is kept only as the sign of an exponent.
    const std::vector<Component> faint = faintStrokesAmong(ink, view, height, labelGlyphs);
    for (const Component &c : faint) {
        labelGlyphs.push_back(&c);
    }
    std::vector<std::vector<const Component *>> labels = groupLabels(labelGlyphs, height, vertical);
    // Marks drawn inwards over the strip, looked for once and only when wanted.
    std::optional<std::vector<Tick>> inwardMarks;
    const auto inward = [&]() -> const std::vector<Tick> & {
        if (!inwardMarks) {
            inwardMarks = inwardTicks(picture, strip, side, maximumTickWidth);
        }
        return *inwardMarks;
    };
    if (!vertical) {
        labels = partCrowded(labels, outward.ticks, inward);
    }

    const CropSource source{ picture, ink, view, background };
    std::vector<LocatedLabel> result;
    for (auto &members : labels) {
        if (std::optional<LocatedLabel> label =
                    locatedLabel(std::move(members), outward.ticks, strip, source, height)) {
            result.push_back(*label);
        }
    }
    if (std::any_of(result.begin(), result.end(),
                    [](const LocatedLabel &l) { return !l.hasTick; })) {
        placeAtInwardMarks(result, inward(), endLines(picture, strip, background), strip, height);
    }
    std::sort(result.begin(), result.end(),
              [](const LocatedLabel &a, const LocatedLabel &b) { return a.position < b.position; });
    return result;
}
