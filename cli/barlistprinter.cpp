/*
 * Turns the colour bars found in a figure into one JSON object or into readable text, and writes
 * the result to a C stream. printBars picks the form, one builder walks the list in order, and a
 * function per bar calls smaller ones for its ticks, axes and points. Measured values in both
 * forms go through number, so a value is spelled the same way in each. Missing parts mostly become
 * null in JSON, while the text says what is missing. Each bar's text ends with two velmora-sample
 * commands, which is why a picture's path is first quoted for the shell.
 */
#include "barlistprinter.h"

#include "filename.h"
#include "foundbarrun.h"
#include "outputstream.h"
#include "rangeoverflow.h"
#include "valuetext.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

QByteArray number(double value)
{
    // JSON has no spelling for infinity or NaN, so either becomes null. valueString passes through
    // here too, so the text form shows the word null for them as well.
    return std::isfinite(value) ? valueText(value) : QByteArray("null");
}

QByteArray jsonPoint(QPoint point)
{
    return '[' + QByteArray::number(point.x()) + ", " + QByteArray::number(point.y()) + ']';
}

// A JSON string: quotes, backslashes and control characters escaped, the rest as UTF-8.
QByteArray jsonString(const QString &text)
{
    // Working byte by byte is enough: every byte of a multi-byte UTF-8 character is 0x80 or above,
    // so none can be mistaken for a quote, a backslash or a control character.
    QByteArray quoted("\"");
    for (const char byte : text.toUtf8()) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control characters below; the cast keeps them out of it.
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '"' || byte == '\\') {
            quoted += '\\';
            quoted += byte;
        } else if (code < 0x20) {
            quoted += "\\u00";
            quoted += QByteArray::number(code, 16).rightJustified(2, '0');
        } else {
            quoted += byte;
        }
    }
    return quoted + '"';
}

QByteArray axisJson(const std::optional<FigureAxis> &axis)
{
    // An axis that was not found is a plain null. One that was found but has no range is still an
    // object, with a null range and the ticks that were read.
    if (!axis) {
        return "null";
    }
    QByteArray json = "{\"from\": " + QByteArray::number(axis->from)
                      + ", \"to\": " + QByteArray::number(axis->to) + ", \"range\": ";
    if (axis->range) {
        json += '[' + number(axis->range->first) + ", " + number(axis->range->second) + ']';
    } else {
        json += "null";
    }
    json += ", \"scale\": ";
    // Each scale writes its own value. One added to the enum without a case here would leave the
    // key with nothing after it, and the output would no longer be JSON.
    switch (axis->scale) {
    case FigureAxis::Scale::None:
        json += "null";
        break;
    case FigureAxis::Scale::Linear:
        json += "\"linear\"";
        break;
    case FigureAxis::Scale::Logarithmic:
        json += "\"log\"";
        break;
    }
    json += ", \"ticks\": [";
    for (std::size_t i = 0; i < axis->ticks.size(); ++i) {
        const AxisTick &tick = axis->ticks[i];
        // The QByteArray around the first literal is needed, since two plain C strings cannot be
        // joined with +. A tick whose text gave no value keeps its text and gets null. Its
        // position is a single number along the axis, where a bar's tick has a point.
        json += (i == 0 ? "" : ", ") + QByteArray("{\"text\": ") + jsonString(tick.text)
                + ", \"value\": " + (tick.value ? number(*tick.value) : QByteArray("null"))
                + ", \"at\": " + QByteArray::number(tick.at) + '}';
    }
    return json + "]}";
}

