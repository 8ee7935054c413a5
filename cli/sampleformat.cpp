#include "sampleformat.h"

#include "colortext.h"

#include <QLocale>

#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr std::array<std::pair<SampleFormat, const char *>, 10> FormatNames = { {
        { SampleFormat::Decimal, "dec" },
        { SampleFormat::Hex, "hex" },
        { SampleFormat::Rgb, "rgb" },
        { SampleFormat::Csv, "csv" },
        { SampleFormat::Json, "json" },
        { SampleFormat::Palette, "gpl" },
        { SampleFormat::Css, "css" },
        { SampleFormat::Matplotlib, "matplotlib" },
        { SampleFormat::Cpt, "cpt" },
        { SampleFormat::ParaView, "paraview" },
} };

// The name the colour map formats give the colours.
constexpr char MapName[] = "velmora";

QByteArray number(std::int64_t value)
{
    return QByteArray::number(static_cast<qlonglong>(value));
}

// The shortest text that reads back as the same double ("0.5", "0.05555555555555555", "1e+300"),
// a number in JSON, Python and the colour table alike.
QByteArray realNumber(double value)
{
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

// A title as one line: the formats carry it in a single header or comment line.
QByteArray oneLine(const QString &title)
{
    return title.simplified().toUtf8();
}

// Two upper-case hexadecimal digits per channel, red first.
QByteArray rgbText(ColorValue value)
{
    if (value == NoPixel) {
        return QByteArrayLiteral("none");
    }
    const int rgb = (redOf(value) << 16) | (greenOf(value) << 8) | blueOf(value);
    return '#' + QByteArray::number(rgb, 16).rightJustified(6, '0').toUpper();
}

bool isPixel(ColorValue value)
{
    return value != NoPixel;
}

QByteArray spreadText(const Sample &sample)
{
    return isPixel(sample.value) ? number(sample.spread) : QByteArray();
}

QByteArray csvEntry(const Sample &sample, bool withSpread)
{
    QByteArray line = number(sample.index) + ',' + number(sample.x) + ',' + number(sample.y) + ',';
    if (isPixel(sample.value)) {
        line += number(redOf(sample.value)) + ',' + number(greenOf(sample.value)) + ','
                + number(blueOf(sample.value)) + ',';
    } else {
        line += ",,,";
    }
    line += decimalText(sample.value).toLatin1() + ',' + hexText(sample.value).toLatin1();
    if (withSpread) {
        line += ',' + spreadText(sample);
    }
    return line + '\n';
}

// One object a line; the separating comma goes before every entry but the first, so nothing
// has to be taken back when the run ends.
QByteArray jsonEntry(const Sample &sample, bool withSpread)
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
    line += ", \"decimal\": " + decimalText(sample.value).toLatin1() + ", \"hex\": \""
            + hexText(sample.value).toLatin1() + '"';
    if (withSpread) {
        line += ", \"spread\": " + (isPixel(sample.value) ? spreadText(sample) : "null");
    }
    return line + '}';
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

QByteArray cssEntry(const Sample &sample)
{
    return "  --velmora-" + number(sample.index) + ": "
           + (isPixel(sample.value) ? rgbText(sample.value) : QByteArrayLiteral("transparent"))
           + ";\n";
}

// No pixel is fully transparent black: the colour map keeps its length and order.
QByteArray matplotlibEntry(const Sample &sample)
{
    return "    \""
           + (isPixel(sample.value) ? rgbText(sample.value) : QByteArrayLiteral("#00000000"))
           + "\",\n";
}

// "R/G/B", or "-", the table's mark for a slice or end that is not painted.
QByteArray tableColor(ColorValue value)
{
    if (!isPixel(value)) {
        return QByteArrayLiteral("-");
    }
    return number(redOf(value)) + '/' + number(greenOf(value)) + '/' + number(blueOf(value));
}

QByteArray channelFraction(int channel)
{
    return realNumber(channel / 255.0);
}

} // namespace

double valueBetween(double low, double high, std::int64_t step, std::int64_t steps)
{
    // The ends are given exactly rather than computed, which could be an ulp off.
    if (step <= 0 || steps <= 0) {
        return low;
    }
    if (step >= steps) {
        return high;
    }
    const double fraction = double(step) / double(steps);
    const double span = high - low;
    if (std::isfinite(span)) {
        return low + span * fraction;
    }
    // Ends near the largest doubles: their difference overflows, their weighted sum does not.
    return low * (1 - fraction) + high * fraction;
}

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

SampleFormatter::SampleFormatter(SampleFormat format, const SampleLayout &layout)
    : m_format(format), m_layout(layout)
{ }

