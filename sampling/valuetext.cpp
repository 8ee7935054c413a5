#include "valuetext.h"

#include <charconv>

QByteArray valueText(double value)
{
    // The longest shortest form is 24 characters ("-2.2250738585072014e-308").
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return QByteArray(digits, result.ptr - digits);
}
