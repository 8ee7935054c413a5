/*
 * Measures the sampling code inside this process, without starting programs or opening a window.
 * Each append function sets up its input, hands a small piece of work to bestRatePerSecond() and
 * adds the formatted rate to the shared list of figures. Only the picture's build time is measured
 * differently, as the median of single timed calls. The work returns a number derived from its
 * results, which ends up in sink. The picture is drawn once by runCoreBenchmarks() and then passed
 * by const reference to the figures that read it.
 */
#include "corebench.h"

#include "barpath.h"
#include "builtinpicture.h"
#include "colortext.h"
#include "mediansampler.h"
#include "scalepicture.h"
#include "scalesampler.h"

#include <QElapsedTimer>
#include <QImage>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Results flow into here so that the compiler cannot drop the measured work.
volatile std::int64_t sink = 0;

constexpr int Rounds = 5;
// At 200 ms a round and five rounds, a figure takes at least one second to measure.
constexpr qint64 RoundNanos = 200'000'000;

// The best of a few rounds: slower rounds measure the other engineers' builds on this
// machine rather than the code.
template <typename Work> double bestRatePerSecond(Work work, double itemsPerCall)
{
    // work() is one call that handles itemsPerCall items and returns a number derived from them.
    // The rate is per item, so itemsPerCall has to match what the call really does.
    double best = 0;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        qint64 calls = 0;
        std::int64_t total = 0;
        // The work runs at least once, and the clock is read after each call. A call longer than
        // the round simply makes the round longer.
        do {
            total += work();
            ++calls;
        } while (timer.nsecsElapsed() < RoundNanos);
        // Read again after the loop so that the time past the 200 ms is counted. Seven calls of 30
        // ms with 1,000,000 items each take 0.21 s and give about 33.3 million items a second.
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        best = std::max(best, double(calls) * itemsPerCall / seconds);
        sink = sink + total;
    }
    return best;
}

QString millions(double perSecond, const QString &unit)
{
    return QStringLiteral("%1 M %2/s").arg(perSecond / 1e6, 0, 'f', 1).arg(unit);
}

// The inverse of the rate: 50 million a second is 20.0 ns each.
QString nanosEach(double perSecond)
{
    return QStringLiteral("%1 ns each").arg(1e9 / perSecond, 0, 'f', 1);
}

// (33, 8) lies in the first scale: a million colours read its 281 rows below the point and
// then run off the picture (NoPixel); 281 colours stay inside it all the way.
constexpr int LongRun = 1'000'000;
// Rows 8 to 288 of the 289 rows: 289 - 8 = 281.
constexpr int InsideRun = 281;

void appendBuildFigure(QList<CoreFigure> &figures)
{
    std::vector<double> buildMillis;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QImage image = drawBuiltInPicture();
        // Read while the image still exists, so freeing it is not part of the time.
        buildMillis.push_back(double(timer.nsecsElapsed()) / 1e6);
        sink = sink + image.width();
    }
    std::sort(buildMillis.begin(), buildMillis.end());
    figures.append({ QStringLiteral("drawBuiltInPicture(), median of 20"),
        QStringLiteral("%1 ms").arg(buildMillis[buildMillis.size() / 2], 0, 'f', 2) });
}

