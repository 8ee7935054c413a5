// Strip search: what lies beside a strip along its length, its frame line or background.
#ifndef FIGURE_STRIPSIDES_H
#define FIGURE_STRIPSIDES_H

#include "stripstack.h"

#include <QRgb>

#include <optional>

namespace stripsearch {

// How much of the column beside a strip keeps one colour (the frame or the background); the
// best of the columns nearest to it, as a smoothed or compressed frame line takes on some of
// the strip's colour.
double calmness(const FigureGrid &grid, int x0, int x1, int y0, int y1);

// What lies beside a strip along its length, column by column out to SideDepth on both sides
// (frame line, ringing, background): where both sides stop looking like that, an end triangle's
// slanted outline has begun, or the strip has ended.
class StripSides
{
public:
    StripSides(const FigureGrid &grid, const RunTolerance &tolerance, const Stack &stack);

    // Whether the row has left the strip's sides on both sides: a tick mark beside the strip
    // changes one side only.
    bool leftBoth(int y) const { return leftSide(0, y) && leftSide(1, y); }

    // Whether the colour is that of the pixels right beside the strip on both sides (its frame
    // line), to within noise.
    bool likeBoth(QRgb color) const;

    // The frame line's colour right beside the strip, the same on both sides, and how many
    // columns wide it is.
    std::optional<QRgb> frameColor() const;
    int frameWidth() const;

    // The frame line beside the strip, the same colour on both sides, past any columns that
    // blend it with the strip (on one side a column more than on the other where the strip's
    // edge falls part-way into a pixel): its colour and the offset of its outer edge on each
    // side.
    struct Frame
    {
        QRgb color;
        int outerOffset[2];
    };
    std::optional<Frame> frameLine() const;

private:
    // The first frame line whose right side lies `skew` columns farther out than its left.
    std::optional<Frame> lineAt(int skew) const;
    bool sameAs(int side, int index, QRgb color) const;
    int column(int side, int offset) const;
    bool leftSide(int side, int y) const;

    const FigureGrid &m_grid;
    const RunTolerance &m_tolerance;
    int m_first;
    int m_last;
    std::optional<QRgb> m_typical[2][SideDepth];
};

} // namespace stripsearch

#endif
