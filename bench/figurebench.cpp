#include "figurebench.h"

#include "barfinder.h"
#include "barpath.h"
#include "barrange.h"
#include "benchcommon.h"
#include "figurevaluemap.h"
#include "foundbar.h"
#include "labelreader.h"
#include "pictureerror.h"
#include "pictureloader.h"
#include "scalepicture.h"
#include "stairedbar.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

namespace {

// The targets the finder is held to.
constexpr double EndsTolerancePx = 2;
constexpr double RangeTolerance = 0.005; // of the range, in log10 for a logarithmic bar
constexpr double FoundTargetPercent = 95;
constexpr double RangeTargetPercent = 90;
constexpr double MedianTargetPercent = 0.5;
constexpr double PngPercentileTarget = 2;
constexpr double JpegPercentileTarget = 4;
constexpr double BlockTargetPercent = 98;
constexpr double NoValueTargetPercent = 1;
constexpr int ColourTolerance = 6;
constexpr double FindTargetMs = 500;
constexpr double AreaTargetMs = 1000;
// The command line's tolerance unless --tolerance says otherwise.
constexpr int ValueTolerance = 30;
constexpr int TimingRuns = 5;
constexpr int AreaSide = 1000;
// Errors kept per figure for the medians and percentiles of a group, so that a large figure
// does not outweigh the others by its size alone.
constexpr std::size_t ErrorsPerFigure = 20000;
const QSize TimingSize(2000, 1500);

QString percent(double part, double whole)
{
    if (whole <= 0) {
        return QStringLiteral("–");
    }
    return QStringLiteral("%1 %").arg(100.0 * part / whole, 0, 'f', 1);
}

QString percentValue(std::optional<double> value, int decimals = 2)
{
    return value ? QStringLiteral("%1 %").arg(*value, 0, 'f', decimals) : QStringLiteral("–");
}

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

std::optional<Truth> readTruth(const QString &folder, const QString &name, QString *problem)
{
    QFile file(QDir(folder).filePath(name + QStringLiteral(".json")));
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("not drawn");
        return std::nullopt;
    }
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    const auto point = [&](const char *key) {
        const QJsonArray array = json.value(QLatin1String(key)).toArray();
        return QPoint(array.at(0).toInt(), array.at(1).toInt());
    };
    Truth truth;
    truth.name = name;
    truth.picturePath = QDir(folder).filePath(json.value(QLatin1String("picture")).toString());
    truth.producer = json.value(QLatin1String("producer")).toString();
    truth.jpeg = json.value(QLatin1String("format")).toString() == QLatin1String("jpeg");
    truth.vertical =
            json.value(QLatin1String("orientation")).toString() == QLatin1String("vertical");
    truth.stepped = json.value(QLatin1String("kind")).toString() == QLatin1String("stepped");
    truth.steps = json.value(QLatin1String("steps")).toInt();
    truth.logarithmic = json.value(QLatin1String("scale")).toString() == QLatin1String("log");
    truth.from = point("from");
    truth.to = point("to");
    truth.thickness = json.value(QLatin1String("thickness")).toInt();
    const QJsonArray range = json.value(QLatin1String("range")).toArray();
    truth.rangeFrom = range.at(0).toDouble();
    truth.rangeTo = range.at(1).toDouble();
    const QJsonArray limits = json.value(QLatin1String("limits")).toArray();
    truth.low = limits.at(0).toDouble();
    truth.high = limits.at(1).toDouble();
    const QJsonArray area = json.value(QLatin1String("area")).toArray();
    truth.area =
            QRect(area.at(0).toInt(), area.at(1).toInt(), area.at(2).toInt(), area.at(3).toInt());
    const QJsonArray size = json.value(QLatin1String("size")).toArray();
    truth.size = QSize(size.at(0).toInt(), size.at(1).toInt());
    for (const QJsonValue &colour : json.value(QLatin1String("colours")).toArray()) {
        truth.colours.push_back(QColor(colour.toString()).rgb());
    }
    QFile values(QDir(folder).filePath(json.value(QLatin1String("values")).toString()));
    const qint64 count = qint64(truth.area.width()) * truth.area.height();
    if (!values.open(QIODevice::ReadOnly) || values.size() != count * qint64(sizeof(float))) {
        *problem = QStringLiteral("its field values are missing or of the wrong size");
        return std::nullopt;
    }
    truth.values.resize(std::size_t(count));
    values.read(reinterpret_cast<char *>(truth.values.data()), count * qint64(sizeof(float)));
    if (truth.colours.size() < 2 || truth.steps < 0 || truth.from == truth.to) {
        *problem = QStringLiteral("its truth is incomplete");
        return std::nullopt;
    }
    return truth;
}

