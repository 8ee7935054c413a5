#include "pictureview.h"

#include "scalepicture.h"

#include <QMouseEvent>
#include <QtMath>
#include <QPainter>

PictureView::PictureView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PictureView::setPicture(const ScalePicture &picture)
{
    if (picture.height() == 0) {
        m_pixmap = QPixmap();
        update();
        return;
    }
    // Pixels of the bottom-left pixel's colour show the window behind; pixel reads of the
    // picture itself are not affected.
    QImage image = picture.image().convertToFormat(QImage::Format_ARGB32);
    const ColorValue seeThroughValue = picture.seeThroughColor();
    const QRgb seeThrough = qRgb(redOf(seeThroughValue), greenOf(seeThroughValue),
                                 blueOf(seeThroughValue));
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == seeThrough) {
                line[x] = 0;
            }
        }
    }
    m_pixmap = QPixmap::fromImage(image);
    update();
}

void PictureView::paintEvent(QPaintEvent *)
{
    if (m_pixmap.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_pixmap);
}

void PictureView::mousePressEvent(QMouseEvent *event)
{
    // The pixel under the pointer: on a scaled screen a position can fall inside a pixel, and
    // rounding would pick its neighbour.
    const QPointF position = event->position();
    Q_EMIT pressed(event->button(), event->modifiers(),
                   QPoint(qFloor(position.x()), qFloor(position.y())));
}
