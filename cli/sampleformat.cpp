#include "sampleformat.h"

#include "colortext.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<SampleFormat, const char *>, 6> FormatNames = { {
    { SampleFormat::Decimal, "dec" },
    { SampleFormat::Hex, "hex" },
    { SampleFormat::Rgb, "rgb" },
    { SampleFormat::Csv, "csv" },
    { SampleFormat::Json, "json" },
    { SampleFormat::Palette, "gpl" },
} };

QByteArray number(std::int64_t value) { return QByteArray::number(static_cast<qlonglong>(value)); }

// Two upper-case hexadecimal digits per channel, red first.
QByteArray rgbText(ColorValue value)
{
    if (value == NoPixel) {
        return QByteArrayLiteral("none");
    }
    const int rgb = (redOf(value) << 16) | (greenOf(value) << 8) | blueOf(value);
    return '#' + QByteArray::number(rgb, 16).rightJustified(6, '0').toUpper();
}

bool isPixel(ColorValue value) { return value != NoPixel; }

QByteArray csvEntry(const Sample &sample)
{
    QByteArray line = number(sample.index) + ',' + number(sample.x) + ',' + number(sample.y) + ',';
    if (isPixel(sample.value)) {
        line += number(redOf(sample.value)) + ',' + number(greenOf(sample.value)) + ','
            + number(blueOf(sample.value)) + ',';
    } else {
        line += ",,,";
    }
    return line + decimalText(sample.value).toLatin1() + ',' + hexText(sample.value).toLatin1()
        + '\n';
}

// One object a line; the separating comma goes before every entry but the first, so nothing
// has to be taken back when the run ends.
QByteArray jsonEntry(const Sample &sample)
{
    QByteArray line = sample.index == 0 ? QByteArrayLiteral("\n  {") : QByteArrayLiteral(",\n  {");
    line += "\"index\": " + number(sample.index) + ", \"x\": " + number(sample.x)
        + ", \"y\": " + number(sample.y);
    if (isPixel(sample.value)) {
        line += ", \"red\": " + number(redOf(sample.value)) + ", \"green\": "
            + number(greenOf(sample.value)) + ", \"blue\": " + number(blueOf(sample.value));
    } else {
        line += ", \"red\": null, \"green\": null, \"blue\": null";
    }
    return line + ", \"decimal\": " + decimalText(sample.value).toLatin1() + ", \"hex\": \""
        + hexText(sample.value).toLatin1() + "\"}";
}

QByteArray paletteEntry(const Sample &sample)
{
    if (!isPixel(sample.value)) {
        return "# " + number(sample.index) + ": no pixel at " + number(sample.x) + ','
            + number(sample.y) + '\n';
    }
    const auto channel = [](int value) { return QByteArray::number(value).rightJustified(3, ' '); };
    return channel(redOf(sample.value)) + ' ' + channel(greenOf(sample.value)) + ' '
        + channel(blueOf(sample.value)) + '\t' + rgbText(sample.value) + '\n';
}

} // namespace

std::optional<SampleFormat> sampleFormatNamed(QStringView name)
{
    for (const auto &[format, formatName] : FormatNames) {
        if (name == QLatin1StringView(formatName)) {
            return format;
        }
    }
    return std::nullopt;
}

QStringList sampleFormatNames()
{
    QStringList names;
    for (const auto &[format, formatName] : FormatNames) {
        names.append(QString::fromLatin1(formatName));
    }
    return names;
}

SampleFormatter::SampleFormatter(SampleFormat format)
    : m_format(format)
{ }

QByteArray SampleFormatter::opening(const QString &title) const
{
    switch (m_format) {
    case SampleFormat::Csv:
        return QByteArrayLiteral("index,x,y,red,green,blue,decimal,hex\n");
    case SampleFormat::Json:
        return QByteArrayLiteral("[");
    case SampleFormat::Palette:
        // One column shows the colours as a scale, one below the other.
        // The name is a single header line, whatever the title holds.
        return "GIMP Palette\nName: " + title.simplified().toUtf8() + "\nColumns: 1\n#\n";
    case SampleFormat::Decimal:
    case SampleFormat::Hex:
    case SampleFormat::Rgb:
        break;
    }
    return QByteArray();
}

QByteArray SampleFormatter::entry(const Sample &sample) const
{
    switch (m_format) {
    case SampleFormat::Decimal:
        return decimalText(sample.value).toLatin1() + '\n';
    case SampleFormat::Hex:
        return hexText(sample.value).toLatin1() + '\n';
    case SampleFormat::Rgb:
        return rgbText(sample.value) + '\n';
    case SampleFormat::Csv:
        return csvEntry(sample);
    case SampleFormat::Json:
        return jsonEntry(sample);
    case SampleFormat::Palette:
        return paletteEntry(sample);
    }
    return QByteArray();
}

QByteArray SampleFormatter::closing(std::int64_t count) const
{
    if (m_format == SampleFormat::Json) {
        return count > 0 ? QByteArrayLiteral("\n]\n") : QByteArrayLiteral("]\n");
    }
    return QByteArray();
}