// The truth's bar as the finder would give it, for the timings when the finder finds nothing.
FoundBar barOf(const Truth &truth)
{
    FoundBar bar;
    const int half = (truth.thickness - 1) / 2;
    if (truth.vertical) {
        bar.strip.rect = QRect(truth.from.x() - half, truth.to.y(), truth.thickness,
                               truth.from.y() - truth.to.y() + 1);
        bar.strip.orientation = Qt::Vertical;
    } else {
        bar.strip.rect = QRect(truth.from.x(), truth.from.y() - half,
                               truth.to.x() - truth.from.x() + 1, truth.thickness);
        bar.strip.orientation = Qt::Horizontal;
    }
    bar.from = truth.from;
    bar.to = truth.to;
    bar.kind = truth.stepped ? FoundBar::Kind::Stepped : FoundBar::Kind::Continuous;
    bar.steps = truth.steps;
    bar.range = BarRange(truth.rangeFrom, truth.rangeTo, truth.logarithmic);
    bar.area = truth.area;
    return bar;
}

double distance(QPoint a, QPoint b)
{
    return std::hypot(double(a.x() - b.x()), double(a.y() - b.y()));
}

QString pointText(QPoint point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

QString rectText(const QRect &rect)
{
    return QStringLiteral("[%1, %2, %3, %4]")
            .arg(rect.x())
            .arg(rect.y())
            .arg(rect.width())
            .arg(rect.height());
}

// Pixels counted through a bar: the truth's data pixels (and those without a value), the
// pixels of stepped maps (and those in the right block), the found area's other pixels (and
// those given a value).
struct PixelCounts
{
    std::int64_t dataPixels = 0;
    std::int64_t withoutValue = 0;
    std::int64_t blockPixels = 0;
    std::int64_t rightBlock = 0;
    std::int64_t otherPixels = 0;
    std::int64_t otherWithValue = 0;

    PixelCounts &operator+=(const PixelCounts &other)
    {
        dataPixels += other.dataPixels;
        withoutValue += other.withoutValue;
        blockPixels += other.blockPixels;
        rightBlock += other.rightBlock;
        otherPixels += other.otherPixels;
        otherWithValue += other.otherWithValue;
        return *this;
    }
};

// Values through a bar over the truth's data pixels and the found area's other pixels.
struct ValueCheck : PixelCounts
{
    bool measured = false;
    std::vector<double> errors; // in % of the range, a sample of at most ErrorsPerFigure
    std::optional<double> medianError;
    std::optional<double> percentileError;
};

double percentile(std::vector<double> values, double part)
{
    if (values.empty()) {
        return 0;
    }
    const std::size_t index =
            std::min(values.size() - 1, std::size_t(std::llround(part * (values.size() - 1))));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(index), values.end());
    return values[index];
}

ValueCheck checkValues(const ScalePicture &picture, const Truth &truth, const FoundBar &bar,
                       const BarRange &range)
{
    ValueCheck check;
    check.measured = true;
    FigureValueMap map(picture, bar, range, ValueTolerance);
    const double span = truth.scaled(truth.high) - truth.scaled(truth.low);
    std::vector<double> errors;
    for (int y = 0; y < truth.area.height(); ++y) {
        for (int x = 0; x < truth.area.width(); ++x) {
            const float expected = truth.values[std::size_t(y) * truth.area.width() + x];
            if (std::isnan(expected)) {
                continue;
            }
            ++check.dataPixels;
            const std::optional<double> value =
                    map.valueOf(picture.pixel(truth.area.x() + x, truth.area.y() + y));
            if (!value || !std::isfinite(*value) || (truth.logarithmic && *value <= 0)) {
                ++check.withoutValue;
                continue;
            }
            if (truth.stepped) {
                ++check.blockPixels;
                check.rightBlock += truth.blockOf(*value) == truth.blockOf(expected);
            } else {
                errors.push_back(100 * std::abs(truth.scaled(*value) - truth.scaled(expected))
                                 / std::abs(span));
            }
        }
    }
    if (!errors.empty()) {
        check.medianError = percentile(errors, 0.5);
        check.percentileError = percentile(errors, 0.95);
        const std::size_t stride = std::max<std::size_t>(1, errors.size() / ErrorsPerFigure);
        for (std::size_t i = 0; i < errors.size(); i += stride) {
            check.errors.push_back(errors[i]);
        }
    }
    // Text, axes and background inside the found area: the truth's area and the two pixels
    // around it (under the frame, half data) are left out.
    if (bar.area) {
        const QRect data = truth.area.adjusted(-2, -2, 2, 2);
        const QRect found = bar.area->intersected(QRect(QPoint(0, 0), truth.size));
        for (int y = found.top(); y <= found.bottom(); ++y) {
            for (int x = found.left(); x <= found.right(); ++x) {
                if (data.contains(x, y) || bar.strip.rect.contains(x, y)) {
                    continue;
                }
                ++check.otherPixels;
                check.otherWithValue += map.valueOf(picture.pixel(x, y)).has_value();
            }
        }
    }
    return check;
}

