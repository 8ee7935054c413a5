#include "builtinpicture.h"

#include "scalepicture.h"
#include "seethrough.h"

#include <QImage>
#include <QResource>
#include <QRgb>
#include <QSize>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

constexpr int PictureWidth = 991;
constexpr int PictureHeight = 289;
constexpr int LastRow = PictureHeight - 1;

// Every scale is a 53-column frame: a one-pixel black border around 51 inner columns, with
// the inner rows running from 1 to 287.
constexpr int FrameWidth = 53;
constexpr int FirstInnerRow = 1;
constexpr int LastInnerRow = LastRow - 1;

constexpr int EighteenFrame = 7;
constexpr int SeventyTwoFrame = 67;
constexpr int TwentyFiveFrame = 127;
constexpr int HundredFrame = 188;

struct Color
{
    int red;
    int green;
    int blue;
};

constexpr Color White = {255, 255, 255};
constexpr Color Black = {0, 0, 0};

QRgb toRgb(Color color)
{
    return qRgb(color.red, color.green, color.blue);
}

/// A channel value rounded half up and kept within 0-255.
int roundChannel(double value)
{
    // Adding a half and truncating rounds like std::lround for the non-negative values that
    // occur here, at a fraction of the cost over the many wheel and field pixels.
    return std::clamp(int(value + 0.5), 0, 255);
}

/// The colour a fraction t of the way from one colour to another, each channel rounded.
Color mix(Color from, Color to, double t)
{
    return {roundChannel(from.red + (to.red - from.red) * t),
            roundChannel(from.green + (to.green - from.green) * t),
            roundChannel(from.blue + (to.blue - from.blue) * t)};
}

QRgb *rowPixels(QImage &image, int row)
{
    return reinterpret_cast<QRgb *>(image.scanLine(row));
}

void fillSpan(QImage &image, int row, int firstColumn, int lastColumn, Color color)
{
    QRgb *line = rowPixels(image, row);
    std::fill(line + firstColumn, line + lastColumn + 1, toRgb(color));
}

void drawFrame(QImage &image, int leftBorder)
{
    const int rightBorder = leftBorder + FrameWidth - 1;
    fillSpan(image, 0, leftBorder, rightBorder, Black);
    fillSpan(image, LastRow, leftBorder, rightBorder, Black);
    for (int row = 1; row < LastRow; ++row) {
        QRgb *line = rowPixels(image, row);
        line[leftBorder] = toRgb(Black);
        line[rightBorder] = toRgb(Black);
    }
}

// ---- The 18-colour scale ------------------------------------------------------------------

constexpr int EighteenBandRows = 16;

// An 18-colour sampling run (rows 8, 24, ..., 280) reads these back, so they must stay exact.
constexpr std::array<Color, 18> EighteenColors = {{
    {254, 51, 1},   {254, 77, 0},   {254, 104, 0},  {254, 131, 0},  {254, 157, 0},
    {254, 184, 0},  {254, 211, 0},  {254, 237, 0},  {254, 254, 0},  {254, 254, 0},
    {237, 250, 8},  {210, 244, 22}, {184, 237, 35}, {157, 230, 48}, {130, 223, 61},
    {104, 217, 75}, {77, 210, 88},  {51, 204, 102},
}};

void drawEighteenColorScale(QImage &image)
{
    const int firstColumn = EighteenFrame + 1;
    const int lastColumn = EighteenFrame + FrameWidth - 2;
    const int innerWidth = lastColumn - firstColumn + 1;

    for (int band = 0; band < int(EighteenColors.size()); ++band) {
        const int firstRow = FirstInnerRow + band * EighteenBandRows;
        const int lastRow = std::min(firstRow + EighteenBandRows - 1, LastInnerRow);
        for (int row = firstRow; row <= lastRow; ++row) {
            fillSpan(image, row, firstColumn, lastColumn, EighteenColors[band]);
        }
    }

    // Between two bands the colour changes over one row's worth of pixels taken in reading
    // order, starting 30 pixels into the band's second-to-last row. The blend stops short of
    // both end colours so that every seam pixel is a true in-between colour. Two equal
    // neighbours (the yellow pair) blend into themselves, which leaves them seamless.
    const int blendStart = 30;
    const int blendLength = innerWidth;
    for (int band = 0; band + 1 < int(EighteenColors.size()); ++band) {
        const Color from = EighteenColors[band];
        const Color to = EighteenColors[band + 1];
        const int seamRow = FirstInnerRow + (band + 1) * EighteenBandRows - 2;
        // Past the blend, the band's last row already belongs to the next band.
        fillSpan(image, seamRow + 1, firstColumn + blendStart, lastColumn, to);
        for (int i = 0; i < blendLength; ++i) {
            const int offset = blendStart + i;
            const int row = seamRow + offset / innerWidth;
            const int column = firstColumn + offset % innerWidth;
            rowPixels(image, row)[column] = toRgb(mix(from, to, (i + 1) / double(blendLength + 1)));
        }
    }
}

