#ifndef CLI_PIXELVALUES_H
#define CLI_PIXELVALUES_H

#include "colorvalue.h"

#include <QByteArrayView>

#include <cstdint>

/// An end of a colour bar whose value a colour took although the colour differs from the end's
/// own colour by more than rounding: a sign that the bar goes on beyond the end it was read to.
enum class BarEnd { None, Low, High };

/// Why a colour near the bar's colours has no value: it shows the figure's background, or the bar
/// shows it at two places far apart.
enum class Withheld : std::uint8_t { No, Background, TwoPlaces };

/// The value of a colour as printed.
struct PixelValue
{
    /// The value's shortest text; empty for no value.
    QByteArrayView text;
    BarEnd beyond = BarEnd::None;
    Withheld withheld = Withheld::No;
};

/// Turns colours into the values a colour bar gives them, one colour at a time.
class PixelValues
{
public:
    virtual ~PixelValues() = default;

    /// The value of color; its text stays valid until the next call.
    virtual PixelValue valueOf(ColorValue color) = 0;
};

#endif