struct FigureResult
{
    Truth truth;
    bool barFound = false;
    bool endsRight = false;
    bool rangeGiven = false;
    bool rangeRight = false;
    bool kindRight = false;
    bool areaGiven = false;
    bool areaRight = false;
    ValueCheck values; // through the found bar with its own range
    ValueCheck trueRangeValues; // through the found bar with the truth's range at its ends
    bool coloursMeasured = false;
    int worstChannel = 0;
    // The same reading along the true bar: how far the producer's own bar is from its map.
    int truthWorstChannel = 0;
    double findMs = 0;
    QStringList problems;
};

bool rangeMatches(const Truth &truth, const BarRange &range)
{
    const double span = std::abs(truth.scaled(truth.rangeTo) - truth.scaled(truth.rangeFrom));
    if (truth.logarithmic && (range.low() <= 0 || range.high() <= 0)) {
        return false;
    }
    return std::abs(truth.scaled(range.low()) - truth.scaled(truth.rangeFrom))
                   <= RangeTolerance * span
           && std::abs(truth.scaled(range.high()) - truth.scaled(truth.rangeTo))
                      <= RangeTolerance * span;
}

// The colours `auto N` reads: N points from the low end to the high end, by the ends rule on a
// continuous bar and by the centres rule on a stepped one, against the colour map at the
// value the truth's axis gives each point; a bar painted as a staircase is read as auto reads
// it, between its steps.
int worstColourChannel(const ScalePicture &picture, const Truth &truth, const FoundBar &bar,
                       QString *where = nullptr)
{
    const StairedBar pixels(picture, bar);
    const bool stepped = bar.kind == FoundBar::Kind::Stepped && bar.steps > 0;
    const std::int64_t count = stepped ? bar.steps : 256;
    const BarPath path(bar.from.x(), bar.from.y(), bar.to.x(), bar.to.y(), count,
                       stepped ? BarPlacement::Centres : BarPlacement::Ends);
    const int samples = int(truth.colours.size());
    int worst = 0;
    for (std::int64_t i = 0; i < path.count(); ++i) {
        const BarPoint point = path.at(i);
        const ColorValue colour = pixels.pixel(point.x, point.y);
        if (colour == NoPixel) {
            return 255;
        }
        const double position = truth.vertical ? double(point.y) : double(point.x);
        const double place =
                std::clamp(truth.fraction(truth.valueAt(position)), 0.0, 1.0) * samples - 0.5;
        QRgb expected;
        if (truth.stepped) {
            expected =
                    truth.colours[std::size_t(std::clamp(int(std::lround(place)), 0, samples - 1))];
        } else {
            const int lower = std::clamp(int(std::floor(place)), 0, samples - 1);
            const int upper = std::min(lower + 1, samples - 1);
            const double t = std::clamp(place - lower, 0.0, 1.0);
            const auto mix = [&](int (*channel)(QRgb)) {
                return int(std::lround(channel(truth.colours[std::size_t(lower)]) * (1 - t)
                                       + channel(truth.colours[std::size_t(upper)]) * t));
            };
            expected = qRgb(mix(qRed), mix(qGreen), mix(qBlue));
        }
        const int off = std::max({ std::abs(redOf(colour) - qRed(expected)),
                                   std::abs(greenOf(colour) - qGreen(expected)),
                                   std::abs(blueOf(colour) - qBlue(expected)) });
        if (off > worst && where) {
            *where = QStringLiteral("colour %1 of %2 at (%3, %4): #%5, map #%6")
                             .arg(i + 1)
                             .arg(count)
                             .arg(point.x)
                             .arg(point.y)
                             .arg(QString::asprintf("%02X%02X%02X", redOf(colour), greenOf(colour),
                                                    blueOf(colour)))
                             .arg(QString::asprintf("%02X%02X%02X", qRed(expected),
                                                    qGreen(expected), qBlue(expected)));
        }
        worst = std::max(worst, off);
    }
    return worst;
}

