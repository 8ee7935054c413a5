// Finding tick labels: the factor or offset printed once beyond a bar's high end.
#include "factorlocator.h"

#include "inkmap.h"
#include "labelcrop.h"
#include "labelsigns.h"
#include "scalepicture.h"
#include "tickmarks.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

#include <algorithm>
#include <cstdint>

using namespace LabelFinding;

namespace {

// A factor printed once for all labels stands within FactorDistance text heights beyond the
// end of a vertical bar, or below (above) the labels within FactorReach text heights of the
// end of a horizontal one.
constexpr int FactorDistance = 3;
// An end triangle is at most this many times as long as the bar is thick.
constexpr int TriangleLength = 2;
constexpr int FactorReach = 6;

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
