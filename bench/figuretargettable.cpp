/*
 * Prints the finder's targets as a Markdown table, one row for each with the measured number and
 * whether it is met. Accuracy comes from the tallies over all, PNG or JPEG figures, speed from the
 * separate timings. Verdicts compare unrounded numbers with the constants of figuretargets.h,
 * while the measured column goes through the shared formatting functions.
 */
#include "figuretargettable.h"

#include "benchcommon.h"
#include "figuremeasure.h"
#include "figuretimingtable.h"

#include <optional>

// The limits in the row texts are written out by hand, so a changed constant needs its text
// changed too.
void printFigureTargetTable(const FigureTallies &tallies, const Timings &timings)
{
    const Tally &all = tallies.all;
    const Tally &png = tallies.png;
    const Tally &jpeg = tallies.jpeg;
    const QString notMeasured = QStringLiteral("not measured");
    // With no figures the share is 0, which fails a minimum target instead of dividing by zero.
    const auto share = [](int part, int whole) { return whole > 0 ? 100.0 * part / whole : 0.0; };
    print(row({ QStringLiteral("Target"), QStringLiteral("Measured"), QStringLiteral("Met") }));
    print(rule(3));
    // Figures without a found bar stay in the total and count as misses. The percentage is printed
    // with one decimal but judged in full: 94.96 % shows as 95.0 % and is still not met.
    print(row({ QStringLiteral("Bar found with from and to within 2 px: ≥ 95 % of figures"),
                percent(all.endsRight, all.figures),
                verdict(share(all.endsRight, all.figures) >= FoundTargetPercent) }));
    print(row({ QStringLiteral("Range right (both ends within 0.5 % of the range): ≥ 90 %"),
                percent(all.rangeRight, all.figures),
                verdict(share(all.rangeRight, all.figures) >= RangeTargetPercent) }));
    // A bar left without a range is no fault here; it only lowers the share in the row above.
    print(row({ QStringLiteral("No wrong range (a range given but wrong)"),
                QString::number(all.wrongRanges), verdict(all.wrongRanges == 0) }));
    // A missing value is not met, so a format with no errors to judge can't pass unnoticed.
    const auto below = [](std::optional<double> value, double limit) {
        return value && *value <= limit;
    };
    // Both formats must meet the limit, so a run with figures of one format alone fails this row.
    print(row({ QStringLiteral("Value error median ≤ 0.5 % of the range (PNG / JPEG)"),
                QStringLiteral("%1 / %2").arg(percentValue(png.median()),
                                              percentValue(jpeg.median())),
                verdict(below(png.median(), MedianTargetPercent)
                        && below(jpeg.median(), MedianTargetPercent)) }));
    print(row({ QStringLiteral("Value error 95th percentile ≤ 2 % (PNG)"),
                percentValue(png.upper()), verdict(below(png.upper(), PngPercentileTarget)) }));
    print(row({ QStringLiteral("Value error 95th percentile ≤ 4 % (JPEG)"),
                percentValue(jpeg.upper()), verdict(below(jpeg.upper(), JpegPercentileTarget)) }));
    // Counts pixels, not figures, so large stepped figures weigh more. Without any stepped pixels
    // the row is not met.
    print(row({ QStringLiteral("Stepped maps: ≥ 98 % of pixels in the right block"),
                percent(all.rightBlock, all.blockPixels),
                verdict(all.blockPixels > 0
                        && 100.0 * all.rightBlock / all.blockPixels >= BlockTargetPercent) }));
    print(row({ QStringLiteral("≤ 1 % of data pixels without a value"),
                percent(all.withoutValue, all.dataPixels),
                verdict(all.dataPixels > 0
                        && 100.0 * all.withoutValue / all.dataPixels <= NoValueTargetPercent) }));
    // Zero pixels with a value would also be the outcome of measuring nothing, hence the demand
    // for at least one figure whose values were read with its own range.
    print(row({ QStringLiteral("Text and axes outside the plot area get no value (found area)"),
                QStringLiteral("%1 of %2 pixels")
                        .arg(grouped(all.otherWithValue), grouped(all.otherPixels)),
                verdict(all.valueFigures > 0 && all.otherWithValue == 0) }));
    // One PNG figure out of tolerance fails the row, and so does one without a found bar, since it
    // is counted among the figures but never as right.
    print(row({ QStringLiteral("auto N colours within 6 of the colour map per channel (PNG)"),
                QStringLiteral("%1 of %2 figures (on the true bar: %3)")
                        .arg(png.coloursRight)
                        .arg(png.colourFigures)
                        .arg(png.truthColoursRight),
                verdict(png.colourFigures > 0 && png.coloursRight == png.colourFigures) }));
    // An absent timing is printed as not measured and counts as not met.
    print(row({ QStringLiteral("Finding the bar on a 2000 × 1500 figure ≤ 0.5 s including OCR"),
                timings.findMs ? seconds(*timings.findMs) : notMeasured,
                verdict(timings.findMs && *timings.findMs <= FindTargetMs) }));
    print(row({ QStringLiteral("Values over a 1000 × 1000 area ≤ 1 s"),
                timings.areaMs ? seconds(*timings.areaMs) : notMeasured,
                verdict(timings.areaMs && *timings.areaMs <= AreaTargetMs) }));
}
