// Finding tick labels, sixth step: a label's crops, its signs taken off and its glyphs counted.
#ifndef FIGURE_LABELCROP_H
#define FIGURE_LABELCROP_H

#include <QRgb>

#include <vector>

class ScalePicture;
struct LocatedLabel;

namespace LabelFinding {

struct Component;
struct InkMap;
class SideView;

// What a label's crops are cut from: the picture, the ink beside the bar and its background.
struct CropSource
{
    const ScalePicture &picture;
    const InkMap &ink;
    const SideView &view;
    QRgb background;
};

// The characters the glyphs make: glyphs standing over one another (a "7" whose thin stroke
// broke off its bar, the two rings of a "%") are one character.
int characterCount(std::vector<const Component *> glyphs);

// Cuts the label's text and raised exponent out of the picture, a margin of a third of the
// text height around each, its minus taken off as text and its characters counted.
void cropLabel(LocatedLabel &label, std::vector<const Component *> text,
               std::vector<const Component *> exponent,
               const std::vector<const Component *> &strokes, const CropSource &source, int height);

} // namespace LabelFinding

#endif
