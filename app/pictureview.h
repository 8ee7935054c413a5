#ifndef APP_PICTUREVIEW_H
#define APP_PICTUREVIEW_H

#include "scalepicture.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

/// The picture control: draws the picture unscaled, the pixels of the picture's see-through
/// colour left out unless told to draw it as it is, and reports every mouse press in picture
/// coordinates, as the pixel drawn under the pointer. A picture larger than
/// the control scrolls with the mouse wheel (Shift or a horizontal wheel for left and right);
/// unscrolled, its top-left corner lies on the control's.
class PictureView : public QWidget
{
    Q_OBJECT

public:
    /// The distance one line of a wheel step scrolls, as in Qt's scroll areas.
    static constexpr int WheelLinePixels = 20;

    explicit PictureView(QWidget *parent = nullptr);

    /// Shows the picture, unscrolled. A picture that may not scroll shows its top-left corner
    /// only, as the built-in picture always has. A picture not drawn see-through shows every
    /// pixel in its own colour.
    void setPicture(const ScalePicture &picture, bool scrollable = false, bool seeThrough = true);
    /// The same with what the control shows of the picture made beforehand (seeThroughImage()).
    void setPicture(const ScalePicture &picture, const QImage &shown, bool scrollable);

    /// The picture point that lies on the control's top-left corner.
    QPoint scrollOffset() const { return m_offset; }

Q_SIGNALS:
    void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QPoint largestOffset() const;

    ScalePicture m_picture;
    // What the control shows of the picture when made beforehand (seeThroughImage()).
    QImage m_shown;
    // The part on screen, made see-through at each paint when nothing was made beforehand.
    QImage m_frame;
    QPoint m_offset;
    bool m_scrollable = false;
    bool m_seeThrough = true;
    // What a high-resolution wheel turned by less than a pixel, kept for its next step.
    QPointF m_pendingScroll;
};

#endif