FigureResult measureFigure(const Truth &truth, LabelReader &reader)
{
    FigureResult result;
    result.truth = truth;
    ScalePicture picture;
    try {
        picture = readPictureFile(truth.picturePath);
    } catch (const PictureError &error) {
        result.problems << QStringLiteral("picture not read: %1").arg(error.commandLineMessage());
        return result;
    }
    if (!truth.jpeg) {
        result.truthWorstChannel = worstColourChannel(picture, truth, barOf(truth));
    }
    QElapsedTimer timer;
    timer.start();
    const std::vector<FoundBar> bars = findBars(picture, &reader);
    result.findMs = double(timer.nsecsElapsed()) / 1e6;
    if (bars.empty()) {
        result.problems << QStringLiteral("no bar found");
        return result;
    }
    const FoundBar &bar = bars.front();
    result.barFound = true;
    result.endsRight = distance(bar.from, truth.from) <= EndsTolerancePx
                       && distance(bar.to, truth.to) <= EndsTolerancePx;
    if (!result.endsRight) {
        result.problems << QStringLiteral("ends %1 → %2, truth %3 → %4 (%5 bars found)")
                                   .arg(pointText(bar.from), pointText(bar.to),
                                        pointText(truth.from), pointText(truth.to))
                                   .arg(bars.size());
    }
    result.kindRight =
            (bar.kind == FoundBar::Kind::Stepped) == truth.stepped && bar.steps == truth.steps;
    if (!result.kindRight) {
        result.problems << QStringLiteral("%1 %2 steps, truth %3 %4 steps")
                                   .arg(bar.kind == FoundBar::Kind::Stepped
                                                ? QStringLiteral("stepped")
                                                : QStringLiteral("continuous"))
                                   .arg(bar.steps)
                                   .arg(truth.stepped ? QStringLiteral("stepped")
                                                      : QStringLiteral("continuous"))
                                   .arg(truth.steps);
    }
    result.rangeGiven = bar.range.has_value();
    if (bar.range) {
        result.rangeRight =
                rangeMatches(truth, *bar.range) && bar.range->isLogarithmic() == truth.logarithmic;
        if (!result.rangeRight) {
            QStringList ticks;
            for (const TickLabel &tick : bar.ticks) {
                ticks << QStringLiteral("\"%1\"=%2@%3")
                                 .arg(tick.text)
                                 .arg(tick.value)
                                 .arg(tick.position, 0, 'f', 1);
            }
            result.problems << QStringLiteral("wrong range %1 … %2%3, truth %4 … %5%6; ticks %7")
                                       .arg(bar.range->low(), 0, 'g', 6)
                                       .arg(bar.range->high(), 0, 'g', 6)
                                       .arg(bar.range->isLogarithmic() ? QStringLiteral(" (log)")
                                                                       : QString())
                                       .arg(truth.rangeFrom, 0, 'g', 6)
                                       .arg(truth.rangeTo, 0, 'g', 6)
                                       .arg(truth.logarithmic ? QStringLiteral(" (log)")
                                                              : QString())
                                       .arg(ticks.join(QLatin1Char(' ')));
        }
    } else {
        QStringList ticks;
        for (const TickLabel &tick : bar.ticks) {
            ticks << QStringLiteral("\"%1\"").arg(tick.text);
        }
        result.problems << QStringLiteral("no range (%1 labels read: %2)")
                                   .arg(bar.ticks.size())
                                   .arg(ticks.join(QLatin1Char(' ')));
    }
    result.areaGiven = bar.area.has_value();
    if (bar.area) {
        const QRect &area = *bar.area;
        result.areaRight = std::abs(area.left() - truth.area.left()) <= EndsTolerancePx
                           && std::abs(area.top() - truth.area.top()) <= EndsTolerancePx
                           && std::abs(area.right() - truth.area.right()) <= EndsTolerancePx
                           && std::abs(area.bottom() - truth.area.bottom()) <= EndsTolerancePx;
    }
    if (!result.areaRight) {
        result.problems << QStringLiteral("area %1, truth %2")
                                   .arg(bar.area ? rectText(*bar.area) : QStringLiteral("null"),
                                        rectText(truth.area));
    }
    if (bar.range) {
        result.values = checkValues(picture, truth, bar, *bar.range);
    }
    // The same bar with the truth's values at its ends: the value reading alone, without the
    // labels.
    const auto valueAtPoint = [&](QPoint point) {
        return truth.valueAt(truth.vertical ? point.y() : point.x());
    };
    const BarRange trueRange(valueAtPoint(bar.from), valueAtPoint(bar.to), truth.logarithmic);
    result.trueRangeValues = checkValues(picture, truth, bar, trueRange);
    const ValueCheck &values = bar.range ? result.values : result.trueRangeValues;
    const double percentileTarget = truth.jpeg ? JpegPercentileTarget : PngPercentileTarget;
    if (values.medianError
        && (*values.medianError > MedianTargetPercent
            || *values.percentileError > percentileTarget)) {
        result.problems << QStringLiteral("values%1: median error %2 %, 95th percentile %3 %")
                                   .arg(bar.range ? QString() : QStringLiteral(" (truth's range)"))
                                   .arg(*values.medianError, 0, 'f', 2)
                                   .arg(*values.percentileError, 0, 'f', 2);
    }
    if (values.blockPixels > 0
        && 100.0 * values.rightBlock / values.blockPixels < BlockTargetPercent) {
        result.problems << QStringLiteral("values%1: %2 in the right block")
                                   .arg(bar.range ? QString() : QStringLiteral(" (truth's range)"))
                                   .arg(percent(values.rightBlock, values.blockPixels));
    }
    if (values.dataPixels > 0
        && 100.0 * values.withoutValue / values.dataPixels > NoValueTargetPercent) {
        result.problems << QStringLiteral("values: %1 of the data pixels without a value")
                                   .arg(percent(values.withoutValue, values.dataPixels));
    }
    if (values.otherWithValue > 0) {
        result.problems << QStringLiteral("values: %1 of %2 pixels outside the data in the found "
                                          "area given a value")
                                   .arg(values.otherWithValue)
                                   .arg(values.otherPixels);
    }
    if (!truth.jpeg) {
        result.coloursMeasured = true;
        QString where;
        result.worstChannel = worstColourChannel(picture, truth, bar, &where);
        if (result.worstChannel > ColourTolerance) {
            result.problems << QStringLiteral("auto N colours: a channel off by %1, %2 (on the "
                                              "true bar: %3)")
                                       .arg(result.worstChannel)
                                       .arg(where)
                                       .arg(result.truthWorstChannel);
        }
    }
    return result;
}

