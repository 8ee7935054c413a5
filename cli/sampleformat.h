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
};

/// The format with the given option value ("dec", "hex", "rgb", "csv", "json", "gpl").
std::optional<SampleFormat> sampleFormatNamed(QStringView name);

/// Every option value sampleFormatNamed() accepts, in the order the help lists them.
QStringList sampleFormatNames();

/// One colour of a run and the point it was read at.
struct Sample
{
    std::int64_t index;
    std::int64_t x;
    std::int64_t y;
    ColorValue value;
};

/// Turns a run into text, one piece at a time so that a run of any length streams: the opening,
/// one entry per colour, the closing.
class SampleFormatter
{
public:
    explicit SampleFormatter(SampleFormat format);

    /// What comes before the first colour; the title names the run in a palette file.
    QByteArray opening(const QString &title) const;
    QByteArray entry(const Sample &sample) const;
    /// What comes after the last colour; count is how many entries there were.
    QByteArray closing(std::int64_t count) const;

private:
    SampleFormat m_format;
};

#endif
