// Finding tick labels, fifth step: a label's minus signs and raised exponent, taken apart.
#include "labelsigns.h"

#include "inkmap.h"
#include "sideview.h"

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <limits>

namespace LabelFinding {

namespace {

// A minus is a flat glyph (at most MinusThickness of the digits' height thick) whose middle lies
// between MinusLow and MinusHigh of their height above their bottom; digits lower than
// MinimumDigitHeight pixels are too small to tell.
constexpr double MinusThickness = 0.25;
// Rows count downwards, so "above the bottom" is a smaller y: with digits 20 high and their bottom
// at row 100, a minus's middle must lie between rows 85 and 96.
constexpr double MinusLow = 0.2;
constexpr double MinusHigh = 0.75;
// A minus joined to its digit lies nearer their middle (a 1's flag is higher).
constexpr double JoinedMinusLow = 0.25;
// Measured up from the joined glyph's own bottom: for a height of 20 and a bottom at row 100, the
// stroke's middle must lie between rows 88 and 95.
constexpr double JoinedMinusHigh = 0.6;
// A raised exponent is smaller than the text (a fraction of its height) and its bottom lies
// above this fraction of the text's height.
constexpr double ExponentSize = 0.85;
constexpr double ExponentRise = 0.45;
// Some programs raise the exponent less, its top above the text's and its bottom this far
// above the text's bottom.
constexpr double ExponentLowRise = 0.25;

} // namespace

bool isFaint(const Component *c)
{
    return c->id < 0;
}

// Flood-fills the pixels that carry no ink label yet differ by MinimumInk or more, then keeps a
// patch by its shape and by how little of it borders ink.
std::vector<Component> faintStrokes(const InkMap &ink, const SideView &view, int height, int v0,
                                    int v1)
{
    std::vector<Component> result;
    // With the threshold this low no difference fits between MinimumInk and it, so there is no
    // faint band to search.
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
    // The floor of 2 keeps small print workable: a height of 6 would give 1, a height of 12 gives
    // 3.
    const int flat = std::max(2, int(height * MinusThickness));
    for (int v = v0; v <= v1; ++v) {
        for (int i = 0; i < ink.uCount; ++i) {
            if (seen[ink.index(i, v)] || !isFaint(i, v)) {
                continue;
            }
            Component c;
            // Numbers run -1, -2 and on by strokes kept; a rejected patch's number is used again.
            // Zero is never given, as it marks pixels without ink.
            c.id = -int(result.size()) - 1;
            // Pixels beside ink: the soft edge of a glyph lies beside it all along, a stroke
            // of its own at most at an end.
            int touching = 0;
            // Marked when pushed, not when popped, so that no pixel enters the stack twice and is
            // counted twice.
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
                        // Neighbours outside the rows v0 to v1 are neither followed nor checked
                        // for ink, so a patch crossing that border is cut there.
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
            // The fill counts columns from 0 while the view's start at u0. Only the box gets the
            // shift; the component's own uMin and uMax stay unshifted.
            Component absolute = c;
            absolute.uMin += view.u0();
            absolute.uMax += view.u0();
            c.box = view.toPicture(absolute);
            // Judged on the picture's box, so flat means flat as seen, whichever way the bar runs.
            // A stroke of 6 by 1 pixels meeting ink at both ends has 2 touching pixels, and 4 < 6
            // keeps it.
            if (2 * touching < c.count && c.box.height() <= flat && c.box.width() >= 2 * c.box.height()
                && c.box.width() >= 3 && c.box.width() <= height) {
                result.push_back(c);
            }
        }
    }
    return result;
}

QString takeMinus(std::vector<const Component *> &glyphs)
{
    if (glyphs.size() < 2) {
        return {};
    }
    // This reorders the caller's vector, which stays sorted from left to right even when no minus
    // is found.
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Component *a, const Component *b) { return a->box.left() < b->box.left(); });
    int height = 0;
    int bottom = std::numeric_limits<int>::min();
    std::vector<int> widths;
    // Starts at 1: the candidate must not take part in the measures it is judged by.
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
    // The median (the upper one of an even count) keeps a narrow "1" or a decimal point from
    // setting the digit width: 3, 9, 10 gives 9.
    const int digit = widths[widths.size() / 2];
    // Nine tenths in whole numbers: beside a digit 10 wide, a stroke of 9 gives the minus sign and
    // one of 8 the hyphen.
    return first.width() * 10 >= digit * 9 ? QStringLiteral("\u2212") : QStringLiteral("-");
}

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
        // Inverted limits stand for a column without pixels of this glyph: top stays greater than
        // bottom, which ends the scan below.
        std::pair<int, int> rows{ std::numeric_limits<int>::max(),
                                  std::numeric_limits<int>::min() };
        for (int y = box.top(); y <= box.bottom(); ++y) {
            const QPoint at = view.fromPicture(QPoint(x, y));
            const int i = at.x() - view.u0();
            const int v = at.y();
            // The box may also hold pixels of other glyphs, so the label must match; the bounds
            // are checked first because they guard the index.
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
    // Counts columns from the left up to the first that is empty, too thick or off the minus's
    // height. Two separate pieces in one column count as their whole span, hence as too thick.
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
    // In a box 14 wide, a stroke of 5 leaves a digit of 9 and passes (10 >= 9); a stroke of 4
    // leaves 10 and does not (8 < 10).
    if (stroke < 3 || digit < 2 || 2 * stroke < digit) {
        return std::nullopt;
    }
    return std::pair{ stroke * 10 >= digit * 9 ? QStringLiteral("\u2212") : QStringLiteral("-"),
                      box.left() + stroke };
}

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
    // Only glyphs near full height set the text's top and bottom, so that a comma hanging low or a
    // small raised digit does not shift them.
    for (const Component *c : sorted) {
        if (c->box.height() >= height * ExponentSize) {
            bottom = std::max(bottom, c->box.bottom());
            top = std::min(top, c->box.top());
        }
    }
    // For text 20 high on rows 81 to 100, a glyph less than 17 high is raised if its bottom is
    // above row 91, or above row 95 with its top above row 81.
    auto isRaised = [&](const Component *c) {
        const QRect &box = c->box;
        return box.height() < height * ExponentSize
               && (box.bottom() < bottom - height * ExponentRise
                   || (box.top() < top && box.bottom() < bottom - height * ExponentLowRise));
    };
    // Walks in from the right end, so only an unbroken run of raised glyphs there counts; one with
    // ordinary text after it stays text.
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
    // One pixel of overlap is allowed: with the text ending at column 50, an exponent may start at
    // 49 but not at 48. The first glyph is the leftmost of the run, so it alone needs the check.
    if (sorted[first]->box.left() < textRight - 1) {
        text = sorted;
        exponent.clear();
        return;
    }
    text.assign(sorted.begin(), sorted.begin() + first);
    exponent.assign(sorted.begin() + first, sorted.end());
}

void addExponentMinus(const std::vector<const Component *> &strokes,
                      const std::vector<const Component *> &text,
                      std::vector<const Component *> &exponent)
{
    int textRight = std::numeric_limits<int>::min();
    for (const Component *c : text) {
        textRight = std::max(textRight, c->box.right());
    }
    // With no exponent this stays a null rectangle, whose bottom lies above its top, so no stroke
    // can match.
    QRect raised;
    for (const Component *c : exponent) {
        raised = raised.united(c->box);
    }
    for (const Component *c : strokes) {
        const double middle = (c->box.top() + c->box.bottom()) / 2.0;
        if (c->box.left() > textRight && c->box.left() < raised.left() && middle > raised.top()
            && middle < raised.bottom()) {
            // Appended last although it stands leftmost, so the exponent is no longer in order
            // from left to right. The pointer refers to the caller's stroke, which must outlive
            // the exponent's use.
            exponent.push_back(c);
            return;
        }
    }
}

} // namespace LabelFinding
