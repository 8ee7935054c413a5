// Finding tick labels: where the labels beside one side of a bar stand, the steps in order.
#include "labellocator.h"

#include "colorvalue.h"
#include "figuregrid.h"
#include "inkmap.h"
#include "labelgrouping.h"
#include "scalepicture.h"
#include "sideview.h"
#include "tickmarks.h"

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
// Tick marks are at most this thick along the bar (a fraction of its length, at least
// MinimumTickWidth pixels).
constexpr double TickWidthFraction = 0.02;
constexpr int MinimumTickWidth = 4;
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
// Beside labels, at most this fraction of the pixels is ink (text covers far less).
constexpr double MaximumInkFraction = 0.35;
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

// Whether a component is one of the faint strokes below (they are numbered below zero).
bool isFaint(const Component *c)
{
    return c->id < 0;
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
