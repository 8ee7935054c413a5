#ifndef APP_PICTUREVIEW_H
#define APP_PICTUREVIEW_H

#include <QPixmap>
#include <QWidget>

class ScalePicture;

/// The picture control: draws the picture unscaled at its top-left corner, the pixels of the
/// picture's see-through colour left out, and reports every mouse press in picture coordinates.
class PictureView : public QWidget
{
    Q_OBJECT

public:
    explicit PictureView(QWidget *parent = nullptr);

    void setPicture(const ScalePicture &picture);

Q_SIGNALS:
    void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPixmap m_pixmap;
};

#endif