// ---- The ramp scales (72, 25 and 100 colours) ---------------------------------------------

// A run of equal-height bands (heights differ by at most one row) stepping linearly from one
// colour to another; a run of one band is a solid section.
struct Ramp
{
    int firstRow;
    int lastRow;
    int bands;
    Color from;
    Color to;
    // Where the first band is not on the ramp's straight line.
    std::optional<Color> firstBand = std::nullopt;
};

// The warm ramps carry no blue; only their first band keeps the blue 1 of the 18-colour
// scale's opening red, so that both scales start on the same colour.
constexpr Color OpeningRed = {254, 51, 1};

constexpr std::array<Ramp, 3> SeventyTwoRamps = {{
    {1, 132, 33, {254, 51, 0}, {254, 254, 0}, OpeningRed},
    {133, 155, 1, {255, 255, 0}, {255, 255, 0}},
    {156, 287, 33, {254, 254, 0}, {51, 204, 102}},
}};

constexpr std::array<Ramp, 3> TwentyFiveRamps = {{
    {1, 143, 25, {254, 51, 0}, {254, 250, 0}, OpeningRed},
    {144, 258, 20, {254, 254, 6}, {255, 255, 252}},
    {259, 287, 1, White, White},
}};

constexpr std::array<Ramp, 4> HundredRamps = {{
    {1, 75, 26, {51, 153, 102}, {50, 204, 102}},
    {76, 143, 24, {48, 206, 104}, {1, 253, 151}},
    {144, 258, 40, {3, 255, 154}, {253, 255, 254}},
    {259, 287, 1, White, White},
}};

template<std::size_t N>
void drawRampScale(QImage &image, int leftBorder, const std::array<Ramp, N> &ramps)
{
    const int firstColumn = leftBorder + 1;
    const int lastColumn = leftBorder + FrameWidth - 2;
    for (const Ramp &ramp : ramps) {
        const int rows = ramp.lastRow - ramp.firstRow + 1;
        for (int band = 0; band < ramp.bands; ++band) {
            const int firstRow = ramp.firstRow + band * rows / ramp.bands;
            const int endRow = ramp.firstRow + (band + 1) * rows / ramp.bands;
            Color color = ramp.from;
            if (band == 0 && ramp.firstBand) {
                color = *ramp.firstBand;
            } else if (ramp.bands > 1) {
                color = mix(ramp.from, ramp.to, band / double(ramp.bands - 1));
            }
            for (int row = firstRow; row < endRow; ++row) {
                fillSpan(image, row, firstColumn, lastColumn, color);
            }
        }
    }
}

// ---- The colour wheel ---------------------------------------------------------------------

constexpr double WheelCenterX = 390.0;
constexpr double WheelCenterY = 144.5;
constexpr double WheelRadius = 143.5;

// Rim colours every 30 degrees, counter-clockwise from the direction of increasing x.
constexpr std::array<Color, 12> RimColors = {{
    {254, 4, 5},  {254, 81, 0},  {254, 153, 0}, {255, 203, 1}, {255, 252, 0}, {0, 255, 0},
    {0, 254, 48}, {1, 255, 216}, {0, 163, 254}, {1, 26, 253},  {141, 5, 255}, {255, 4, 255},
}};

struct ColorF
{
    double red;
    double green;
    double blue;
};

ColorF rimColorAt(double degrees)
{
    const double position = degrees / 30.0;
    const double lower = std::floor(position);
    const double t = position - lower;
    const int index = int(lower) % int(RimColors.size());
    const Color a = RimColors[index];
    const Color b = RimColors[(index + 1) % RimColors.size()];
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t,
            a.blue + (b.blue - a.blue) * t};
}

/// How far a colour has come from white at a fraction u of the radius (0 centre, 1 rim).
double rimStrength(double u)
{
    // Close to linear over most of the disc, but the steep high power brings the colour to the
    // full rim colour a few pixels before the edge, so the rim reads as its table colour.
    const double u2 = u * u;
    const double u4 = u2 * u2;
    const double u8 = u4 * u4;
    const double u16 = u8 * u8;
    return std::min(1.0, 0.97 * u + 0.08 * u16);
}