void appendSamplingFigures(QList<CoreFigure> &figures, const ScalePicture &picture)
{
    // Includes building the whole result of a million colours, which the sampler loop further down
    // does without.
    const double longRate = bestRatePerSecond(
        [&] { return std::int64_t(SampleScale(picture, 33, 8, LongRun).size()); }, LongRun);
    figures.append({ QStringLiteral("SampleScale, 1,000,000 colours from (33, 8)"),
        millions(longRate, QStringLiteral("samples")) });

    // back() needs a result that is not empty, which a count of 281 asks for.
    const double insideRate = bestRatePerSecond(
        [&] { return std::int64_t(SampleScale(picture, 33, 8, InsideRun).back()); }, InsideRun);
    figures.append({ QStringLiteral("SampleScale, 281 colours from (33, 8), all in the picture"),
        millions(insideRate, QStringLiteral("samples")) });

    // Takes the same colours one at a time and only adds them up, so the difference from the first
    // figure shows what collecting them costs.
    const double loopRate = bestRatePerSecond(
        [&] {
            std::int64_t sum = 0;
            for (ScaleSampler sampler(picture, 33, 8, LongRun); !sampler.atEnd();) {
                sum += sampler.next();
            }
            return sum;
        },
        LongRun);
    figures.append({ QStringLiteral("ScaleSampler loop, 1,000,000 colours from (33, 8)"),
        millions(loopRate, QStringLiteral("samples")) });
}

void appendMedianFigures(QList<CoreFigure> &figures, const ScalePicture &picture)
{
    // The median of a square around every pixel of the picture: no two points alike, so no
    // reading can be taken over from the one before.
    const double pixelCount = double(picture.width()) * picture.height();
    // The squares have 2 * radius + 1 pixels a side: 9, 25 and 121 pixels for these three radii.
    for (const int radius : { 1, 2, 5 }) {
        const double rate = bestRatePerSecond(
            [&] {
                std::int64_t sum = 0;
                for (int y = 0; y < picture.height(); ++y) {
                    for (int x = 0; x < picture.width(); ++x) {
                        sum += medianColor(picture, x, y, radius).value;
                    }
                }
                return sum;
            },
            pixelCount);
        figures.append({ QStringLiteral("medianColor radius %1 (%2 pixels), every pixel of the "
                                        "picture")
                             .arg(radius)
                             .arg((2 * radius + 1) * (2 * radius + 1)),
            millions(rate, QStringLiteral("colours")) + QStringLiteral(" (") + nanosEach(rate)
                + QStringLiteral(")") });
    }
    // Only one column is read here, because a square of 101 x 101 pixels makes each colour far
    // more work. One call therefore counts as picture.height() colours. The label names radius 50
    // and 10,201 pixels as fixed text, so it has to follow MaximumMedianRadius.
    const double widestRate = bestRatePerSecond(
        [&] {
            std::int64_t sum = 0;
            for (int y = 0; y < picture.height(); ++y) {
                sum += medianColor(picture, 480, y, MaximumMedianRadius).value;
            }
            return sum;
        },
        double(picture.height()));
    figures.append({ QStringLiteral("medianColor radius 50 (10,201 pixels), a column of 289"),
        QStringLiteral("%1 k colours/s (%2 µs each)")
            .arg(widestRate / 1e3, 0, 'f', 1)
            .arg(1e6 / widestRate, 0, 'f', 1) });
}

void appendPathFigure(QList<CoreFigure> &figures)
{
    // The smallest 32-bit number is written as -2147483647 - 1 because 2147483648 does not fit an
    // int, and its negation would have a wider type.
    const BarPath slanted(-2147483647 - 1, 0, 2147483647, 289, 2147483647, BarPlacement::Centres);
    const double pathRate = bestRatePerSecond(
        [&] {
            std::int64_t sum = 0;
            for (std::int64_t i = 0; i < LongRun; ++i) {
                // Steps of 2000 spread the million calls over nearly the whole path: the last
                // index is 999,999 * 2000 = 1,999,998,000, still below 2147483647.
                const BarPoint point = slanted.at(i * 2000);
                sum += point.x + point.y;
            }
            return sum;
        },
        LongRun);
    figures.append({ QStringLiteral("BarPath::at, 128-bit arithmetic, 32-bit extremes"),
        millions(pathRate, QStringLiteral("points")) + QStringLiteral(" (") + nanosEach(pathRate)
            + QStringLiteral(")") });
}

