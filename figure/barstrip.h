// Strip search, its result: where a colour bar's pixels lie and which way its colours run.
#ifndef FIGURE_BARSTRIP_H
#define FIGURE_BARSTRIP_H

#include <QRect>

/// Where a colour bar's coloured pixels lie: its strip of colour (frame, border, tick marks and
/// end triangles excluded) and which way its colours run.
struct BarStrip
{
    /// The coloured pixels; the long side is the bar's length.
    QRect rect;
    /// Vertical: colours run from top to bottom (one colour per row); horizontal: along the
    /// columns (one colour per column).
    Qt::Orientation orientation = Qt::Vertical;

    bool isVertical() const { return orientation == Qt::Vertical; }
    /// The pixels along the bar, and across it.
    int length() const { return isVertical() ? rect.height() : rect.width(); }
    int thickness() const { return isVertical() ? rect.width() : rect.height(); }
    /// The centre line: the middle column of a vertical bar, the middle row of a horizontal one
    /// (the left or upper one of two middles).
    int centre() const
    {
        return isVertical() ? rect.left() + (rect.width() - 1) / 2
                            : rect.top() + (rect.height() - 1) / 2;
    }
    /// The point of the centre line at a position along the bar (a row of a vertical bar, a
    /// column of a horizontal one).
    QPoint pointAt(int position) const
    {
        return isVertical() ? QPoint(centre(), position) : QPoint(position, centre());
    }
};

#endif
