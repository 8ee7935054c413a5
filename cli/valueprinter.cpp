#include "valueprinter.h"

#include "failure.h"
#include "outputstream.h"
#include "pixelsource.h"
#include "pixelvalues.h"

#include <QByteArray>

#include <cctype>

namespace {

constexpr std::int64_t RowCheckStride = 65536;

// 3645 as "3,645".
QString groupedNumber(std::int64_t number)
{
    QString digits = QString::number(number);
    for (qsizetype at = digits.size() - 3; at > 0 && digits.at(at - 1).isDigit(); at -= 3) {
        digits.insert(at, u',');
    }
    return digits;
}

} // namespace

int printValues(const PixelSource &picture, const ValueArea &area, PixelValues &values,
                ValueFormat format, std::FILE *file, ValueTally &tally)
{
    const bool json = format == ValueFormat::Json;
    // csv leaves a field without a value empty, which numpy reads as NaN and a spreadsheet as a
    // blank cell; JSON has null for it. A row of one empty field would be a blank line, which
    // readers skip (numpy.genfromtxt drops it and the rows below move up): it is written as a
    // quoted empty field instead.
    const QByteArrayView noValue = json              ? QByteArrayView("null")
                                   : area.width == 1 ? QByteArrayView("\"\"")
                                                     : QByteArrayView();
    const QByteArrayView separator = json ? QByteArrayView(", ") : QByteArrayView(",");

    OutputStream out(file);
    if (json) {
        out.write(QByteArray("{\"width\": ") + QByteArray::number(area.width)
                  + QByteArray(", \"height\": ") + QByteArray::number(area.height)
                  + QByteArray(", \"values\": [\n"));
    }
    for (std::int64_t row = 0; row < area.height && !out.failed(); ++row) {
        const std::int64_t y = area.y + row;
        if (json) {
            out.write(row == 0 ? QByteArrayView("[") : QByteArrayView(",\n["));
        }
        for (std::int64_t column = 0; column < area.width; ++column) {
            if (column > 0) {
                out.write(separator);
                // A row may be billions of pixels wide: a reader that went away ends it early.
                if (column % RowCheckStride == 0 && out.failed()) {
                    break;
                }
            }
            const PixelValue value = values.valueOf(picture.pixel(area.x + column, y));
            if (value.text.isEmpty()) {
                out.write(noValue);
                tally.background += value.withheld == Withheld::Background ? 1 : 0;
                tally.twoPlaces += value.withheld == Withheld::TwoPlaces ? 1 : 0;
                continue;
            }
            // The shortest text of a finite double ends in a digit; "inf" and "nan" do not, and
            // no reader takes them for numbers. The ranges whose values overflow are refused
            // before printing; this stops any that got through.
            if (!std::isdigit(static_cast<unsigned char>(value.text.back()))) {
                throw Failure(QStringLiteral("A value of the colour bar is no finite number: its "
                                             "range overflows, and the values stop there"));
            }
            out.write(value.text);
            ++tally.valued;
            tally.beyondLow += value.beyond == BarEnd::Low ? 1 : 0;
            tally.beyondHigh += value.beyond == BarEnd::High ? 1 : 0;
        }
        out.write(json ? QByteArrayView("]") : QByteArrayView("\n"));
    }
    if (json) {
        // A reader sees that some of the nulls are colours that stand for two values, not
        // pixels outside the data; where none are, the output stays as it always was.
        out.write(tally.twoPlaces > 0 ? QByteArrayView("\n], \"ambiguous\": true}\n")
                                      : QByteArrayView("\n]}\n"));
    }
    out.flush();
    return out.error();
}

QString shortBarWarning(const ValueTally &tally, const BarEnds &ends)
{
    // More than 1 %, as count * 100 > valued, without the product's overflow.
    const auto tooMany = [&](std::int64_t count) {
        return count > 0 && count > tally.valued / 100;
    };
    const bool low = tooMany(tally.beyondLow);
    const bool high = tooMany(tally.beyondHigh);
    if (!low && !high) {
        return QString();
    }
    const QString lowPoint = QStringLiteral("(%1, %2)").arg(ends.lowX).arg(ends.lowY);
    const QString highPoint = QStringLiteral("(%1, %2)").arg(ends.highX).arg(ends.highY);
    const auto took = [](std::int64_t count, const QByteArray &value, bool first) {
        return QStringLiteral("%1%2 took %3")
                .arg(groupedNumber(count),
                     first ? (count == 1 ? QStringLiteral(" pixel") : QStringLiteral(" pixels"))
                           : QString(),
                     QString::fromLatin1(value));
    };
    QString where;
    QString what;
    if (low && high) {
        where = lowPoint + QStringLiteral(" and ") + highPoint;
        what = took(tally.beyondLow, ends.lowText, true) + QStringLiteral(" and ")
               + took(tally.beyondHigh, ends.highText, false);
    } else if (low) {
        where = lowPoint;
        what = took(tally.beyondLow, ends.lowText, true);
    } else {
        where = highPoint;
        what = took(tally.beyondHigh, ends.highText, true);
    }
    return QStringLiteral("the colour bar may extend beyond %1: %2").arg(where, what);
}

QStringList withheldWarnings(const ValueTally &tally)
{
    const auto left = [](std::int64_t count, const QString &one, const QString &many) {
        return QStringLiteral("%1 %2 left without a value: %3")
                .arg(groupedNumber(count),
                     count == 1 ? QStringLiteral("pixel") : QStringLiteral("pixels"),
                     count == 1 ? one : many);
    };
    QStringList lines;
    if (tally.twoPlaces > 0) {
        lines << left(tally.twoPlaces,
                      QStringLiteral("its colour lies at two places of the colour bar"),
                      QStringLiteral("their colour lies at two places of the colour bar"));
    }
    if (tally.background > 0) {
        lines << left(tally.background, QStringLiteral("it shows the figure's background"),
                      QStringLiteral("they show the figure's background"));
    }
    return lines;
}
