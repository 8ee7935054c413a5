#include "swatchpainter.h"

#include "colortext.h"

#include <QColor>
#include <QPainter>
#include <QRect>

QColor swatchColor(ColorValue value)
{
    if (value < 0) {
        return QColor(Qt::black);
    }
    return QColor(redOf(value), greenOf(value), blueOf(value));
}

void paintSwatch(QPainter &painter, const QRect &itemRect, ColorValue value,
                 const QColor &textColor)
{
    const QColor fill = swatchColor(value);

    // A one-pixel outline of a w x h rectangle covers w + 1 by h + 1 pixels: the white edge
    // lies on the item's left and top edges and just beyond its right and bottom ones, where
    // the next item's top edge is drawn over it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(255, 255, 255), 0));
    painter.setBrush(fill);
    painter.drawRect(itemRect);

    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(fill);
    painter.setPen(textColor);
    const QRect textRect = itemRect.adjusted(1, 1, 0, 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     decimalText(value));
}