QByteArray barJson(const FoundBar &bar)
{
    QByteArray json = "{\"from\": " + jsonPoint(bar.from) + ", \"to\": " + jsonPoint(bar.to)
                      + ", \"thickness\": " + QByteArray::number(bar.thickness()) + ", \"kind\": "
                      + (bar.kind == FoundBar::Kind::Stepped ? "\"stepped\"" : "\"continuous\"")
                      + ", \"steps\": " + QByteArray::number(bar.steps) + ", \"range\": ";
    // Range and scale are known together or not at all, so both are null without a fit.
    if (bar.range) {
        json += '[' + number(bar.range->low()) + ", " + number(bar.range->high())
                + "], \"scale\": " + (bar.range->isLogarithmic() ? "\"log\"" : "\"linear\"");
    } else {
        json += "null, \"scale\": null";
    }
    // The unit is the one key left out when there is nothing to say, rather than written as null.
    if (!bar.unit.isEmpty()) {
        json += ", \"unit\": " + jsonString(bar.unit);
    }
    json += ", \"ticks\": [";
    for (std::size_t i = 0; i < bar.ticks.size(); ++i) {
        const TickLabel &tick = bar.ticks[i];
        // "used" appears only when it is false, so a program reading this must take a tick without
        // the key as one that took part in the fit.
        json += (i == 0 ? "" : ", ") + QByteArray("{\"text\": ") + jsonString(tick.text)
                + ", \"value\": " + number(tick.value) + ", \"at\": " + jsonPoint(tick.at)
                + (tick.used ? "}" : ", \"used\": false}");
    }
    json += "], \"area\": ";
    // The order is x, y, width, height, the same as in the --area option of the printed command.
    if (bar.area) {
        json += '[' + QByteArray::number(bar.area->x()) + ", " + QByteArray::number(bar.area->y())
                + ", " + QByteArray::number(bar.area->width()) + ", "
                + QByteArray::number(bar.area->height()) + ']';
    } else {
        json += "null";
    }
    json += ", \"axes\": {\"x\": " + axisJson(bar.axes.x) + ", \"y\": " + axisJson(bar.axes.y)
            + "}, \"cells\": ";
    if (bar.cells) {
        json += "{\"columns\": " + QByteArray::number(bar.cells->columns)
                + ", \"rows\": " + QByteArray::number(bar.cells->rows) + '}';
    } else {
        json += "null";
    }
    return json + '}';
}

// Bytes in bash's $'...', which the shell turns back into the bytes themselves.
QString escapedByte(char byte)
{
    // Always two digits, because bash reads up to two after \x: byte 0x0A followed by the letter b
    // must be \x0Ab, as \xAb would be read as the single byte 0xAB.
    return QStringLiteral("\\x")
           + QString::number(static_cast<unsigned char>(byte), 16)
                     .rightJustified(2, u'0')
                     .toUpper();
}

// An argument as bash reads it back, byte for byte, so that a printed command runs as printed:
// as it is when it holds only characters no shell treats specially, in single quotes when it
// is UTF-8 text without control characters, otherwise in bash's $'...', where a byte that is
// not UTF-8 or a control character (a line break would split the command) is written \xHH.
QString shellWord(const QString &word)
{
    // The plus sign asks for at least one character, so an empty word is not returned bare, where
    // it would vanish from the command.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_./,:=@%+-]+$"));
    if (safe.match(word).hasMatch()) {
        return word;
    }
    const QByteArray bytes = encodeFileName(word);
    const auto isControl = [](QChar c) { return c.category() == QChar::Other_Control; };
    // A byte that is not UTF-8 is held in the text as a character of its own (see
    // decodeFileName()), which reading the bytes as UTF-8 does not give back.
    if (QString::fromUtf8(bytes) == word && std::none_of(word.cbegin(), word.cend(), isControl)) {
        QString quoted = word;
        // Nothing can be escaped inside single quotes, so each quote closes the string, adds an
        // escaped quote and opens it again: it's becomes 'it'\''s'.
        quoted.replace(u'\'', QStringLiteral("'\\''"));
        return u'\'' + quoted + u'\'';
    }
    QString quoted = QStringLiteral("$'");
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word.at(i);
        // A character outside the basic plane takes two units of the text, and neither half can be
        // encoded alone. The pair is copied whole, and the extra step skips its second half.
        if (c.isHighSurrogate() && i + 1 < word.size() && word.at(i + 1).isLowSurrogate()) {
            quoted += word.mid(i, 2);
            ++i;
            continue;
        }
        // On its own, a character held for a byte that is not UTF-8 gives back that one byte,
        // which is 0x80 or above; any character of UTF-8 there gives two bytes or more.
        const QByteArray encoded = encodeFileName(QString(c));
        const bool keptByte = encoded.size() == 1 && static_cast<unsigned char>(encoded[0]) >= 0x80;
        if (keptByte || isControl(c)) {
            // A control character may take more than one byte: U+0085 is C2 85 in UTF-8 and is
            // written \xC2\x85.
            for (const char byte : encoded) {
                quoted += escapedByte(byte);
            }
        } else if (c == u'\\' || c == u'\'') {
            // Within $'...' a backslash starts an escape and a quote ends the string, so both need
            // a backslash before them.
            quoted += u'\\';
            quoted += c;
        } else {
            quoted += c;
        }
    }
    return quoted + u'\'';
}

