// Finding tick labels, third step: tick marks, outward or drawn inwards, and the end lines.
#ifndef FIGURE_TICKMARKS_H
#define FIGURE_TICKMARKS_H

#include "locatedlabel.h"

#include <QRgb>

#include <optional>
#include <vector>

class ScalePicture;
struct BarStrip;

namespace LabelFinding {

struct InkMap;

// A frame's line across the strip's end lies within this many pixels of it (or on its last
// pixel) and differs from the background and from the strip's colours that far inside by at
// least EndLineDifference.
constexpr int EndLineDepth = 3;
constexpr int EndLineDifference = 64;
// An inward tick mark differs from the strip's colour by at least this much; a faint one, by
// that much over two rows more than the rows within MarkSurroundings of it.
constexpr int MarkDifference = 64;
constexpr int MarkSurroundings = 8;

struct Tick
{
    double position = 0;
    // Out from the bar: major ticks (the labelled ones) are longer than minor ones.
    int length = 0;
};

// The components shaped like tick marks: narrow along the bar, starting at the frame. Labels
// printed right against a strip start there too, and their narrow glyphs ("1", "0", a minus
// sign) are text, not marks: beside a horizontal bar, a glyph of a row of text (aligned with a
// neighbour of at least half its height a character's gap away); beside a vertical one, a
// minus sign right before a glyph of its line (a little farther where other labels' glyphs
// start at the frame, as no label does beyond tick marks). A glyph of text is no solid bar as
// a tick mark is: two minor tick marks close together stay marks.
std::vector<bool> tickMarks(const InkMap &ink, int maximumWidth, int maximumLength,
                            int maximumGlyph, bool vertical);

// The marks among the components, and how far out from the strip they reach.
struct OutwardTicks
{
    std::vector<Tick> ticks;
    int end = 0;
};

OutwardTicks outwardTicks(const InkMap &ink, const std::vector<bool> &isTick, int u0);

// The tick mark a label stands at: the nearest long one within reach of its middle, else the
// nearest short one.
std::optional<double> tickOf(const std::vector<Tick> &ticks, double middle, double reach);

// Tick marks drawn inwards over the strip's edge: pixels near the edge that differ from the
// strip's colour in the middle at the same position along the bar.
std::vector<Tick> inwardTicks(const ScalePicture &picture, const BarStrip &strip, BarSide side,
                              int maximumWidth);

// The lines that close the strip at its ends (a frame), where they are drawn: the darkness-
// weighted middle of the rows (columns) just beyond each end that differ both from the
// background and from the strip's end colours all across.
std::vector<Tick> endLines(const ScalePicture &picture, const BarStrip &strip, QRgb background);

} // namespace LabelFinding

#endif
