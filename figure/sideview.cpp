// Finding tick labels, first step: the picture beside one side of a bar, in bar coordinates.
#include "sideview.h"

#include "inkmap.h"
#include "scalepicture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace LabelFinding {

namespace {

// Along the bar, labels are looked for this far beyond its ends (a fraction of its length, at
// least MinimumEndMargin pixels): the end labels stand half outside, and a factor printed
// beyond an end is found too.
constexpr double EndMarginFraction = 0.12;
constexpr int MinimumEndMargin = 16;
// Out from the bar, labels are looked for this far (a fraction of its length, at least
// MinimumReach pixels).
constexpr double ReachFraction = 0.3;
constexpr int MinimumReach = 120;

} // namespace

SideView::SideView(const ScalePicture &picture, const BarStrip &strip, BarSide side)
    : m_image(picture.image()), m_strip(strip), m_side(side)
{
    const QRect &rect = strip.rect;
    const bool vertical = strip.isVertical();
    const int margin = std::max(MinimumEndMargin, int(strip.length() * EndMarginFraction));
    const int along0 = vertical ? rect.top() : rect.left();
    const int along1 = vertical ? rect.bottom() : rect.right();
    const int alongLimit = vertical ? m_image.height() : m_image.width();
    m_u0 = std::max(0, along0 - margin);
    m_u1 = std::min(alongLimit - 1, along1 + margin);
    int room;
    if (vertical) {
        room = side == BarSide::After ? m_image.width() - 1 - rect.right() : rect.left();
    } else {
        room = side == BarSide::After ? m_image.height() - 1 - rect.bottom() : rect.top();
    }
    m_vCount = std::clamp(std::max(MinimumReach, int(strip.length() * ReachFraction)), 0,
                          std::max(0, room));
    if (m_u1 < m_u0) {
        m_vCount = 0;
    }
}

QRect SideView::toPicture(const Component &c) const
{
    return QRect(toPicture(c.uMin, c.vMin), toPicture(c.uMax, c.vMax)).normalized();
}

QRgb backgroundColor(const SideView &view)
{
    std::vector<int> counts(1 << 15, 0);
    auto bin = [](QRgb c) { return (qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | qBlue(c) >> 3; };
    for (int v = 0; v < view.vCount(); ++v) {
        for (int i = 0; i < view.uCount(); ++i) {
            ++counts[bin(view.pixel(view.u0() + i, v))];
        }
    }
    const int mode = int(std::max_element(counts.begin(), counts.end()) - counts.begin());
    std::int64_t red = 0, green = 0, blue = 0, n = 0;
    for (int v = 0; v < view.vCount(); ++v) {
        for (int i = 0; i < view.uCount(); ++i) {
            const QRgb c = view.pixel(view.u0() + i, v);
            if (bin(c) == mode) {
                red += qRed(c);
                green += qGreen(c);
                blue += qBlue(c);
                ++n;
            }
        }
    }
    if (n == 0) {
        return qRgb(255, 255, 255);
    }
    return qRgb(int(red / n), int(green / n), int(blue / n));
}

} // namespace LabelFinding
