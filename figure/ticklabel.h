// Finding tick labels: a tick label as read, the result the label step hands on.
#ifndef FIGURE_TICKLABEL_H
#define FIGURE_TICKLABEL_H

#include <QPoint>
#include <QRect>
#include <QString>

/// A tick label read beside a colour bar.
struct TickLabel
{
    /// The text as printed ("2.5", "−1", "10⁻²").
    QString text;
    /// The number it stands for.
    double value = 0;
    /// Where along the bar its tick stands, in picture pixels, to a fraction of a pixel: the
    /// row of a vertical bar, the column of a horizontal one.
    double position = 0;
    /// The point of the bar's centre line the tick stands for (position rounded).
    QPoint at;
    /// The label's pixels in the picture.
    QRect box;
    /// Whether a tick mark was found for it; without one, the position is where the label
    /// stands.
    bool hasTick = false;
    /// Whether the range was fitted with it; false for a label the fit left out as misread.
    bool used = true;
    /// The recogniser's confidence in the label's least sure character, 0 to 100.
    int confidence = 0;
};

#endif
