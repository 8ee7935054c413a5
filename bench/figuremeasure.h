#ifndef BENCH_FIGUREMEASURE_H
#define BENCH_FIGUREMEASURE_H

#include "figuretargets.h"
#include "figuretruth.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class LabelReader;

/// part of whole as the tables write it, "–" for nothing measured.
QString percent(double part, double whole);
QString percentValue(std::optional<double> value, int decimals = 2);
/// The value below which the given part of values lie (part from 0 to 1); 0 for none.
double percentile(std::vector<double> values, double part);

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

/// Finds the bars of the truth's figure and checks the first against the truth, every miss told
/// in the result's problems.
FigureResult measureFigure(const Truth &truth, LabelReader &reader);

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

// The sums the tables print: by producer and format, over all PNG and JPEG figures, over all.
struct FigureTallies
{
    QMap<QString, Tally> groups;
    Tally all;
    Tally png;
    Tally jpeg;
};

FigureTallies tallyFigures(const std::vector<FigureResult> &results);

#endif
