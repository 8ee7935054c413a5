#ifndef CLI_VALUEPRINTER_H
#define CLI_VALUEPRINTER_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>

class PixelSource;
class PixelValues;

/// The rectangle of a picture whose pixels are turned into values, width and height >= 1.
struct ValueArea
{
    std::int64_t x;
    std::int64_t y;
    std::int64_t width;
    std::int64_t height;
};

/// How the values are printed.
enum class ValueFormat {
    Csv, ///< one line per row, comma-separated, an empty field for no value
    Json, ///< {"width": W, "height": H, "values": [[...], ...]}, null for no value; with
          ///< "ambiguous": true after the values when a colour the bar shows at two places
          ///< left a pixel without one
};

/// How many pixels of an area took a value, and how many of them the value of the bar's low or
/// high end from beyond it (see BarEnd); how many were left without one as the figure's
/// background or for a colour the bar shows at two places, though near the bar's colours (see
/// Withheld).
struct ValueTally
{
    std::int64_t valued = 0;
    std::int64_t beyondLow = 0;
    std::int64_t beyondHigh = 0;
    std::int64_t background = 0;
    std::int64_t twoPlaces = 0;
};

/// Prints the value of every pixel of the area, row by row from its top-left corner, to file;
/// pixels outside the picture have no value. Holds nothing per pixel or row, so an area of any
/// size streams. Counts the values into tally. Stops at the first failed write and returns its
/// errno; 0 when all was written. Throws Failure at the first value that is no finite number,
/// after the values before it.
int printValues(const PixelSource &picture, const ValueArea &area, PixelValues &values,
                ValueFormat format, std::FILE *file, ValueTally &tally);

/// The ends of a colour bar as read: their points and the texts of their values.
struct BarEnds
{
    std::int64_t lowX;
    std::int64_t lowY;
    std::int64_t highX;
    std::int64_t highY;
    QByteArray lowText;
    QByteArray highText;
};

/// The warning that the bar may reach beyond the ends it was read to, when more than 1 % of the
/// valued pixels took an end's value from beyond it: "the colour bar may extend beyond (X1, Y1):
/// 3,645 pixels took LOW"; empty when there is nothing to say.
QString shortBarWarning(const ValueTally &tally, const BarEnds &ends);

/// The lines that say how many pixels were left without a value, and why: "1,234 pixels left
/// without a value: their colour lies at two places of the colour bar"; empty when none were.
QStringList withheldWarnings(const ValueTally &tally);

#endif
