// Value map: the figure's look besides its bar: its background, which stands for no value.
#include "figurebackground.h"

#include "areacolors.h"
#include "figuregrid.h"
#include "scalepicture.h"

#include <QHash>
#include <QImage>

namespace {

// A quality-75 JPEG moves an empty white cell's pixels up to this far in a channel where it
// meets cells of strong colours (measured on matplotlib heat maps with missing cells).
constexpr int LossyBackgroundReach = 16;

} // namespace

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

bool FigureBackground::isShownBy(QRgb pixel, QRgb barColor) const
{
    const int distance = channelDistance(pixel, color);
    if (distance <= tolerance) {
        return true;
    }
    const auto squared = [](QRgb a, QRgb b) {
        const int red = qRed(a) - qRed(b);
        const int green = qGreen(a) - qGreen(b);
        const int blue = qBlue(a) - qBlue(b);
        return red * red + green * green + blue * blue;
    };
    return distance <= reach && squared(pixel, color) < squared(pixel, barColor);
}

FigureBackground figureBackground(const ScalePicture &picture)
{
    // The noise a compressed picture leaves in its background is the area search's tolerance
    // of it: what that search takes for background, the values take for it too.
    const bool lossy = picture.isLossy();
    return FigureBackground{ borderColor(picture.image()), lossy ? BackgroundTolerance : 0,
                             lossy ? LossyBackgroundReach : 0 };
}

FigureLook figureLook(const ScalePicture &picture)
{
    return FigureLook{ figureBackground(picture), picture.isLossy() };
}
