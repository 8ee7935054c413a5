// Value map: the figure's look besides its bar: its background, which stands for no value.
#include "figurebackground.h"

#include "areacolors.h"
#include "figuregrid.h"
#include "scalepicture.h"

#include <QHash>
#include <QImage>

QRgb borderColor(const QImage &image)
{
    QHash<QRgb, int> counts;
    const auto count = [&](int x, int y) { ++counts[image.pixel(x, y) | 0xFF000000u]; };
    for (int x = 0; x < image.width(); ++x) {
        count(x, 0);
        count(x, image.height() - 1);
    }
    for (int y = 0; y < image.height(); ++y) {
        count(0, y);
        count(image.width() - 1, y);
    }
    QRgb best = qRgb(255, 255, 255);
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return best;
}

bool FigureBackground::isShownBy(QRgb pixel) const
{
    return channelDistance(pixel, color) <= tolerance;
}

FigureBackground figureBackground(const ScalePicture &picture)
{
    // The noise a compressed picture leaves in its background is the area search's tolerance
    // of it: what that search takes for background, the values take for it too.
    return FigureBackground{ borderColor(picture.image()),
                             picture.isLossy() ? BackgroundTolerance : 0 };
}

FigureLook figureLook(const ScalePicture &picture)
{
    return FigureLook{ figureBackground(picture), picture.isLossy() };
}
