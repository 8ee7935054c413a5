// Value map: the figure's look besides its bar: its background, which stands for no value.
#ifndef FIGURE_FIGUREBACKGROUND_H
#define FIGURE_FIGUREBACKGROUND_H

#include <QRgb>

#include <optional>

class QImage;
class ScalePicture;

/// The colour of most of a picture's border: the figure's background (white for an empty
/// picture).
QRgb borderColor(const QImage &image);

/// The figure's background as the value map sees it: a pixel shows it when its colour is the
/// background's, to within a compressed picture's noise.
struct FigureBackground
{
    QRgb color = qRgb(255, 255, 255);
    /// The largest channel difference from color of a pixel that still shows the background.
    int tolerance = 0;
    /// The largest channel difference from color of a pixel nearer to it than to the bar's
    /// colours that still shows the background: in a picture stored with loss, a cell of the
    /// background takes colours of its neighbours along its edges.
    int reach = 0;

    /// Whether pixel shows the background, barColor being the bar's colour nearest to it.
    bool isShownBy(QRgb pixel, QRgb barColor) const;
};

/// The background of a picture as shown: its border's colour, exactly in a picture stored
/// without loss, to within compression noise in one stored with loss.
FigureBackground figureBackground(const ScalePicture &picture);

/// What the value map takes from a figure besides its bar.
struct FigureLook
{
    /// The background, which stands for no value; without it, no colour is taken for it.
    std::optional<FigureBackground> background;
    /// Whether the picture was stored with loss, its bar's colours blurred where they change
    /// fast (at its ends, in a map that comes back to its colours often).
    bool lossy = false;
};

/// The look of a picture as shown: its background, and whether it was stored with loss.
FigureLook figureLook(const ScalePicture &picture);

#endif
