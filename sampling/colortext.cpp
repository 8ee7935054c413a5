/*
 * Converts colour values to text and text to whole numbers. Output is decimal, or # with
 * hexadecimal digits. Input skips leading blanks, and its prefix or sign picks the hexadecimal or
 * the decimal reader; both accumulate in 64 bits and give nothing for an empty run, a foreign
 * character or a number out of range. Only the outermost function turns that nothing into an
 * exception.
 */
#include "colortext.h"

#include "failure.h"

namespace {

std::optional<int> hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return std::nullopt;
}

// Hexadecimal counts may use all 32 bits: "$FFFFFFFF" is -1.
std::optional<std::int32_t> readHex(QStringView digits)
{
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const QChar c : digits) {
        const auto digit = hexDigit(c);
        if (!digit) {
            return std::nullopt;
        }
        value = value * 16 + *digit;
        // Tested after each digit, so value is below 2^32 before the next multiplication and
        // cannot overflow 64 bits, however long the text.
        if (value > 0xFFFFFFFFu) {
            return std::nullopt;
        }
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::optional<std::int32_t> readDecimal(QStringView digits, bool negative)
{
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    // The negative side reaches one further: "-2147483648" is read, "2147483648" is not.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (u - u'0');
        if (value > limit) {
            return std::nullopt;
        }
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

} // namespace

QString decimalText(ColorValue value)
{
    return QString::number(value);
}

QString hexText(ColorValue value)
{
    // Written digit by digit: long runs format a text per colour, and this is several times
    // faster than number(), rightJustified() and toUpper() in a row.
    static constexpr char16_t Digits[] = u"0123456789ABCDEF";
    auto bits = static_cast<std::uint32_t>(value);
    // Six digits cover 24 bits; 0x1000000 takes seven and NoPixel eight.
    const int digitCount = bits > 0xFFFFFFF ? 8 : bits > 0xFFFFFF ? 7 : 6;
    QString text(digitCount + 1, Qt::Uninitialized);
    QChar *out = text.data();
    out[0] = u'#';
    // Filled from the right, as the lowest four bits are the last digit; index 0 keeps the #.
    for (int i = digitCount; i >= 1; --i) {
        out[i] = Digits[bits & 0xF];
        bits >>= 4;
    }
    return text;
}

std::optional<std::int32_t> toInt32(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ') {
        ++i;
    }
    const QStringView rest = text.mid(i);
    if (rest.startsWith(u"0x") || rest.startsWith(u"0X")) {
        return readHex(rest.mid(2));
    }
    if (rest.startsWith(u'$') || rest.startsWith(u'x') || rest.startsWith(u'X')) {
        return readHex(rest.mid(1));
    }
    // A sign leads only to decimal digits: "-$10" fails at the $.
    if (rest.startsWith(u'-')) {
        return readDecimal(rest.mid(1), true);
    }
    if (rest.startsWith(u'+')) {
        return readDecimal(rest.mid(1), false);
    }
    return readDecimal(rest, false);
}

std::int32_t textToInt(const QString &text)
{
    const auto value = toInt32(text);
    if (!value) {
        throw Failure(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
    }
    return *value;
}
