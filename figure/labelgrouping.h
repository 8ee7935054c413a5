// Finding tick labels, fourth step: glyphs into labels, a title left out, crowded runs parted.
#ifndef FIGURE_LABELGROUPING_H
#define FIGURE_LABELGROUPING_H

#include "tickmarks.h"

#include <cstddef>
#include <functional>
#include <vector>

struct BarStrip;

namespace LabelFinding {

struct Component;
struct InkMap;
class SideView;

// Glyphs of one label on a horizontal bar are at most this many text heights apart; labels
// are farther apart.
constexpr double CharacterGap = 0.8;
// More glyphs than this beside a bar are noise (a label has at most a dozen, a bar a few dozen
// labels).
constexpr std::size_t MaximumGlyphs = 1500;

// The height of the text: the taller glyphs (digits) among the components, across the line.
int textHeight(const std::vector<const Component *> &glyphs);

// The components that may be glyphs: no tick marks and no larger than a glyph, before
// anything larger beside the strip, which ends the search outwards.
std::vector<const Component *> glyphCandidates(const InkMap &ink, const std::vector<bool> &isTick,
                                               const SideView &view, const BarStrip &strip,
                                               int maximumGlyph);

// The glyphs from the first column of text out from the bar to a label's width beyond it;
// none where they are noise or start too far beyond the tick marks (ending at ticksEnd) to be
// labels.
std::vector<const Component *> nearestText(std::vector<const Component *> glyphs, int height,
                                           int ticksEnd);

// The labels' glyphs among the nearest text: beside a vertical bar its first columns without a
// title written along the bar, beside a horizontal one its first row beside the strip.
std::vector<const Component *> labelText(const std::vector<const Component *> &glyphs, int height,
                                         const SideView &view, const BarStrip &strip);

// Groups the glyphs into labels: lines along a vertical bar, runs along a horizontal one.
std::vector<std::vector<const Component *>> groupLabels(std::vector<const Component *> glyphs,
                                                        int height, bool vertical);

// Parts the runs along a horizontal bar that are several crowded labels; they stand at the
// tick marks, or at the marks drawn inwards (looked for only when wanted) where there are none
// outside.
std::vector<std::vector<const Component *>>
partCrowded(const std::vector<std::vector<const Component *>> &runs, const std::vector<Tick> &ticks,
            const std::function<const std::vector<Tick> &()> &inwardMarks);

} // namespace LabelFinding

#endif