// The sums of a group of figures (a producer and a format, or all).
struct Tally : PixelCounts
{
    int figures = 0;
    int endsRight = 0;
    int rangeRight = 0;
    int wrongRanges = 0;
    int kindRight = 0;
    int areaRight = 0;
    std::vector<double> errors;
    std::vector<double> trueRangeErrors;
    int valueFigures = 0;
    int colourFigures = 0;
    int coloursRight = 0;
    int truthColoursRight = 0;

    void add(const FigureResult &result)
    {
        ++figures;
        endsRight += result.endsRight;
        rangeRight += result.rangeRight;
        wrongRanges += result.rangeGiven && !result.rangeRight;
        kindRight += result.barFound && result.kindRight;
        areaRight += result.areaRight;
        const ValueCheck &values = result.values;
        if (values.measured) {
            ++valueFigures;
            errors.insert(errors.end(), values.errors.begin(), values.errors.end());
            PixelCounts::operator+=(values);
        }
        trueRangeErrors.insert(trueRangeErrors.end(), result.trueRangeValues.errors.begin(),
                               result.trueRangeValues.errors.end());
        if (!result.truth.jpeg) {
            ++colourFigures;
            coloursRight += result.coloursMeasured && result.worstChannel <= ColourTolerance;
            truthColoursRight += result.truthWorstChannel <= ColourTolerance;
        }
    }

    std::optional<double> median() const
    {
        return errors.empty() ? std::nullopt : std::optional(percentile(errors, 0.5));
    }
    std::optional<double> upper() const
    {
        return errors.empty() ? std::nullopt : std::optional(percentile(errors, 0.95));
    }
};

