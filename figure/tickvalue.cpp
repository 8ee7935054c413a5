// Finding tick labels: the number a label's text stands for ("−1.5", "1×10⁻³", "10 000").
#include "tickvalue.h"

#include <algorithm>
#include <cmath>

namespace {

// Longer texts are never a tick label; the bound also keeps the parse cheap on noise.
constexpr qsizetype MaximumLength = 40;
// The largest exponent written out: beyond it a double over- or underflows anyway.
constexpr int MaximumExponent = 330;

const QString Superscripts = QStringLiteral("⁰¹²³⁴⁵⁶⁷⁸⁹");

bool isMinus(QChar c)
{
    // The hyphen, the minus sign and the dashes a recogniser may read for one.
    return c == u'-' || c == QChar(0x2212) || c == QChar(0x2013) || c == QChar(0x2012)
           || c == QChar(0x2014) || c == QChar(0xFE63) || c == QChar(0xFF0D);
}

bool isTimes(QChar c)
{
    return c == u'x' || c == u'X' || c == QChar(0x00D7) || c == u'*' || c == QChar(0x00B7)
           || c == QChar(0x22C5);
}

bool isGroupSpace(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x2009) || c == QChar(0x202F);
}

// A cursor over the text: each reader takes what it knows and moves on, or leaves the position
// where it was and says no.
class Reader
{
public:
    explicit Reader(const QString &text) : m_text(text) { }

    bool atEnd() const { return m_position >= m_text.size(); }
    QChar peek(qsizetype ahead = 0) const
    {
        return m_position + ahead < m_text.size() ? m_text.at(m_position + ahead) : QChar();
    }
    bool take(QChar c)
    {
        if (peek() != c) {
            return false;
        }
        ++m_position;
        return true;
    }

    // "+", "-" or "−": +1 or -1; 0 without a sign.
    int sign()
    {
        if (peek() == u'+') {
            ++m_position;
            return 1;
        }
        if (!atEnd() && isMinus(peek())) {
            ++m_position;
            return -1;
        }
        return 0;
    }

    // Plain digits.
    QString digits()
    {
        QString result;
        while (!atEnd() && peek().isDigit() && peek().unicode() < 128) {
            result += peek();
            ++m_position;
        }
        return result;
    }

    // Digits in groups of three after the first, split by one separator that is the same
    // throughout ("1,000,000", "10 000"); digits alone when there is no separator.
    std::optional<QString> groupedDigits()
    {
        const qsizetype start = m_position;
        QString result = digits();
        if (result.isEmpty() || result.size() > 3) {
            return result;
        }
        QChar separator;
        while (!atEnd() && (peek() == u',' || isGroupSpace(peek()))) {
            const QChar c = peek();
            if (!separator.isNull() && c != separator) {
                break;
            }
            const qsizetype groupStart = m_position;
            ++m_position;
            const QString group = digits();
            if (group.size() != 3) {
                m_position = groupStart;
                break;
            }
            separator = c;
            result += group;
        }
        // A separator followed by anything but a group of three is not a number; spaces may
        // stand before a multiplication sign.
        qsizetype ahead = 0;
        while (isGroupSpace(peek(ahead))) {
            ++ahead;
        }
        if (peek() == u',' || (ahead > 0 && !isTimes(peek(ahead)))) {
            m_position = start;
            return std::nullopt;
        }
        return result;
    }

    // Superscript digits with an optional superscript sign before them, as "-12"; empty when
    // there are none.
    QString superscriptExponent()
    {
        QString result;
        const qsizetype start = m_position;
        if (peek() == QChar(0x207B)) {
            result += u'-';
            ++m_position;
        } else if (peek() == QChar(0x207A)) {
            ++m_position;
        }
        QString exponentDigits;
        while (!atEnd()) {
            const qsizetype index = Superscripts.indexOf(peek());
            if (index < 0) {
                break;
            }
            exponentDigits += QChar(char16_t(u'0' + index));
            ++m_position;
        }
        if (exponentDigits.isEmpty()) {
            m_position = start;
            return {};
        }
        return result + exponentDigits;
    }

    // "^3", "^-3", "^{-3}" or superscript digits: the exponent as "-3"; empty when there is
    // none.
    QString powerExponent()
    {
        const qsizetype start = m_position;
        if (take(u'^')) {
            const bool braced = take(u'{');
            const int exponentSign = sign();
            const QString exponentDigits = digits();
            if (exponentDigits.isEmpty() || (braced && !take(u'}'))) {
                m_position = start;
                return {};
            }
            return (exponentSign < 0 ? QStringLiteral("-") : QString()) + exponentDigits;
        }
        return superscriptExponent();
    }

    qsizetype position() const { return m_position; }
    void setPosition(qsizetype position) { m_position = position; }

private:
    const QString &m_text;
    qsizetype m_position = 0;
};