QString pointText(QPoint point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

QString valueString(double value)
{
    return QString::fromLatin1(number(value));
}

QString tickText(const TickLabel &tick)
{
    const QString value = valueString(tick.value);
    // The value is added only when the label was written differently from the way this program
    // writes it, so that a label 10 does not read "10 = 10".
    const QString label =
            tick.text == value ? value : QStringLiteral("%1 = %2").arg(tick.text, value);
    // Passing all texts in one arg() call fills the places in a single pass, so a percent sign
    // with a digit in a label is not taken for a place to fill.
    return QStringLiteral("%1 at %2%3")
            .arg(label, pointText(tick.at),
                 tick.used ? QString() : QStringLiteral(" (left out of the fit)"));
}

// "  x axis over columns 49 to 367: -0.49 to 7.49, linear, fitted to 8 tick labels".
QString axisText(const FigureAxis &axis, const QString &name, const QString &pixels)
{
    QString text = QStringLiteral("  %1 axis over %2 %3 to %4: ")
                           .arg(name, pixels)
                           .arg(axis.from)
                           .arg(axis.to);
    const int labels = int(axis.ticks.size());
    const QString read = labels == 1 ? QStringLiteral("1 tick label")
                                     : QStringLiteral("%1 tick labels").arg(labels);
    // Without a range there is nothing to print for the scale either, so the line gives the number
    // of labels read and the reason instead.
    if (!axis.range) {
        return text
               + QStringLiteral("no coordinates, %1 read, fewer than three agreeing on one "
                                "scale\n")
                         .arg(read);
    }
    return text
           + QStringLiteral("%1 to %2, %3, fitted to %4\n")
                     .arg(valueString(axis.range->first), valueString(axis.range->second),
                          axis.scale == FigureAxis::Scale::Logarithmic
                                  ? QStringLiteral("logarithmic")
                                  : QStringLiteral("linear"),
                          read);
}

QString barText(const FoundBar &bar, int index, int count, const QString &pictureOption)
{
    const bool stepped = bar.kind == FoundBar::Kind::Stepped;
    const bool vertical = bar.strip.isVertical();
    QString text =
            QStringLiteral("Colour bar %1 of %2: %3, %4, from %5 to %6, %7 pixels thick\n")
                    .arg(index + 1)
                    .arg(count)
                    .arg(vertical ? QStringLiteral("vertical") : QStringLiteral("horizontal"),
                         stepped ? QStringLiteral("stepped in %1 blocks").arg(bar.steps)
                                 : QStringLiteral("continuous"),
                         pointText(bar.from), pointText(bar.to))
                    .arg(bar.thickness());

    // Words for the user to replace, kept in both commands unless a usable range is found.
    QString range = QStringLiteral("LOW HIGH");
    if (bar.range) {
        const double low = bar.range->low();
        const double high = bar.range->high();
        // The commands would be refused with a range whose values overflow: they keep the
        // words to fill in, and the line says why.
        const QString overflow = rangeOverflow(low, high, bar.range->isLogarithmic());
        if (overflow.isEmpty()) {
            range = valueString(low) + u' ' + valueString(high);
        }
        text += QStringLiteral("  range %1 to %2, %3, fitted to its tick labels%4\n")
                        .arg(valueString(low),
                             bar.unit.isEmpty() ? valueString(high)
                                                : valueString(high) + u' ' + bar.unit,
                             bar.range->isLogarithmic() ? QStringLiteral("logarithmic")
                                                        : QStringLiteral("linear"),
                             overflow.isEmpty() ? QString()
                                                : QStringLiteral(", of no use: %1").arg(overflow));
    } else if (!bar.rangeDoubt.isEmpty()) {
        // A specific doubt, when there is one, takes the place of the general reason below.
        text += QStringLiteral("  no range: %1\n").arg(bar.rangeDoubt);
    } else {
        text += QStringLiteral("  no range: fewer than two tick labels read, or they do not fit "
                               "one scale\n");
    }
    if (!bar.ticks.empty()) {
        QStringList ticks;
        for (const TickLabel &tick : bar.ticks) {
            ticks.append(tickText(tick));
        }
        text += QStringLiteral("  tick labels: %1\n").arg(ticks.join(QStringLiteral(", ")));
    }
    // Placeholder words again, used in the second command when no area was found.
    QString area = QStringLiteral("X Y W H");
    if (bar.area) {
        area = QStringLiteral("%1 %2 %3 %4")
                       .arg(bar.area->x())
                       .arg(bar.area->y())
                       .arg(bar.area->width())
                       .arg(bar.area->height());
        text += QStringLiteral("  data area %1 x %2 pixels from %3\n")
                        .arg(bar.area->width())
                        .arg(bar.area->height())
                        .arg(pointText(bar.area->topLeft()));
    } else {
        text += QStringLiteral("  no data area in its colours found\n");
    }
    if (bar.axes.x) {
        text += axisText(*bar.axes.x, QStringLiteral("x"), QStringLiteral("columns"));
    }
    if (bar.axes.y) {
        text += axisText(*bar.axes.y, QStringLiteral("y"), QStringLiteral("rows"));
    }
    if (bar.cells) {
        text += QStringLiteral("  cells: %1 columns, %2 rows\n")
                        .arg(bar.cells->columns)
                        .arg(bar.cells->rows);
    }

    // A stepped bar is read with one colour per block, so 8 blocks give 8. A stepped bar without a
    // block count is read like a continuous one. The same condition decides on --ends below, so
    // the two must change together.
    const int colors = stepped && bar.steps > 0 ? bar.steps : ContinuousBarColors;
    text += QStringLiteral("  read by hand:\n");
    text += QStringLiteral("    velmora-sample%1 %2 %3 %4 --to %5 %6%7 --range %8\n")
                    .arg(pictureOption)
                    .arg(bar.from.x())
                    .arg(bar.from.y())
                    .arg(colors)
                    .arg(bar.to.x())
                    .arg(bar.to.y())
                    .arg(stepped && bar.steps > 0 ? QString() : QStringLiteral(" --ends"), range);
    // --log follows the fitted scale alone, so it is present even where an overflowing range has
    // left LOW HIGH to fill in.
    text += QStringLiteral("    velmora-sample%1 --bar %2 %3 %4 %5 --range %6%7 --area %8\n")
                    .arg(pictureOption)
                    .arg(bar.from.x())
                    .arg(bar.from.y())
                    .arg(bar.to.x())
                    .arg(bar.to.y())
                    .arg(range,
                         bar.range && bar.range->isLogarithmic() ? QStringLiteral(" --log")
                                                                 : QString(),
                         area);
    return text;
}

} // namespace

