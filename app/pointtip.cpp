#include "pointtip.h"

#include "colortext.h"
#include "pictureview.h"
#include "pixelsource.h"

#include <QHelpEvent>
#include <QLocale>
#include <QPoint>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// Values this far from 1 are written with an exponent: a fixed form would show only zeros
// or a row of digits no one reads.
constexpr double LargestFixed = 1e7;
constexpr double SmallestFixed = 1e-4;
// A double holds no more than this many significant decimal digits.
constexpr int MostDigits = 15;
// The decimals of a bar whose ends have the same value (one pixel tells nothing apart).
constexpr int FlatBarDecimals = 2;

// The difference of the bar's values at point and at its neighbour along the bar: what one
// pixel of the bar tells apart there.
double resolutionAt(const FoundBar &bar, const QPoint &point, double value)
{
    const QPoint along = bar.strip.isVertical() ? QPoint(0, 1) : QPoint(1, 0);
    auto neighbour = bar.valueAt(point + along);
    if (!neighbour) {
        neighbour = bar.valueAt(point - along);
    }
    return neighbour ? std::abs(*neighbour - value) : 0;
}

} // namespace

QString windowValueText(double value, double resolution)
{
    QLocale german(QLocale::German, QLocale::Germany);
    german.setNumberOptions(QLocale::OmitGroupSeparator);
    if (!std::isfinite(resolution) || resolution <= 0) {
        return german.toString(value, 'f', FlatBarDecimals);
    }
    // The first decimal place at which neighbouring values differ; the small allowance keeps
    // a resolution of exactly 0.1 at one decimal.
    const int firstDigit = int(std::floor(std::log10(resolution) + 1e-9));
    const double magnitude = std::abs(value);
    if (magnitude >= LargestFixed || (magnitude > 0 && magnitude < SmallestFixed)) {
        const int leading = int(std::floor(std::log10(magnitude)));
        const int significant = std::clamp(leading - firstDigit + 1, 1, MostDigits);
        return german.toString(value, 'e', significant - 1);
    }
    const int decimals = std::clamp(-firstDigit, 0, MostDigits);
    // Rounded to nothing, a small negative value is written "0,00", not "-0,00".
    if (magnitude < 0.5 * std::pow(10.0, -decimals)) {
        value = 0;
    }
    return german.toString(value, 'f', decimals);
}

QString pointTipText(const PixelSource &picture, const QPoint &point,
                     const std::vector<FoundBar> &bars)
{
    if (point.x() < 0 || point.y() < 0 || point.x() >= picture.width()
        || point.y() >= picture.height()) {
        return QString();
    }
    const ColorValue color = picture.pixel(point.x(), point.y());
    QString text = QStringLiteral("x %1, y %2: %3 / %4")
                           .arg(point.x())
                           .arg(point.y())
                           .arg(decimalText(color), hexText(color));
    for (const FoundBar &bar : bars) {
        if (!bar.strip.rect.contains(point)) {
            continue;
        }
        if (const auto value = bar.valueAt(point)) {
            text += QStringLiteral("\nWert ")
                    + windowValueText(*value, resolutionAt(bar, point, *value));
        }
        break;
    }
    return text;
}

void showPointTip(QHelpEvent *event, PictureView *image, const PixelSource &picture,
                  const std::vector<FoundBar> &bars)
{
    const QPoint point = event->pos() + image->scrollOffset();
    const QString text = pointTipText(picture, point, bars);
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return;
    }
    // Shown for this one pixel: the next pixel gets a tip of its own.
    QToolTip::showText(event->globalPos(), text, image, QRect(event->pos(), QSize(1, 1)));
}
