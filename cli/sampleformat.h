#ifndef CLI_SAMPLEFORMAT_H
#define CLI_SAMPLEFORMAT_H

#include "colorvalue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>

/// The ways a run can be printed.
enum class SampleFormat {
    Decimal, ///< the window's decimal texts
    Hex, ///< the window's "#" texts, blue-green-red
    Rgb, ///< "#RRGGBB" in web order
    Csv,
    Json,
    Palette, ///< a palette file image editors import
    Css, ///< a style sheet rule with one custom property per colour
    Matplotlib, ///< a Python snippet defining a listed colour map
    Cpt, ///< a colour palette table of mapping tools
    ParaView, ///< a colour map preset of visualisation tools
};

/// The format with the given option value ("dec", "hex", "rgb", "csv", "json", "gpl", "css",
/// "matplotlib", "cpt", "paraview").
std::optional<SampleFormat> sampleFormatNamed(QStringView name);

/// Every option value sampleFormatNamed() accepts, in the order the help lists them.
QStringList sampleFormatNames();

/// Whether the format prints data values beside the colours (cpt, paraview), from the run's
/// range.
bool printsValues(SampleFormat format);

/// One colour of a run and the point it was read at.
struct Sample
{
    /// The position in the printed order.
    std::int64_t index;
    std::int64_t x;
    std::int64_t y;
    ColorValue value;
    /// The largest channel range of the pixels the colour was taken from; -1 for no pixel.
    int spread = -1;
};

/// What a format needs to know of the whole run before its first colour.
struct SampleLayout
{
    /// How many colours the run prints.
    std::int64_t count = 0;
    /// Whether csv and json name each colour's spread.
    bool withSpread = false;
    /// The data values at the first and the last printed colour (cpt, paraview).
    double low = 0;
    double high = 1;
};

/// Turns a run into text, one piece at a time so that a run of any length streams: the opening,
/// one entry per colour in the printed order, the closing.
class SampleFormatter
{
public:
    /// Throws Failure when the format prints values and the layout's range has values that
    /// overflow (see rangeOverflow()).
    explicit SampleFormatter(SampleFormat format, const SampleLayout &layout = SampleLayout());

    /// What comes before the first colour; the title names the run in the formats that carry
    /// a name or comments.
    QByteArray opening(const QString &title) const;
    QByteArray entry(const Sample &sample);
    /// What comes after the last colour; count is how many entries there were.
    QByteArray closing(std::int64_t count) const;

private:
    QByteArray tableEntry(const Sample &sample);
    QByteArray presetEntry(const Sample &sample);

    SampleFormat m_format;
    SampleLayout m_layout;
    // The colour table ends by repeating its first and last colour; the preset leaves out
    // colours with no pixel and so counts what it has written.
    ColorValue m_first = NoPixel;
    ColorValue m_last = NoPixel;
    std::int64_t m_written = 0;
};

/// The value at step of steps from low to high: low at 0, high at steps, and in equal steps
/// between, finite for any finite low and high.
double valueBetween(double low, double high, std::int64_t step, std::int64_t steps);

#endif
