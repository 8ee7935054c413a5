// Finding tick labels: the number a label's text stands for ("−1.5", "1×10⁻³", "10 000").
#ifndef FIGURE_TICKVALUE_H
#define FIGURE_TICKVALUE_H

#include <QString>

#include <optional>

/// The number a tick label as plotting programs print it stands for: an optional sign ("+",
/// "-", "−"), digits with optional thousands separators ("1,000", "10 000"), a decimal point, and
/// an exponent written as "1e-3", "1×10⁻³", "10⁻²" or "10^3". Nothing for any other text, and
/// for a number that does not fit a double.
std::optional<double> tickValue(const QString &text);

/// The factor a plotting program prints once beside a bar instead of on every label ("1e-3",
/// "×10⁻³", "×10^4"); nothing for any other text.
std::optional<double> tickFactor(const QString &text);

/// The text with its exponent digits and signs written as superscripts ("-2" gives "⁻²");
/// empty when the text holds a character that has no superscript.
QString superscriptText(const QString &text);

#endif
