// Using a found bar: the points along it that a press into it reads.
#include "barwalk.h"

namespace {

BarPath pathAlong(const BarStrip &strip, const QPoint &pressed, std::int64_t count)
{
    const int centre = strip.centre();
    if (strip.isVertical()) {
        return BarPath(centre, pressed.y(), centre, strip.rect.bottom(), count, BarPlacement::Ends);
    }
    return BarPath(pressed.x(), centre, strip.rect.right(), centre, count, BarPlacement::Ends);
}

} // namespace

BarWalk::BarWalk(const BarStrip &strip, const QPoint &pressed, std::int64_t count)
    : m_pressed(pressed), m_path(pathAlong(strip, pressed, count))
{ }

BarPoint BarWalk::at(std::int64_t index) const
{
    if (index == 0) {
        return BarPoint{ m_pressed.x(), m_pressed.y() };
    }
    return m_path.at(index);
}