QStringList tallyCells(const Tally &tally)
{
    const QString trueRange =
            tally.trueRangeErrors.empty()
                    ? QStringLiteral("–")
                    : QStringLiteral("%1 % / %2 %")
                              .arg(percentile(tally.trueRangeErrors, 0.5), 0, 'f', 2)
                              .arg(percentile(tally.trueRangeErrors, 0.95), 0, 'f', 2);
    return { QString::number(tally.figures),
             percent(tally.endsRight, tally.figures),
             percent(tally.rangeRight, tally.figures),
             QString::number(tally.wrongRanges),
             percent(tally.kindRight, tally.figures),
             percent(tally.areaRight, tally.figures),
             QStringLiteral("%1 of %2").arg(tally.valueFigures).arg(tally.figures),
             percentValue(tally.median()),
             percentValue(tally.upper()),
             percent(tally.withoutValue, tally.dataPixels),
             percent(tally.otherWithValue, tally.otherPixels),
             percent(tally.rightBlock, tally.blockPixels),
             trueRange,
             tally.colourFigures > 0 ? QStringLiteral("%1 of %2 (true bar: %3)")
                                               .arg(tally.coloursRight)
                                               .arg(tally.colourFigures)
                                               .arg(tally.truthColoursRight)
                                     : QStringLiteral("–") };
}

// Draws the figures unless the folder holds the full set drawn by this very generator.
bool drawFigures(const FigureBenchSettings &settings, QStringList *names)
{
    const QString list = QDir(settings.cacheFolder).filePath(QStringLiteral("figures.json"));
    const QFileInfo listInfo(list);
    const QFileInfo generatorInfo(settings.generator);
    if (!generatorInfo.exists()) {
        progress(QStringLiteral("the figure generator %1 is missing").arg(settings.generator));
        return false;
    }
    const auto readList = [&]() -> std::optional<QStringList> {
        QFile file(list);
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        if (json.value(QLatin1String("set")).toString() != QLatin1String("full")) {
            return std::nullopt;
        }
        QStringList result;
        for (const QJsonValue &name : json.value(QLatin1String("figures")).toArray()) {
            result << name.toString();
        }
        return result;
    };
    if (listInfo.exists()
        && (settings.keepFigures || listInfo.lastModified() >= generatorInfo.lastModified())) {
        if (const std::optional<QStringList> cached = readList()) {
            progress(QStringLiteral("Figures: %1 kept in %2")
                             .arg(cached->size())
                             .arg(settings.cacheFolder));
            *names = *cached;
            return true;
        }
    }
    progress(QStringLiteral("Drawing the figures into %1 (a few minutes)")
                     .arg(settings.cacheFolder));
    QFile::remove(list);
    QProcess generator;
    generator.setProcessChannelMode(QProcess::ForwardedChannels);
    generator.start(QStringLiteral("/usr/bin/python3"),
                    { settings.generator, settings.cacheFolder, QStringLiteral("--set"),
                      QStringLiteral("full") });
    if (!generator.waitForFinished(-1) || generator.exitStatus() != QProcess::NormalExit) {
        progress(QStringLiteral("the figure generator did not finish"));
        return false;
    }
    // A figure a producer could not draw is left out and reported; the others count.
    if (generator.exitCode() != 0) {
        progress(QStringLiteral("the figure generator failed on some figures (exit code %1)")
                         .arg(generator.exitCode()));
    }
    const std::optional<QStringList> drawn = readList();
    if (!drawn) {
        return false;
    }
    *names = *drawn;
    return true;
}

struct Timings
{
    std::optional<double> findMs;
    std::optional<double> readerMs;
    std::optional<double> areaMs;
    bool foundOnFigure = false;
    QString note;
};

Timings measureTimings(const Truth &truth)
{
    Timings timings;
    ScalePicture picture;
    try {
        picture = readPictureFile(truth.picturePath);
    } catch (const PictureError &error) {
        timings.note = error.commandLineMessage();
        return timings;
    }
    std::vector<double> finds;
    std::vector<double> readers;
    std::optional<FoundBar> found;
    for (int run = 0; run < TimingRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        LabelReader reader;
        readers.push_back(double(timer.nsecsElapsed()) / 1e6);
        const std::vector<FoundBar> bars = findBars(picture, &reader);
        finds.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!bars.empty()) {
            found = bars.front();
        }
    }
    timings.findMs = median(finds);
    timings.readerMs = median(readers);
    timings.foundOnFigure = found && found->range;
    // The values over a 1000 x 1000 block of the data area, through the bar found or, failing
    // that, the true one.
    const FoundBar bar = timings.foundOnFigure ? *found : barOf(truth);
    const QRect block(truth.area.topLeft(), QSize(AreaSide, AreaSide));
    std::vector<double> areas;
    std::int64_t withValue = 0;
    for (int run = 0; run < TimingRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        FigureValueMap map(picture, bar, *bar.range, ValueTolerance);
        withValue = 0;
        for (int y = block.top(); y <= block.bottom(); ++y) {
            for (int x = block.left(); x <= block.right(); ++x) {
                withValue += map.valueOf(picture.pixel(x, y)).has_value();
            }
        }
        areas.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    timings.areaMs = median(areas);
    timings.note =
            QStringLiteral("%1 of %2 pixels with a value, through the %3 bar")
                    .arg(grouped(withValue))
                    .arg(grouped(qint64(AreaSide) * AreaSide))
                    .arg(timings.foundOnFigure ? QStringLiteral("found") : QStringLiteral("true"));
    return timings;
}

