// Finding tick labels: where the labels beside one side of a bar stand, the steps in order.
#include "labellocator.h"

#include "inkmap.h"
#include "labelcrop.h"
#include "labelgrouping.h"
#include "labelsigns.h"
#include "scalepicture.h"
#include "sideview.h"
#include "tickmarks.h"

#include <QRect>
#include <QRgb>

#include <algorithm>
#include <cstdint>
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
// Beside labels, at most this fraction of the pixels is ink (text covers far less).
constexpr double MaximumInkFraction = 0.35;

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