QByteArray SampleFormatter::opening(const QString &title) const
{
    switch (m_format) {
    case SampleFormat::Csv:
        return m_layout.withSpread
                       ? QByteArrayLiteral("index,x,y,red,green,blue,decimal,hex,spread\n")
                       : QByteArrayLiteral("index,x,y,red,green,blue,decimal,hex\n");
    case SampleFormat::Json:
        return QByteArrayLiteral("[");
    case SampleFormat::Css:
        return "/* " + oneLine(title).replace("*/", "* /") + " */\n:root {\n";
    case SampleFormat::Matplotlib:
        return "# " + oneLine(title)
               + "\nfrom matplotlib.colors import ListedColormap\n\n"
                 "cmap = ListedColormap([\n";
    case SampleFormat::Cpt:
        return "# " + oneLine(title) + "\n# Read by velmora-sample\n# COLOR_MODEL = RGB\n";
    case SampleFormat::ParaView:
        return QByteArrayLiteral("[\n  {\n    \"Name\": \"") + MapName
               + "\",\n    \"ColorSpace\": \"RGB\",\n    \"NanColor\": [0.5, 0.5, 0.5],\n"
                 "    \"RGBPoints\": [";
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

QByteArray SampleFormatter::entry(const Sample &sample)
{
    switch (m_format) {
    case SampleFormat::Decimal:
        return decimalText(sample.value).toLatin1() + '\n';
    case SampleFormat::Hex:
        return hexText(sample.value).toLatin1() + '\n';
    case SampleFormat::Rgb:
        return rgbText(sample.value) + '\n';
    case SampleFormat::Csv:
        return csvEntry(sample, m_layout.withSpread);
    case SampleFormat::Json:
        return jsonEntry(sample, m_layout.withSpread);
    case SampleFormat::Palette:
        return paletteEntry(sample);
    case SampleFormat::Css:
        return cssEntry(sample);
    case SampleFormat::Matplotlib:
        return matplotlibEntry(sample);
    case SampleFormat::Cpt:
        return tableEntry(sample);
    case SampleFormat::ParaView:
        return presetEntry(sample);
    }
    return QByteArray();
}

// One slice of one colour from z_i to z_i+1, the run's data range cut into count equal slices.
QByteArray SampleFormatter::tableEntry(const Sample &sample)
{
    if (sample.index == 0) {
        m_first = sample.value;
    }
    m_last = sample.value;
    const QByteArray color = tableColor(sample.value);
    return realNumber(valueBetween(m_layout.low, m_layout.high, sample.index, m_layout.count))
           + '\t' + color + '\t'
           + realNumber(valueBetween(m_layout.low, m_layout.high, sample.index + 1, m_layout.count))
           + '\t' + color + '\n';
}

// A value and its red, green and blue as fractions; the first colour sits at the range's low
// end, the last at its high end.
QByteArray SampleFormatter::presetEntry(const Sample &sample)
{
    if (!isPixel(sample.value)) {
        return QByteArray();
    }
    QByteArray line =
            m_written++ == 0 ? QByteArrayLiteral("\n      ") : QByteArrayLiteral(",\n      ");
    return line
           + realNumber(valueBetween(m_layout.low, m_layout.high, sample.index, m_layout.count - 1))
           + ", " + channelFraction(redOf(sample.value)) + ", "
           + channelFraction(greenOf(sample.value)) + ", " + channelFraction(blueOf(sample.value));
}

QByteArray SampleFormatter::closing(std::int64_t count) const
{
    switch (m_format) {
    case SampleFormat::Json:
        return count > 0 ? QByteArrayLiteral("\n]\n") : QByteArrayLiteral("]\n");
    case SampleFormat::Css:
        return QByteArrayLiteral("}\n");
    case SampleFormat::Matplotlib:
        return QByteArrayLiteral("], name=\"") + MapName + "\")\n";
    case SampleFormat::Cpt: {
        // Below the range the first colour, above it the last; no data is drawn grey.
        QByteArray ends;
        if (count > 0) {
            ends = "B\t" + tableColor(m_first) + "\nF\t" + tableColor(m_last) + '\n';
        }
        return ends + "N\t128/128/128\n";
    }
    case SampleFormat::ParaView:
        return (m_written > 0 ? QByteArrayLiteral("\n    ]") : QByteArrayLiteral("]"))
               + "\n  }\n]\n";
    case SampleFormat::Decimal:
    case SampleFormat::Hex:
    case SampleFormat::Rgb:
    case SampleFormat::Csv:
    case SampleFormat::Palette:
        break;
    }
    return QByteArray();
}
