// Using a found bar: the points along it that a press into it reads.
#ifndef FIGURE_BARWALK_H
#define FIGURE_BARWALK_H

#include "barpath.h"
#include "barstrip.h"

#include <QPoint>

#include <cstdint>

/// The points at which a press into a colour bar reads it: count points from the pressed point
/// to the bar's far end (the bottom end of a vertical bar, the right end of a horizontal one),
/// both ends included, in equal steps rounded to the nearest pixel (halves up). The first point
/// is the pressed pixel itself; the others lie on the bar's centre line, so that a press near
/// the strip's side still reads the bar and not what borders it.
class BarWalk
{
public:
    /// pressed is meant to lie inside strip.rect; no points for count <= 0.
    BarWalk(const BarStrip &strip, const QPoint &pressed, std::int64_t count);

    std::int64_t count() const { return m_path.count(); }
    /// The point with the given index (0 <= index < count()).
    BarPoint at(std::int64_t index) const;

private:
    QPoint m_pressed;
    BarPath m_path;
};

#endif