void drawWheel(QImage &image)
{
    // The edge is softened over two pixels that end half a pixel beyond the radius, so the
    // disc stays within columns 247-533 and rows 1-288.
    const double edgeWidth = 2.0;
    const double outerEdge = WheelRadius + 0.5;
    const int firstRow = std::max(0, int(std::floor(WheelCenterY - outerEdge)));
    const int lastRow = std::min(LastRow, int(std::ceil(WheelCenterY + outerEdge)));

    for (int row = firstRow; row <= lastRow; ++row) {
        QRgb *line = rowPixels(image, row);
        // Rows count downwards, angles count upwards.
        const double dy = WheelCenterY - row;
        const double reach = std::sqrt(std::max(0.0, outerEdge * outerEdge - dy * dy));
        const int firstColumn = int(std::floor(WheelCenterX - reach));
        const int lastColumn = int(std::ceil(WheelCenterX + reach));
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const double dx = column - WheelCenterX;
            const double distance = std::sqrt(dx * dx + dy * dy);
            const double coverage = std::clamp((outerEdge - distance) / edgeWidth, 0.0, 1.0);
            if (coverage <= 0.0) {
                continue;
            }
            double degrees = std::atan2(dy, dx) * (180.0 / std::numbers::pi);
            if (degrees < 0.0) {
                degrees += 360.0;
            }
            const ColorF rim = rimColorAt(degrees);
            // Fading towards the white centre and blending into the white background both
            // pull towards white, so they combine into one weight.
            const double weight = rimStrength(distance / WheelRadius) * coverage;
            line[column] = qRgb(roundChannel(255.0 + (rim.red - 255.0) * weight),
                                roundChannel(255.0 + (rim.green - 255.0) * weight),
                                roundChannel(255.0 + (rim.blue - 255.0) * weight));
        }
    }
}

// ---- The gradient field -------------------------------------------------------------------

// The field lies beyond the visible part of the picture; its column 545 stays white.
constexpr int FieldFirstColumn = 546;
constexpr int FieldLastColumn = PictureWidth - 1;

void drawGradientField(QImage &image)
{
    const ColorF topLeft = {0, 255, 0};
    const ColorF topRight = {255, 69, 0};
    const ColorF bottomLeft = {0, 255, 255};
    const ColorF bottomRight = {255, 0, 255};
    const double columns = FieldLastColumn - FieldFirstColumn;

    for (int row = 0; row < PictureHeight; ++row) {
        QRgb *line = rowPixels(image, row);
        const double v = row / double(LastRow);
        const ColorF left = {topLeft.red + (bottomLeft.red - topLeft.red) * v,
                             topLeft.green + (bottomLeft.green - topLeft.green) * v,
                             topLeft.blue + (bottomLeft.blue - topLeft.blue) * v};
        const ColorF right = {topRight.red + (bottomRight.red - topRight.red) * v,
                              topRight.green + (bottomRight.green - topRight.green) * v,
                              topRight.blue + (bottomRight.blue - topRight.blue) * v};
        const double fromMiddleV = 2.0 * v - 1.0;
        const double verticalLight = 1.0 - fromMiddleV * fromMiddleV;
        for (int column = FieldFirstColumn; column <= FieldLastColumn; ++column) {
            const double u = (column - FieldFirstColumn) / columns;
            // Strongest at the corners, washing out smoothly to near-white in the middle.
            const double fromMiddleU = 2.0 * u - 1.0;
            const double light = 0.9 * verticalLight * (1.0 - fromMiddleU * fromMiddleU);
            const auto channel = [&](double a, double b) {
                const double value = a + (b - a) * u;
                return roundChannel(value + (255.0 - value) * light);
            };
            line[column] = qRgb(channel(left.red, right.red), channel(left.green, right.green),
                                channel(left.blue, right.blue));
        }
    }
}

} // namespace

QImage drawBuiltInPicture()
{
    QImage image(PictureWidth, PictureHeight, QImage::Format_RGB32);
    image.fill(toRgb(White));

    drawFrame(image, EighteenFrame);
    drawFrame(image, SeventyTwoFrame);
    drawFrame(image, TwentyFiveFrame);
    drawFrame(image, HundredFrame);

    drawEighteenColorScale(image);
    drawRampScale(image, SeventyTwoFrame, SeventyTwoRamps);
    drawRampScale(image, TwentyFiveFrame, TwentyFiveRamps);
    drawRampScale(image, HundredFrame, HundredRamps);
    drawWheel(image);
    drawGradientField(image);

    return image;
}

namespace {

// The data made by velmora-draw-builtin; used only when it is stored uncompressed and has the
// size of the picture, so that it can be read in place.
QImage storedImage(const QString &name, int width, int height, QImage::Format format)
{
    const QResource resource(name);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression
        || resource.size() != qint64(width) * height * 4) {
        return QImage();
    }
    return QImage(resource.data(), width, height, width * 4, format);
}

} // namespace

QImage builtInPicture()
{
    QImage stored = storedImage(QStringLiteral(":/builtin/builtin-picture.rgb"), PictureWidth,
                                PictureHeight, QImage::Format_RGB32);
    return stored.isNull() ? drawBuiltInPicture() : stored;
}

QImage builtInSeeThroughImage()
{
    const QSize size = QSize(PictureWidth, PictureHeight).boundedTo(PictureControlSize);
    QImage stored = storedImage(QStringLiteral(":/builtin/builtin-shown.argb"), size.width(),
                                size.height(), QImage::Format_ARGB32_Premultiplied);
    return stored.isNull() ? seeThroughImage(ScalePicture(drawBuiltInPicture()), PictureControlSize)
                           : stored;
}
