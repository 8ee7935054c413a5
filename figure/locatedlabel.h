// Finding tick labels: a label found beside a bar, not yet read, and the side it stands on.
#ifndef FIGURE_LOCATEDLABEL_H
#define FIGURE_LOCATEDLABEL_H

#include <QImage>
#include <QRect>
#include <QString>

/// A tick label found beside a colour bar, not yet read.
struct LocatedLabel
{
    /// The label's pixels in the picture, its exponent included.
    QRect box;
    /// The label without a raised exponent, everything around it painted in the background
    /// colour.
    QImage text;
    /// The raised exponent printed after the text ("10" with a small "-2" above), null when
    /// there is none.
    QImage exponent;
    /// A minus sign before the text ("−" or "-"), taken off the crop; empty without one.
    QString sign;
    /// The glyphs (connected pieces of ink) of the text and of the exponent, the sign left out:
    /// a reading with fewer characters has lost one.
    int glyphs = 0;
    QString exponentSign;
    int exponentGlyphs = 0;
    /// Where along the bar the label's tick stands (to a fraction of a pixel), or without a
    /// tick mark the middle of the label.
    double position = 0;
    bool hasTick = false;
    /// A text beside the bar but beyond its ends.
    bool isBeyondEnds = false;
    /// A text printed once beyond the bar's high end, where plotting programs print a factor
    /// for all labels ("1e-3", "×10⁻³").
    bool isFactor = false;
};

/// The side of a bar its labels are looked for on.
enum class BarSide {
    /// Right of a vertical bar, below a horizontal one.
    After,
    /// Left of a vertical bar, above a horizontal one.
    Before,
};

#endif
