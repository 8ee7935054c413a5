#include "pictureview.h"

#include "scalepicture.h"
#include "seethrough.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// One notch of a common mouse wheel turns it by 15 degrees, reported in eighths of a degree.
constexpr double NotchAngle = 120;

// Qt hands a press to a widget inside a window at a position rounded to whole pixels; on a
// scaled screen that is the neighbouring pixel for a press on a pixel's right or lower half.
// The position in the window keeps its fraction, and the widget lies at a whole offset in it.
// An event sent to the widget itself carries no such position and keeps its own.
QPointF exactPosition(const QMouseEvent *event, const QPoint &offsetInWindow)
{
    const QPointF inWindow = event->scenePosition() - QPointF(offsetInWindow);
    const QPointF given = event->position();
    if (std::abs(inWindow.x() - given.x()) <= 0.5 && std::abs(inWindow.y() - given.y()) <= 0.5) {
        return inWindow;
    }
    return given;
}

} // namespace

PictureView::PictureView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PictureView::setPicture(const ScalePicture &picture, bool scrollable, bool seeThrough)
{
    setPicture(picture, QImage(), scrollable);
    m_seeThrough = seeThrough;
}

void PictureView::setPicture(const ScalePicture &picture, const QImage &shown, bool scrollable)
{
    m_seeThrough = true;
    m_scrollable = scrollable;
    m_offset = QPoint();
    m_pendingScroll = QPointF();
    m_picture = picture;
    m_shown = shown;
    update();
}

QPoint PictureView::largestOffset() const
{
    if (!m_scrollable) {
        return QPoint();
    }
    // At the far end the picture's last row and column lie on the control's last ones.
    return QPoint(std::max(0, m_picture.width() - width()),
                  std::max(0, m_picture.height() - height()));
}

void PictureView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    if (!m_shown.isNull()) {
        painter.drawImage(area, m_shown, area.translated(m_offset));
        return;
    }
    // Only the part on screen is made see-through, into one buffer the size of the control: a
    // large picture costs neither a second copy nor a pass over all its pixels.
    const QRect source = area.translated(m_offset).intersected(
            QRect(0, 0, m_picture.width(), m_picture.height()));
    if (source.isEmpty()) {
        return;
    }
    if (!m_seeThrough) {
        painter.drawImage(source.topLeft() - m_offset, m_picture.image(), source);
        return;
    }
    if (m_frame.width() < source.width() || m_frame.height() < source.height()) {
        m_frame = QImage(size().expandedTo(source.size()), QImage::Format_ARGB32_Premultiplied);
        // Without memory for the frame nothing is drawn rather than written into nothing.
        if (m_frame.isNull()) {
            return;
        }
    }
    copySeeThrough(m_picture, source, m_frame);
    painter.drawImage(source.topLeft() - m_offset, m_frame, QRect(QPoint(), source.size()));
}

void PictureView::mousePressEvent(QMouseEvent *event)
{
    // The pixel under the pointer: on a scaled screen a position can fall inside a pixel, and
    // rounding would pick its neighbour.
    const QPointF position = exactPosition(event, mapTo(window(), QPoint()));
    Q_EMIT pressed(event->button(), event->modifiers(),
                   QPoint(qFloor(position.x()), qFloor(position.y())) + m_offset);
}

void PictureView::wheelEvent(QWheelEvent *event)
{
    const QPoint largest = largestOffset();
    if (largest.isNull()) {
        event->ignore();
        return;
    }
    QPoint angle = event->angleDelta();
    // Shift turns the vertical wheel into a horizontal one, as in most viewers.
    if ((event->modifiers() & Qt::ShiftModifier) && angle.x() == 0) {
        angle = QPoint(angle.y(), 0);
    }
    // Turning the wheel away from the user (a positive angle) shows what lies above or left.
    const double lineStep = QApplication::wheelScrollLines() * WheelLinePixels / NotchAngle;
    m_pendingScroll -= QPointF(angle) * lineStep;
    const QPoint whole(int(std::trunc(m_pendingScroll.x())), int(std::trunc(m_pendingScroll.y())));
    m_pendingScroll -= QPointF(whole);

    const QPoint offset(std::clamp(m_offset.x() + whole.x(), 0, largest.x()),
                        std::clamp(m_offset.y() + whole.y(), 0, largest.y()));
    if (offset != m_offset) {
        m_offset = offset;
        update();
    }
    event->accept();
}
