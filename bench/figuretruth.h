#ifndef BENCH_FIGURETRUTH_H
#define BENCH_FIGURETRUTH_H

#include "figuretargets.h"
#include "foundbar.h"

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

// What the generator wrote beside a figure.
struct Truth
{
    QString name;
    QString picturePath;
    QString producer;
    bool jpeg = false;
    bool vertical = true;
    bool stepped = false;
    int steps = 0;
    bool logarithmic = false;
    QPoint from;
    QPoint to;
    int thickness = 0;
    double rangeFrom = 0;
    double rangeTo = 0;
    double low = 0;
    double high = 0;
    QRect area;
    QSize size;
    std::vector<QRgb> colours;
    std::vector<float> values;

    int along(QPoint point) const { return vertical ? point.y() : point.x(); }
    double scaled(double value) const { return logarithmic ? std::log10(value) : value; }
    // Where value lies between the colour map's low and high ends, 0 to 1 (beyond for values
    // outside).
    double fraction(double value) const
    {
        return (scaled(value) - scaled(low)) / (scaled(high) - scaled(low));
    }
    // The value the bar's axis gives a position along it (a row of a vertical bar, a column of
    // a horizontal one), fractions of a pixel allowed.
    double valueAt(double position) const
    {
        const double t = (position - along(from)) / double(along(to) - along(from));
        const double scaledValue = scaled(rangeFrom) + t * (scaled(rangeTo) - scaled(rangeFrom));
        return logarithmic ? std::pow(10.0, scaledValue) : scaledValue;
    }
    int blockOf(double value) const
    {
        return std::clamp(int(std::floor(fraction(value) * steps)), 0, steps - 1);
    }
    bool isTimingFigure() const { return size == TimingSize; }
};

/// The truth the generator wrote beside the figure name in folder, or nothing, with the reason
/// in problem.
std::optional<Truth> readTruth(const QString &folder, const QString &name, QString *problem);

/// The truth's bar as the finder would give it, for the timings when the finder finds nothing.
FoundBar barOf(const Truth &truth);

#endif
