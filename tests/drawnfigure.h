#ifndef TESTS_DRAWNFIGURE_H
#define TESTS_DRAWNFIGURE_H

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

// A figure with two colour bars, each 86 pixels long and 20 across, framed in black on white:
// - vertical, its strip at columns 400-419 and rows 40-125; row 40 + i is (3i, 255 - 3i, 60);
// - horizontal, its strip at columns 40-125 and rows 340-359; column 40 + i is
//   (30, 3i, 255 - 3i).
namespace DrawnFigure {

inline const QRect VerticalStrip(400, 40, 20, 86);
inline const QRect HorizontalStrip(40, 340, 86, 20);

inline QImage draw()
{
    QImage image(520, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int i = 0; i < 86; ++i) {
        painter.setPen(QColor(3 * i, 255 - 3 * i, 60));
        painter.drawLine(400, 40 + i, 419, 40 + i);
        painter.setPen(QColor(30, 3 * i, 255 - 3 * i));
        painter.drawLine(40 + i, 340, 40 + i, 359);
    }
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(VerticalStrip.adjusted(-1, -1, 0, 0));
    painter.drawRect(HorizontalStrip.adjusted(-1, -1, 0, 0));
    return image;
}

} // namespace DrawnFigure

#endif
