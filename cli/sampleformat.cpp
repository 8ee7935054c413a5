#include "sampleformat.h"

#include "failure.h"
#include "rangeoverflow.h"

#include <array>
#include <charconv>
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

// Numbers are written straight into the line: long runs format millions of them, and a
// temporary text per number would cost more than the reading.
void put(QByteArray &line, std::int64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line.append(digits, end - digits);
}

// The shortest text that reads back as the same double ("0.5", "0.05555555555555555", "1e+300"),
// a number in JSON, Python and the colour table alike.
void putReal(QByteArray &line, double value)
{
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line.append(digits, end - digits);
}

void putHexDigits(QByteArray &line, std::uint32_t bits, int count)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    char text[8];
    for (int i = count - 1; i >= 0; --i) {
        text[i] = Digits[bits & 0xF];
        bits >>= 4;
    }
    line.append(text, count);
}

// The window's "#" text: the value's own digits, blue first, at least six of them.
void putHexText(QByteArray &line, ColorValue value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    line.append('#');
    putHexDigits(line, bits, bits > 0xFFFFFFF ? 8 : bits > 0xFFFFFF ? 7 : 6);
}

bool isPixel(ColorValue value)
{
    return value != NoPixel;
}

// "#RRGGBB", two upper-case hexadecimal digits per channel, red first; noPixel for no pixel.
void putRgb(QByteArray &line, ColorValue value, const char *noPixel = "none")
{
    if (!isPixel(value)) {
        line.append(noPixel);
        return;
    }
    line.append('#');
    putHexDigits(line,
                 (std::uint32_t(redOf(value)) << 16) | (greenOf(value) << 8)
                         | std::uint32_t(blueOf(value)),
                 6);
}

QByteArray rgbText(ColorValue value)
{
    QByteArray text;
    putRgb(text, value);
    return text;
}

// A title as one line: the formats carry it in a single header or comment line.
QByteArray oneLine(const QString &title)
{
    return title.simplified().toUtf8();
}

QByteArray startLine()
{
    QByteArray line;
    line.reserve(192);
    return line;
}

QByteArray csvEntry(const Sample &sample, bool withSpread)
{
    QByteArray line = startLine();
    put(line, sample.index);
    line.append(',');
    put(line, sample.x);
    line.append(',');
    put(line, sample.y);
    line.append(',');
    if (isPixel(sample.value)) {
        for (const int channel :
             { redOf(sample.value), greenOf(sample.value), blueOf(sample.value) }) {
            put(line, channel);
            line.append(',');
        }
    } else {
        line.append(",,,");
    }
    put(line, sample.value);
    line.append(',');
    putHexText(line, sample.value);
    if (withSpread) {
        line.append(',');
        if (isPixel(sample.value)) {
            put(line, sample.spread);
        }
    }
    line.append('\n');
    return line;
}

// One object a line; the separating comma goes before every entry but the first, so nothing
// has to be taken back when the run ends.
QByteArray jsonEntry(const Sample &sample, bool withSpread)
{
    QByteArray line = startLine();
    line.append(sample.index == 0 ? "\n  {\"index\": " : ",\n  {\"index\": ");
    put(line, sample.index);
    line.append(", \"x\": ");
    put(line, sample.x);
    line.append(", \"y\": ");
    put(line, sample.y);
    if (isPixel(sample.value)) {
        line.append(", \"red\": ");
        put(line, redOf(sample.value));
        line.append(", \"green\": ");
        put(line, greenOf(sample.value));
        line.append(", \"blue\": ");
        put(line, blueOf(sample.value));
    } else {
        line.append(", \"red\": null, \"green\": null, \"blue\": null");
    }
    line.append(", \"decimal\": ");
    put(line, sample.value);
    line.append(", \"hex\": \"");
    putHexText(line, sample.value);
    line.append('"');
    if (withSpread) {
        line.append(", \"spread\": ");
        if (isPixel(sample.value)) {
            put(line, sample.spread);
        } else {
            line.append("null");
        }
    }
    line.append('}');
    return line;
}