QString groupName(const Truth &truth)
{
    return QStringLiteral("%1, %2").arg(truth.producer, truth.jpeg ? QStringLiteral("JPEG q75")
                                                                   : QStringLiteral("PNG"));
}

} // namespace

int runFigureBenchmarks(const FigureBenchSettings &settings)
{
    QStringList names;
    if (!drawFigures(settings, &names) || names.isEmpty()) {
        progress(QStringLiteral("no figures to measure"));
        return 1;
    }
    LabelReader reader;
    if (!reader.isAvailable()) {
        progress(QStringLiteral("the text recogniser is not available: no ranges can be read"));
    }
    std::vector<FigureResult> results;
    QStringList notDrawn;
    std::optional<Truth> timingFigure;
    for (int i = 0; i < names.size(); ++i) {
        QString problem;
        const std::optional<Truth> truth = readTruth(settings.cacheFolder, names[i], &problem);
        if (!truth) {
            notDrawn << QStringLiteral("%1: %2").arg(names[i], problem);
            continue;
        }
        progress(QStringLiteral("  %1 of %2: %3").arg(i + 1).arg(names.size()).arg(names[i]));
        results.push_back(measureFigure(*truth, reader));
        if (truth->isTimingFigure()) {
            timingFigure = truth;
        }
    }
    progress(QStringLiteral("Timing the finder on the %1 × %2 figure")
                     .arg(TimingSize.width())
                     .arg(TimingSize.height()));
    const Timings timings = timingFigure ? measureTimings(*timingFigure) : Timings();

    QMap<QString, Tally> groups;
    Tally all;
    Tally png;
    Tally jpeg;
    for (const FigureResult &result : results) {
        groups[groupName(result.truth)].add(result);
        all.add(result);
        (result.truth.jpeg ? jpeg : png).add(result);
    }

    print(QStringLiteral("Colour bars found in %1 figures drawn by matplotlib, gnuplot and GMT "
                         "(values with tolerance %2)")
                  .arg(results.size())
                  .arg(ValueTolerance));
    print();
    const QStringList header{
        QStringLiteral("Producer, format"),
        QStringLiteral("Figures"),
        QStringLiteral("Ends within 2 px"),
        QStringLiteral("Range right"),
        QStringLiteral("Wrong ranges"),
        QStringLiteral("Kind and steps right"),
        QStringLiteral("Area within 2 px"),
        QStringLiteral("Values measured (bar and range found)"),
        QStringLiteral("Value error, median (% of range)"),
        QStringLiteral("95th percentile"),
        QStringLiteral("Data pixels without a value"),
        QStringLiteral("Other pixels of the found area given a value (2 px around the data "
                       "left out)"),
        QStringLiteral("Stepped: pixels in the right block"),
        QStringLiteral("Values with the true range at the found ends: median / 95th"),
        QStringLiteral("auto N colours within 6 (PNG)"),
    };
    print(row(header));
    print(rule(int(header.size())));
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        print(row(QStringList{ group.key() } + tallyCells(group.value())));
    }
    print(row(QStringList{ QStringLiteral("**all PNG**") } + tallyCells(png)));
    print(row(QStringList{ QStringLiteral("**all JPEG**") } + tallyCells(jpeg)));
    print(row(QStringList{ QStringLiteral("**all**") } + tallyCells(all)));
    print();

    print(row({ QStringLiteral("Finder timing"), QStringLiteral("Result") }));
    print(rule(2));
    const QString notMeasured = QStringLiteral("not measured");
    print(row({ QStringLiteral("Text recogniser set up and findBars on the %1 × %2 figure "
                               "(median of %3)")
                        .arg(TimingSize.width())
                        .arg(TimingSize.height())
                        .arg(TimingRuns),
                timings.findMs ? seconds(*timings.findMs) : notMeasured }));
    print(row({ QStringLiteral("of which setting up the text recogniser"),
                timings.readerMs ? seconds(*timings.readerMs) : notMeasured }));
    print(row({ QStringLiteral("FigureValueMap built and 1000 × 1000 area turned into values "
                               "(median of %1)")
                        .arg(TimingRuns),
                timings.areaMs
                        ? QStringLiteral("%1 (%2)").arg(seconds(*timings.areaMs), timings.note)
                        : notMeasured }));
    print();

    const auto share = [](int part, int whole) { return whole > 0 ? 100.0 * part / whole : 0.0; };
    print(row({ QStringLiteral("Target"), QStringLiteral("Measured"), QStringLiteral("Met") }));
    print(rule(3));
    print(row({ QStringLiteral("Bar found with from and to within 2 px: ≥ 95 % of figures"),
                percent(all.endsRight, all.figures),
                verdict(share(all.endsRight, all.figures) >= FoundTargetPercent) }));
    print(row({ QStringLiteral("Range right (both ends within 0.5 % of the range): ≥ 90 %"),
                percent(all.rangeRight, all.figures),
                verdict(share(all.rangeRight, all.figures) >= RangeTargetPercent) }));
    print(row({ QStringLiteral("No wrong range (a range given but wrong)"),
                QString::number(all.wrongRanges), verdict(all.wrongRanges == 0) }));
    const auto below = [](std::optional<double> value, double limit) {
        return value && *value <= limit;
    };
    print(row({ QStringLiteral("Value error median ≤ 0.5 % of the range (PNG / JPEG)"),
                QStringLiteral("%1 / %2").arg(percentValue(png.median()),
                                              percentValue(jpeg.median())),
                verdict(below(png.median(), MedianTargetPercent)
                        && below(jpeg.median(), MedianTargetPercent)) }));
    print(row({ QStringLiteral("Value error 95th percentile ≤ 2 % (PNG)"),
                percentValue(png.upper()), verdict(below(png.upper(), PngPercentileTarget)) }));
    print(row({ QStringLiteral("Value error 95th percentile ≤ 4 % (JPEG)"),
                percentValue(jpeg.upper()), verdict(below(jpeg.upper(), JpegPercentileTarget)) }));
    print(row({ QStringLiteral("Stepped maps: ≥ 98 % of pixels in the right block"),
                percent(all.rightBlock, all.blockPixels),
                verdict(all.blockPixels > 0
                        && 100.0 * all.rightBlock / all.blockPixels >= BlockTargetPercent) }));
    print(row({ QStringLiteral("≤ 1 % of data pixels without a value"),
                percent(all.withoutValue, all.dataPixels),
                verdict(all.dataPixels > 0
                        && 100.0 * all.withoutValue / all.dataPixels <= NoValueTargetPercent) }));
    print(row({ QStringLiteral("Text and axes outside the plot area get no value (found area)"),
                QStringLiteral("%1 of %2 pixels")
                        .arg(grouped(all.otherWithValue), grouped(all.otherPixels)),
                verdict(all.valueFigures > 0 && all.otherWithValue == 0) }));
    print(row({ QStringLiteral("auto N colours within 6 of the colour map per channel (PNG)"),
                QStringLiteral("%1 of %2 figures (on the true bar: %3)")
                        .arg(png.coloursRight)
                        .arg(png.colourFigures)
                        .arg(png.truthColoursRight),
                verdict(png.colourFigures > 0 && png.coloursRight == png.colourFigures) }));
    print(row({ QStringLiteral("Finding the bar on a 2000 × 1500 figure ≤ 0.5 s including OCR"),
                timings.findMs ? seconds(*timings.findMs) : notMeasured,
                verdict(timings.findMs && *timings.findMs <= FindTargetMs) }));
    print(row({ QStringLiteral("Values over a 1000 × 1000 area ≤ 1 s"),
                timings.areaMs ? seconds(*timings.areaMs) : notMeasured,
                verdict(timings.areaMs && *timings.areaMs <= AreaTargetMs) }));

    if (settings.verbose) {
        print();
        print(QStringLiteral("Figures where the finder went wrong:"));
        print();
        for (const FigureResult &result : results) {
            if (!result.problems.isEmpty()) {
                print(QStringLiteral("- %1 (%2): %3")
                              .arg(result.truth.name)
                              .arg(seconds(result.findMs))
                              .arg(result.problems.join(QStringLiteral("; "))));
            }
        }
        for (const QString &line : notDrawn) {
            print(QStringLiteral("- %1").arg(line));
        }
    }
    return 0;
}