void appendTextFigures(QList<CoreFigure> &figures, const ScalePicture &picture)
{
    // Every colour of the picture and the no-pixel value: the mix of digit counts the lists see.
    std::vector<ColorValue> values;
    // One more than the number of pixels, for the NoPixel added after the loops. The values are
    // collected before the timing starts, so reading the picture is not part of the text rates.
    values.reserve(size_t(picture.width()) * size_t(picture.height()) + 1);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            values.push_back(picture.pixel(x, y));
        }
    }
    values.push_back(NoPixel);
    const double valueCount = double(values.size());

    const double decimalRate = bestRatePerSecond(
        [&] {
            std::int64_t length = 0;
            for (const ColorValue value : values) {
                // Adding up the lengths uses each text without keeping it, so the rate includes
                // creating and releasing it.
                length += decimalText(value).size();
            }
            return length;
        },
        valueCount);
    figures.append({ QStringLiteral("decimalText, every pixel of the picture"),
        millions(decimalRate, QStringLiteral("texts")) + QStringLiteral(" (")
            + nanosEach(decimalRate) + QStringLiteral(")") });

    const double hexRate = bestRatePerSecond(
        [&] {
            std::int64_t length = 0;
            for (const ColorValue value : values) {
                length += hexText(value).size();
            }
            return length;
        },
        valueCount);
    figures.append({ QStringLiteral("hexText, every pixel of the picture"),
        millions(hexRate, QStringLiteral("texts")) + QStringLiteral(" (") + nanosEach(hexRate)
            + QStringLiteral(")") });
}

void appendCountFigures(QList<CoreFigure> &figures)
{
    // What users type into the count prompt, in every form the prompt accepts, and a few it
    // refuses.
    const QStringList counts = {
        QStringLiteral("18"),
        QStringLiteral("72"),
        QStringLiteral("1000000"),
        QStringLiteral("  100"),
        QStringLiteral("+25"),
        QStringLiteral("-1"),
        QStringLiteral("$FF"),
        QStringLiteral("0x3E8"),
        QStringLiteral("X10"),
        QStringLiteral("2147483647"),
        QStringLiteral("2147483648"),
        QStringLiteral("zwölf"),
    };
    // A refused text adds 0 to the sum but still counts as a conversion: the rate is over all
    // twelve texts, so it mixes both outcomes.
    const double toIntRate = bestRatePerSecond(
        [&] {
            std::int64_t sum = 0;
            for (const QString &text : counts) {
                sum += toInt32(text).value_or(0);
            }
            return sum;
        },
        double(counts.size()));
    figures.append({ QStringLiteral("toInt32, count texts (valid and invalid)"),
        millions(toIntRate, QStringLiteral("conversions")) + QStringLiteral(" (")
            + nanosEach(toIntRate) + QStringLiteral(")") });

    // Takes the first ten texts and leaves out the last two, 2147483648, which is one above the
    // 32-bit maximum, and a word. The order of the list matters: a new refused text belongs at its
    // end, and a new valid one needs a larger count here.
    const QStringList validCounts = counts.mid(0, 10);
    const double textToIntRate = bestRatePerSecond(
        [&] {
            std::int64_t sum = 0;
            for (const QString &text : validCounts) {
                sum += textToInt(text);
            }
            return sum;
        },
        double(validCounts.size()));
    figures.append({ QStringLiteral("textToInt, valid count texts"),
        millions(textToIntRate, QStringLiteral("conversions")) + QStringLiteral(" (")
            + nanosEach(textToIntRate) + QStringLiteral(")") });
}

} // namespace

QList<CoreFigure> runCoreBenchmarks()
{
    QList<CoreFigure> figures;
    appendBuildFigure(figures);
    // Drawn again outside any timing, since the images of the build figure are gone by now.
    const ScalePicture picture(drawBuiltInPicture());
    appendSamplingFigures(figures, picture);
    appendMedianFigures(figures, picture);
    appendPathFigure(figures);
    appendTextFigures(figures, picture);
    appendCountFigures(figures);
    return figures;
}