QByteArray paletteEntry(const Sample &sample)
{
    QByteArray line = startLine();
    if (!isPixel(sample.value)) {
        line.append("# ");
        put(line, sample.index);
        line.append(": no pixel at ");
        put(line, sample.x);
        line.append(',');
        put(line, sample.y);
        line.append('\n');
        return line;
    }
    for (const int channel : { redOf(sample.value), greenOf(sample.value), blueOf(sample.value) }) {
        line.append(QByteArray::number(channel).rightJustified(3, ' '));
        line.append(' ');
    }
    line.chop(1);
    line.append('\t');
    putRgb(line, sample.value);
    line.append('\n');
    return line;
}

QByteArray cssEntry(const Sample &sample)
{
    QByteArray line = startLine();
    line.append("  --velmora-");
    put(line, sample.index);
    line.append(": ");
    putRgb(line, sample.value, "transparent");
    line.append(";\n");
    return line;
}

// No pixel is fully transparent black: the colour map keeps its length and order.
QByteArray matplotlibEntry(const Sample &sample)
{
    QByteArray line = startLine();
    line.append("    \"");
    putRgb(line, sample.value, "#00000000");
    line.append("\",\n");
    return line;
}

// "R/G/B", or "-", the table's mark for a slice or end that is not painted.
void putTableColor(QByteArray &line, ColorValue value)
{
    if (!isPixel(value)) {
        line.append('-');
        return;
    }
    put(line, redOf(value));
    line.append('/');
    put(line, greenOf(value));
    line.append('/');
    put(line, blueOf(value));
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

bool printsValues(SampleFormat format)
{
    return format == SampleFormat::Cpt || format == SampleFormat::ParaView;
}

SampleFormatter::SampleFormatter(SampleFormat format, const SampleLayout &layout)
    : m_format(format), m_layout(layout)
{
    // The command line refuses such a range where it is given or found; whatever way one still
    // came here, no value of it is printed as "inf" or "nan".
    if (printsValues(format)) {
        if (const QString why = rangeOverflow(layout.low, layout.high, false); !why.isEmpty()) {
            throw Failure(QStringLiteral("The range %1 cannot be used: %2.")
                                  .arg(rangeText(layout.low, layout.high), why));
        }
    }
}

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
    case SampleFormat::Decimal: {
        QByteArray line = startLine();
        put(line, sample.value);
        return line.append('\n');
    }
    case SampleFormat::Hex: {
        QByteArray line = startLine();
        putHexText(line, sample.value);
        return line.append('\n');
    }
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
    QByteArray line = startLine();
    putReal(line, valueBetween(m_layout.low, m_layout.high, sample.index, m_layout.count));
    line.append('\t');
    putTableColor(line, sample.value);
    line.append('\t');
    putReal(line, valueBetween(m_layout.low, m_layout.high, sample.index + 1, m_layout.count));
    line.append('\t');
    putTableColor(line, sample.value);
    line.append('\n');
    return line;
}

// A value and its red, green and blue as fractions; the first colour sits at the range's low
// end, the last at its high end.
QByteArray SampleFormatter::presetEntry(const Sample &sample)
{
    if (!isPixel(sample.value)) {
        return QByteArray();
    }
    QByteArray line = startLine();
    line.append(m_written++ == 0 ? "\n      " : ",\n      ");
    putReal(line, valueBetween(m_layout.low, m_layout.high, sample.index, m_layout.count - 1));
    for (const int channel : { redOf(sample.value), greenOf(sample.value), blueOf(sample.value) }) {
        line.append(", ");
        putReal(line, channel / 255.0);
    }
    return line;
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
            ends.append("B\t");
            putTableColor(ends, m_first);
            ends.append("\nF\t");
            putTableColor(ends, m_last);
            ends.append('\n');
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