// mantissa × 10^exponent, nothing when it is not finite.
std::optional<double> compose(int sign, const QString &mantissa, const QString &exponent)
{
    bool ok = false;
    const int power = exponent.isEmpty() ? 0 : exponent.toInt(&ok);
    if (!exponent.isEmpty() && (!ok || std::abs(power) > MaximumExponent)) {
        return std::nullopt;
    }
    const QString number = mantissa + QStringLiteral("e") + QString::number(power);
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return sign < 0 ? -value : value;
}

// "10" followed by an exponent; the reader stays where it was if not.
QString tenToThe(Reader &reader)
{
    const qsizetype start = reader.position();
    if (reader.take(u'1') && reader.take(u'0')) {
        const QString exponent = reader.powerExponent();
        if (!exponent.isEmpty()) {
            return exponent;
        }
    }
    reader.setPosition(start);
    return {};
}

} // namespace

std::optional<double> tickValue(const QString &printed)
{
    const QString text = printed.trimmed();
    if (text.isEmpty() || text.size() > MaximumLength) {
        return std::nullopt;
    }
    Reader reader(text);
    const int sign = reader.sign();

    // "10⁻²", "10^3": a power of ten without a mantissa.
    const QString power = tenToThe(reader);
    if (!power.isEmpty()) {
        return reader.atEnd() ? compose(sign, QStringLiteral("1"), power) : std::nullopt;
    }

    const std::optional<QString> whole = reader.groupedDigits();
    if (!whole) {
        return std::nullopt;
    }
    // Plotting programs never print a whole number with a leading zero: "02" is "0.2" with its
    // point lost.
    if (whole->size() > 1 && whole->front() == u'0') {
        return std::nullopt;
    }
    QString mantissa = *whole;
    if (reader.take(u'.')) {
        const QString fraction = reader.digits();
        if (fraction.isEmpty() && whole->isEmpty()) {
            return std::nullopt;
        }
        mantissa += u'.' + fraction;
    }
    if (mantissa.isEmpty()) {
        return std::nullopt;
    }

    QString exponent;
    if (reader.peek() == u'e' || reader.peek() == u'E') {
        reader.take(reader.peek());
        const int exponentSign = reader.sign();
        const QString exponentDigits = reader.digits();
        if (exponentDigits.isEmpty()) {
            return std::nullopt;
        }
        exponent = (exponentSign < 0 ? QStringLiteral("-") : QString()) + exponentDigits;
    } else if (!reader.atEnd() && reader.peek() != u'%') {
        // "1×10⁻³", "2 x 10^4": spaces may stand around the multiplication sign.
        while (isGroupSpace(reader.peek())) {
            reader.take(reader.peek());
        }
        if (!isTimes(reader.peek())) {
            return std::nullopt;
        }
        reader.take(reader.peek());
        while (isGroupSpace(reader.peek())) {
            reader.take(reader.peek());
        }
        exponent = tenToThe(reader);
        if (exponent.isEmpty()) {
            return std::nullopt;
        }
    }
    // "40%": a share printed in percent is read in percent.
    reader.take(u'%');
    if (!reader.atEnd()) {
        return std::nullopt;
    }
    return compose(sign, mantissa, exponent);
}

std::optional<double> tickFactor(const QString &printed)
{
    const QString text = printed.trimmed();
    if (text.isEmpty() || text.size() > MaximumLength) {
        return std::nullopt;
    }
    Reader reader(text);
    if (isTimes(reader.peek())) {
        // "×10⁻³"
        reader.take(reader.peek());
        const QString exponent = tenToThe(reader);
        if (exponent.isEmpty() || !reader.atEnd()) {
            return std::nullopt;
        }
        return compose(1, QStringLiteral("1"), exponent);
    }
    // "1e-3", "1e3": a power of ten written the short way.
    if (!reader.take(u'1') || !(reader.take(u'e') || reader.take(u'E'))) {
        return std::nullopt;
    }
    const int exponentSign = reader.sign();
    const QString exponentDigits = reader.digits();
    if (exponentDigits.isEmpty() || !reader.atEnd()) {
        return std::nullopt;
    }
    return compose(1, QStringLiteral("1"),
                   (exponentSign < 0 ? QStringLiteral("-") : QString()) + exponentDigits);
}

QString superscriptText(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) {
            result += Superscripts.at(c.unicode() - u'0');
        } else if (isMinus(c)) {
            result += QChar(0x207B);
        } else if (c == u'+') {
            result += QChar(0x207A);
        } else {
            return {};
        }
    }
    return result;
}

