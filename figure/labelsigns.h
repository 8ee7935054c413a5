// Finding tick labels, fifth step: a label's minus signs and raised exponent, taken apart.
#ifndef FIGURE_LABELSIGNS_H
#define FIGURE_LABELSIGNS_H

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace LabelFinding {

struct Component;
struct InkMap;
class SideView;

// Digits lower than this many pixels are too small to tell a minus beside them.
constexpr int MinimumDigitHeight = 5;

// Whether a component is one of the faint strokes below (they are numbered below zero).
bool isFaint(const Component *c);

// Strokes too faint for the ink threshold that touch no ink, between the rows v0 and v1 out
// from the bar: a thin minus printed in grey at a low resolution (the raised minus of "10⁻³").
// Only flat ones, at most a text height long, are kept.
std::vector<Component> faintStrokes(const InkMap &ink, const SideView &view, int height, int v0,
                                    int v1);

// Takes a leading minus off the glyphs and gives it as text: "−" for a minus as wide as a digit
// (the minus sign), "-" for a narrower one (a hyphen); nothing when the first glyph is not a
// minus. The recogniser alone misses short minus signs now and then, which would turn a
// negative label into a positive one.
QString takeMinus(std::vector<const Component *> &glyphs);

// A minus drawn so close to the first digit that the two are one glyph ("−4" at a low
// resolution, the minus running into the 4's bar): the first glyph's leftmost columns hold
// only a flat stroke at the minus's height, as wide as half a digit or more. Gives the sign and
// the picture column where the digits begin.
std::optional<std::pair<QString, int>> joinedMinus(const InkMap &ink, const SideView &view,
                                                   const std::vector<const Component *> &glyphs);

// Splits a label's glyphs into its text and a raised exponent after it ("10" and "-2").
void splitExponent(const std::vector<const Component *> &glyphs,
                   std::vector<const Component *> &text, std::vector<const Component *> &exponent);

// Adds to the exponent a faint stroke standing between the text and the exponent's first
// glyph, at the exponent's height: its minus, unless it is too thin for one.
void addExponentMinus(const std::vector<const Component *> &strokes,
                      const std::vector<const Component *> &text,
                      std::vector<const Component *> &exponent);

} // namespace LabelFinding

#endif
