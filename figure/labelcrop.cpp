// Finding tick labels, sixth step: a label's crops, its signs taken off and its glyphs counted.
#include "labelcrop.h"

#include "inkmap.h"
#include "labelsigns.h"
#include "locatedlabel.h"
#include "scalepicture.h"
#include "sideview.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <limits>
#include <optional>

namespace LabelFinding {

namespace {

// The crop of the glyphs' pixels from the picture, everything else painted in the background
// colour; a margin of background around them.
QImage glyphCrop(const ScalePicture &picture, const InkMap &ink, const SideView &view,
                 const std::vector<const Component *> &glyphs, QRgb background, int margin,
                 int from = std::numeric_limits<int>::min())
{
    // The union of the glyphs' boxes starts from a null rectangle, which united() ignores, so the
    // first glyph alone sets the initial bounds.
    QRect box;
    std::vector<int> members;
    for (const Component *c : glyphs) {
        box = box.united(c->box);
        members.push_back(c->id);
    }
    // Positions outside the ink map count as not other, since the neighbour look below steps one
    // pixel past its edges.
    auto isOther = [&](int i, int v) {
        if (i < 0 || v < 0 || i >= ink.uCount || v >= ink.vCount) {
            return false;
        }
        const int label = ink.label[ink.index(i, v)];
        return label != 0 && std::find(members.begin(), members.end(), label) == members.end();
    };
    // The margin may reach past the ink map or into the frame's rows before frameEnd; such pixels
    // are skipped below and keep the fill colour.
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
            // A pixel is dropped when it is another component's ink itself, or when it has no
            // label and touches such ink. This label's own ink stays even beside a foreign piece.
            for (int dv = -1; dv <= 1 && !other; ++dv) {
                for (int di = -1; di <= 1 && !other; ++di) {
                    other = isOther(i + di, v + dv)
                            && (ink.label[ink.index(i, v)] == 0 || (di == 0 && dv == 0));
                }
            }
            // Columns left of from stay background, but the crop keeps its full size, so positions
            // in it still follow from the glyphs' box.
            if (!other && x >= from) {
                // Reading the row as QRgb relies on the picture's image having 32 bits per pixel.
                result.setPixel(x - crop.left(), y - crop.top(),
                                reinterpret_cast<const QRgb *>(image.constScanLine(y))[x]);
            }
        }
    }
    return result;
}

} // namespace

int characterCount(std::vector<const Component *> glyphs)
{
    // Sorted by left edge, a glyph can extend the current character only to the right, so left
    // needs no update on a merge.
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Component *a, const Component *b) { return a->box.left() < b->box.left(); });
    int count = 0;
    int left = 0;
    int right = 0;
    for (const Component *c : glyphs) {
        const QRect &box = c->box;
        if (count > 0) {
            // Columns shared with the current character, zero or less when they are apart. With a
            // character over 10 to 19, a glyph over 12 to 15 shares 4 of its 4 columns and merges;
            // one over 18 to 25 shares 2, less than half of its 8, and starts a new character.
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

void cropLabel(LocatedLabel &label, std::vector<const Component *> text,
               std::vector<const Component *> exponent,
               const std::vector<const Component *> &strokes, const CropSource &source,
               int height)
{
    const ScalePicture &picture = source.picture;
    const InkMap &ink = source.ink;
    const SideView &view = source.view;
    const QRgb background = source.background;
    // A height of 12 gives a margin of 4; below 9 the floor of 2 holds.
    const int margin = std::max(2, height / 3);
    // The minus has to go before the count and the crop, or it would pass for a character of the
    // number.
    label.sign = takeMinus(text);
    label.glyphs = characterCount(text);
    int digitsFrom = std::numeric_limits<int>::min();
    // A minus that runs into a digit is no glyph of its own to remove, so the crop is blanked up
    // to the column where the digits start instead.
    if (label.sign.isEmpty()) {
        if (const auto joined = joinedMinus(ink, view, text)) {
            label.sign = joined->first;
            digitsFrom = joined->second;
        }
    }
    label.text = glyphCrop(picture, ink, view, text, background, margin, digitsFrom);
    if (!exponent.empty()) {
        label.exponentSign = takeMinus(exponent);
        // Faint pieces go only after takeMinus has had them to look at, and before they could add
        // to the glyph count or widen the crop.
        exponent.erase(std::remove_if(exponent.begin(), exponent.end(), isFaint),
                       exponent.end());
        label.exponentGlyphs = characterCount(exponent);
        label.exponent = glyphCrop(picture, ink, view, exponent, background, margin);
        // A faint minus is in no glyph's ink, and the crop's margin would keep it.
        QRect digits;
        // This repeats the box glyphCrop built from the same glyphs, to find the crop's origin in
        // the picture.
        for (const Component *c : exponent) {
            digits = digits.united(c->box);
        }
        QPainter painter(&label.exponent);
        for (const Component *c : strokes) {
            // Shifts a stroke from picture to crop coordinates, grown by a pixel for its soft
            // edge. With digits at (50, 20) and a margin of 4, the crop's origin is (46, 16), so a
            // stroke at (48, 25) is painted over from (1, 8).
            painter.fillRect(c->box.adjusted(-1, -1, 1, 1).translated(
                                     -(digits.topLeft() - QPoint(margin, margin))),
                             QColor(background));
        }
    }
}

} // namespace LabelFinding