namespace {

// "." for "," and "," for "."; a bar that prints a decimal comma reads as one with a point.
QString swappedMarks(const QString &text)
{
    QString swapped = text;
    for (QChar &c : swapped) {
        if (c == u'.') {
            c = u',';
        } else if (c == u',') {
            c = u'.';
        }
    }
    return swapped;
}

// Whether the values step one way along the bar; missing values are passed over.
bool runOneWay(const std::vector<std::optional<double>> &values)
{
    int direction = 0;
    std::optional<double> previous;
    for (const std::optional<double> &value : values) {
        if (!value) {
            continue;
        }
        if (previous) {
            const int step = *value > *previous ? 1 : *value < *previous ? -1 : 0;
            if (step == 0 || (direction != 0 && step != direction)) {
                return false;
            }
            direction = step;
        }
        previous = value;
    }
    return true;
}

// Whether the labels, read with a decimal point, all print as many digits after it (none
// without a point): plotting programs print all labels of a bar to one precision, so "0"
// beside "10.000" is a thousands separator read for a decimal point.
bool sharePrecision(const std::vector<QString> &texts)
{
    std::optional<qsizetype> shared;
    for (const QString &text : texts) {
        const qsizetype point = text.indexOf(u'.');
        qsizetype digits = 0;
        while (point >= 0 && point + 1 + digits < text.size() && text.at(point + 1 + digits).isDigit()) {
            ++digits;
        }
        if (shared && *shared != digits) {
            return false;
        }
        shared = digits;
    }
    return true;
}

bool isNumberStart(QChar c)
{
    return (c.isDigit() && c.unicode() < 128) || isMinus(c) || c == u'+' || c == u'.';
}

bool isNumberEnd(QChar c)
{
    return (c.isDigit() && c.unicode() < 128) || c == u'%' || Superscripts.contains(c);
}

} // namespace

std::optional<double> tickValue(const QString &text, DecimalMark mark)
{
    switch (mark) {
    case DecimalMark::Point:
        return tickValue(text);
    case DecimalMark::Comma:
        return tickValue(swappedMarks(text));
    case DecimalMark::Unknown:
        break;
    }
    const std::optional<double> point = tickValue(text);
    const std::optional<double> comma = tickValue(swappedMarks(text));
    return point && comma && *point == *comma ? point : std::nullopt;
}

DecimalMark decimalMark(const std::vector<QString> &texts)
{
    bool point = false;
    bool comma = false;
    bool bothWays = false;
    std::vector<std::optional<double>> pointValues;
    std::vector<std::optional<double>> commaValues;
    for (const QString &text : texts) {
        const std::optional<double> asPoint = tickValue(text);
        const std::optional<double> asComma = tickValue(swappedMarks(text));
        pointValues.push_back(asPoint);
        commaValues.push_back(asComma);
        if (asPoint && !asComma) {
            point = true;
        } else if (asComma && !asPoint) {
            comma = true;
        } else if (asPoint && asComma && *asPoint != *asComma) {
            bothWays = true;
        }
    }
    if (point && comma) {
        return DecimalMark::Unknown;
    }
    if (point || comma) {
        return point ? DecimalMark::Point : DecimalMark::Comma;
    }
    if (!bothWays) {
        return DecimalMark::Point;
    }
    std::vector<QString> swapped;
    for (const QString &text : texts) {
        swapped.push_back(swappedMarks(text));
    }
    const bool pointShares = sharePrecision(texts);
    const bool commaShares = sharePrecision(swapped);
    if (pointShares != commaShares) {
        return pointShares ? DecimalMark::Point : DecimalMark::Comma;
    }
    const bool pointRuns = runOneWay(pointValues);
    const bool commaRuns = runOneWay(commaValues);
    if (pointRuns != commaRuns) {
        return pointRuns ? DecimalMark::Point : DecimalMark::Comma;
    }
    return DecimalMark::Unknown;
}

UnitText splitUnit(const QString &printed)
{
    const QString text = printed.trimmed();
    qsizetype first = 0;
    while (first < text.size() && !isNumberStart(text.at(first))) {
        ++first;
    }
    qsizetype last = text.size() - 1;
    while (last >= first && !isNumberEnd(text.at(last))) {
        --last;
    }
    if (last < first) {
        return { {}, {}, {} };
    }
    return { text.left(first).trimmed(), text.mid(first, last - first + 1),
             text.mid(last + 1).trimmed() };
}

bool holdsForeignCharacter(const QString &text)
{
    // Letters a recogniser reads for digits, and the letters of exponents and multiplication.
    static const QString lookalikes = QStringLiteral("OoDQIl|iZzSBeExX");
    static const QString marks = QStringLiteral(".,+^%{}");
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return !((c.isDigit() && c.unicode() < 128) || isMinus(c) || isTimes(c)
                 || isGroupSpace(c) || lookalikes.contains(c) || marks.contains(c)
                 || Superscripts.contains(c) || c == QChar(0x207B) || c == QChar(0x207A));
    });
}
