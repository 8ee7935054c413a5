#ifndef SAMPLING_COLORTEXT_H
#define SAMPLING_COLORTEXT_H

#include "colorvalue.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

/// The value as a signed decimal number: "78846", "-1".
QString decimalText(ColorValue value);

/// "#" and the value as an unsigned 32-bit hexadecimal number in upper case, at least six
/// digits: "#0133FE" (blue, green, red), "#FFFFFFFF" for NoPixel.
QString hexText(ColorValue value);

/// Reads a whole number the way the count prompt accepts it: leading blanks, then an optional
/// sign and decimal digits, or "$", "x", "X", "0x", "0X" and hexadecimal digits; nothing after.
/// Returns nothing for a text that is no such number or does not fit in 32 bits.
std::optional<std::int32_t> toInt32(QStringView text);

/// As toInt32(), but throws Failure("'<text>' ist kein gültiger Integerwert") for a bad text.
std::int32_t textToInt(const QString &text);

#endif