QByteArray barsJson(const std::vector<FoundBar> &bars)
{
    // No bars still give a complete object with an empty list, so a program can read the output
    // the same way in either case.
    if (bars.empty()) {
        return QByteArray("{\"bars\": []}\n");
    }
    QByteArray json("{\"bars\": [\n");
    for (std::size_t i = 0; i < bars.size(); ++i) {
        json += (i == 0 ? "" : ",\n") + barJson(bars[i]);
    }
    return json + "\n]}\n";
}

QByteArray barsText(const std::vector<FoundBar> &bars, const std::optional<QString> &picturePath)
{
    // The option brings its own leading space, so the commands have no gap to close when there is
    // no picture path.
    const QString pictureOption =
            picturePath ? QStringLiteral(" --picture ") + shellWord(*picturePath) : QString();
    QString text;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // A bar's text already ends in a line break, so one more between two bars makes a blank
        // line. An empty list gives empty text.
        text += (i == 0 ? QString() : QStringLiteral("\n"))
                + barText(bars[i], int(i), int(bars.size()), pictureOption);
    }
    return text.toUtf8();
}

int printBars(const std::vector<FoundBar> &bars, BarListFormat format,
              const std::optional<QString> &picturePath, std::FILE *file)
{
    OutputStream out(file);
    // The whole output is built in memory before the first byte is written. The picture path
    // matters to the text form only.
    out.write(format == BarListFormat::Json ? barsJson(bars) : barsText(bars, picturePath));
    // Flushing comes before the error is asked for, so that a failure that shows up only then can
    // still reach the caller.
    out.flush();
    return out.error();
}
