#ifndef CLI_VALUEPRINTER_H
#define CLI_VALUEPRINTER_H

#include <cstdint>
#include <cstdio>

class BarValueMap;
class PixelSource;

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
    Json, ///< {"width": W, "height": H, "values": [[...], ...]}, null for no value
};

/// Prints the value of every pixel of the area, row by row from its top-left corner, to file;
/// pixels outside the picture have no value. Holds nothing per pixel or row, so an area of any
/// size streams. Stops at the first failed write and returns its errno; 0 when all was written.
int printValues(const PixelSource &picture, const ValueArea &area, BarValueMap &map,
                ValueFormat format, std::FILE *file);

#endif
