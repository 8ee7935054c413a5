// Finding tick labels: the number a label's text stands for ("−1.5", "1×10⁻³", "10 000").
#ifndef FIGURE_TICKVALUE_H
#define FIGURE_TICKVALUE_H

#include <QString>

#include <optional>
#include <vector>

/// The number a tick label as plotting programs print it stands for: an optional sign ("+",
/// "-", "−"), digits with optional thousands separators ("1,000", "10 000"), a decimal point, and
/// an exponent written as "1e-3", "1×10⁻³", "10⁻²" or "10^3". Nothing for any other text, and
/// for a number that does not fit a double.
std::optional<double> tickValue(const QString &text);

/// Which mark a bar's labels write between the whole number and its fraction; the other mark
/// (and a space) then stands between groups of thousands.
enum class DecimalMark {
    Point,
    Comma,
    /// The labels read both ways ("1.000" … "5.000"), each to other numbers: their values are
    /// not known.
    Unknown,
};

/// As above, with the given decimal mark: "1.000,5" is 1000.5 with a comma; Unknown gives
/// nothing for a text whose two readings are different numbers.
std::optional<double> tickValue(const QString &text, DecimalMark mark);

/// The decimal mark all labels of a bar share, decided by those that read one way only ("2.5",
/// "1,000,000", "1,000.5"): Unknown when none decides and some read both ways to different
/// numbers, or when two labels decide against each other. Texts in the order of their places
/// along the bar; where both readings remain, one whose values do not run one way along the
/// bar is ruled out ("500", "1,000", "1,500" with a decimal comma). Point for labels without
/// marks.
DecimalMark decimalMark(const std::vector<QString> &texts);

/// A label's text split into the unit printed before or after its number ("$20", "30s",
/// "5 K") and the number itself.
struct UnitText
{
    QString prefix;
    QString number;
    QString suffix;
};

/// The text split at its number: the characters before its first digit (or sign or point) and
/// after its last digit (or percent sign), each trimmed.
UnitText splitUnit(const QString &text);

/// Whether the text holds a character that is neither part of a number as plotting programs
/// print them nor a letter a recogniser reads for a digit ("O" for 0, "l" for 1): a unit, a
/// word, a currency sign.
bool holdsForeignCharacter(const QString &text);

/// The factor a plotting program prints once beside a bar instead of on every label ("1e-3",
/// "×10⁻³", "×10^4"); nothing for any other text.
std::optional<double> tickFactor(const QString &text);

/// The text with its exponent digits and signs written as superscripts ("-2" gives "⁻²");
/// empty when the text holds a character that has no superscript.
QString superscriptText(const QString &text);

#endif
