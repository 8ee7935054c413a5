// Fuzzes the count conversion and checks every answer against a second, deliberately plain
// reading of the count rules that shares no code with the real one.

#include "colortext.h"
#include "failure.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

bool isDecimalDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(char16_t c)
{
    return isDecimalDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

int hexValue(char16_t c)
{
    if (isDecimalDigit(c)) {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return c - u'A' + 10;
}

// Leading zeros never change a value, so after dropping them the number of digits alone tells
// whether a value can fit: no arithmetic ever sees more than 10 decimal or 8 hexadecimal digits.
std::u16string withoutLeadingZeros(const std::u16string &digits)
{
    const auto first = digits.find_first_not_of(u'0');
    return first == std::u16string::npos ? std::u16string() : digits.substr(first);
}

std::optional<std::int32_t> plainDecimal(const std::u16string &digits, bool negative)
{
    if (digits.empty()) {
        return std::nullopt;
    }
    for (const char16_t c : digits) {
        if (!isDecimalDigit(c)) {
            return std::nullopt;
        }
    }
    const std::u16string significant = withoutLeadingZeros(digits);
    if (significant.size() > 10) {
        return std::nullopt;
    }
    long long value = 0;
    for (const char16_t c : significant) {
        value = value * 10 + (c - u'0');
    }
    if (negative) {
        value = -value;
    }
    if (value < -2147483648LL || value > 2147483647LL) {
        return std::nullopt;
    }
    return std::int32_t(value);
}

std::optional<std::int32_t> plainHex(const std::u16string &digits)
{
    if (digits.empty()) {
        return std::nullopt;
    }
    for (const char16_t c : digits) {
        if (!isHexDigit(c)) {
            return std::nullopt;
        }
    }
    const std::u16string significant = withoutLeadingZeros(digits);
    if (significant.size() > 8) {
        return std::nullopt;
    }
    std::uint32_t bits = 0;
    for (const char16_t c : significant) {
        bits = bits * 16 + std::uint32_t(hexValue(c));
    }
    // The value with those 32 bits, written out instead of relying on a narrowing cast.
    const long long value = bits >= 0x80000000u ? (long long)bits - 4294967296LL : bits;
    return std::int32_t(value);
}

std::optional<std::int32_t> plainCount(std::u16string text)
{
    while (!text.empty() && text.front() == u' ') {
        text.erase(0, 1);
    }
    for (const std::u16string prefix : { u"0x", u"0X", u"$", u"x", u"X" }) {
        if (text.starts_with(prefix)) {
            return plainHex(text.substr(prefix.size()));
        }
    }
    if (text.starts_with(u'-')) {
        return plainDecimal(text.substr(1), true);
    }
    if (text.starts_with(u'+')) {
        return plainDecimal(text.substr(1), false);
    }
    return plainDecimal(text, false);
}

// An even first byte gives the remaining bytes one character each, which keeps the inputs the
// fuzzer mutates short and readable; an odd one reads them as UTF-16 so that digits and blanks
// from beyond ASCII come up too.
std::u16string textOf(const std::uint8_t *data, std::size_t size)
{
    std::u16string text;
    if (size == 0) {
        return text;
    }
    if (data[0] % 2 == 0) {
        for (std::size_t i = 1; i < size; ++i) {
            text.push_back(char16_t(data[i]));
        }
    } else {
        for (std::size_t i = 1; i + 1 < size; i += 2) {
            text.push_back(char16_t(data[i] | (data[i + 1] << 8)));
        }
    }
    return text;
}

[[noreturn]] void mismatch(const QString &text, const char *what)
{
    std::fprintf(stderr, "count conversion mismatch for '%s': %s\n",
                 qUtf8Printable(text), what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::u16string raw = textOf(data, size);
    // Taken unit by unit: a lone surrogate must reach the conversion as it is.
    const QString text(reinterpret_cast<const QChar *>(raw.data()), qsizetype(raw.size()));

    const std::optional<std::int32_t> expected = plainCount(raw);
    const std::optional<std::int32_t> actual = toInt32(text);
    if (expected.has_value() != actual.has_value()) {
        mismatch(text, actual ? "accepted a text the rules refuse" : "refused a valid text");
    }
    if (expected && *expected != *actual) {
        mismatch(text, "read a different value");
    }

    try {
        const std::int32_t value = textToInt(text);
        if (!expected || value != *expected) {
            mismatch(text, "textToInt() disagrees with toInt32()");
        }
    } catch (const Failure &failure) {
        if (expected) {
            mismatch(text, "textToInt() threw for a valid text");
        }
        if (failure.message() != QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text)) {
            mismatch(text, "textToInt() threw an unexpected message");
        }
    }
    return 0;
}
