// Finding tick labels, first step: the picture beside one side of a bar, in bar coordinates.
#ifndef FIGURE_SIDEVIEW_H
#define FIGURE_SIDEVIEW_H

#include "barstrip.h"
#include "locatedlabel.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

class ScalePicture;

namespace LabelFinding {

struct Component;

// The picture beside one side of the strip, in bar coordinates: u runs along the bar (picture
// rows of a vertical bar, columns of a horizontal one), v out from the strip's edge (0 is the
// first pixel outside it).
class SideView
{
public:
    SideView(const ScalePicture &picture, const BarStrip &strip, BarSide side);

    int u0() const { return m_u0; }
    int uCount() const { return m_u1 - m_u0 + 1; }
    int vCount() const { return m_vCount; }

    QPoint toPicture(int u, int v) const
    {
        const QRect &rect = m_strip.rect;
        if (m_strip.isVertical()) {
            return QPoint(m_side == BarSide::After ? rect.right() + 1 + v : rect.left() - 1 - v, u);
        }
        return QPoint(u, m_side == BarSide::After ? rect.bottom() + 1 + v : rect.top() - 1 - v);
    }
    /// The bar coordinates (u, v) of a picture point, as a point (u, v).
    QPoint fromPicture(QPoint p) const
    {
        const QRect &rect = m_strip.rect;
        if (m_strip.isVertical()) {
            return QPoint(p.y(), m_side == BarSide::After ? p.x() - rect.right() - 1
                                                          : rect.left() - 1 - p.x());
        }
        return QPoint(p.x(), m_side == BarSide::After ? p.y() - rect.bottom() - 1
                                                      : rect.top() - 1 - p.y());
    }
    QRgb pixel(int u, int v) const
    {
        const QPoint p = toPicture(u, v);
        return reinterpret_cast<const QRgb *>(m_image.constScanLine(p.y()))[p.x()];
    }
    QRect toPicture(const Component &c) const;

private:
    const QImage &m_image;
    BarStrip m_strip;
    BarSide m_side;
    int m_u0 = 0;
    int m_u1 = -1;
    int m_vCount = 0;
};

// The colour seen most beside the bar, to within 3 bits a channel, averaged over its pixels.
QRgb backgroundColor(const SideView &view);

} // namespace LabelFinding

#endif
