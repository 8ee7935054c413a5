// Fuzzes the reading of tick label texts: the number a label stands for with each decimal
// mark, the factor printed beside a bar, the unit split off a label, and the decimal mark
// decided for all labels of a bar. Besides the sanitizers, it checks what the readings promise
// one another: finite values, the same number whichever way an undecided mark is read, a sign
// that turns the value, and a bar's decision that no label contradicts.

#include "tickvalue.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// More labels than a bar ever carries gain nothing.
constexpr qsizetype MaximumTexts = 64;

[[noreturn]] void fail(const char *what, const QString &text)
{
    std::fprintf(stderr, "%s: \"%s\"\n", what, text.toUtf8().constData());
    std::abort();
}

bool same(const std::optional<double> &a, const std::optional<double> &b)
{
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

// "." for "," and "," for ".", written here without the code under test.
QString swapped(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        c = c == u'.' ? QChar(u',') : c == u',' ? QChar(u'.') : c;
    }
    return result;
}

void checkValue(const QString &text)
{
    const std::optional<double> point = tickValue(text);
    const std::optional<double> comma = tickValue(text, DecimalMark::Comma);
    const std::optional<double> unknown = tickValue(text, DecimalMark::Unknown);
    for (const std::optional<double> &value : { point, comma, unknown }) {
        if (value && !std::isfinite(*value)) {
            fail("a value that is not finite", text);
        }
    }
    if (!same(point, tickValue(text, DecimalMark::Point))) {
        fail("the point reading differs from the plain one", text);
    }
    if (!same(comma, tickValue(swapped(text)))) {
        fail("the comma reading differs from the point reading of the swapped text", text);
    }
    if (unknown && !(same(unknown, point) && same(unknown, comma))) {
        fail("an undecided mark gives a value the two readings do not share", text);
    }
    // A minus sign before a label without one turns its value.
    const QString trimmed = text.trimmed();
    if (point && trimmed == text && !text.isEmpty() && text.front() != u'+'
        && text.front() != u'-' && text.front() != QChar(0x2212)) {
        const std::optional<double> negative = tickValue(QChar(0x2212) + text);
        if (negative && *negative != -*point) {
            fail("the minus sign does not turn the value", text);
        }
    }
    if (const std::optional<double> factor = tickFactor(text)) {
        if (!std::isfinite(*factor) || *factor <= 0) {
            fail("a factor that is not a positive number", text);
        }
    }
}

void checkUnit(const QString &text)
{
    const UnitText split = splitUnit(text);
    if (split.number.isEmpty()) {
        if (!split.prefix.isEmpty() || !split.suffix.isEmpty()) {
            fail("a unit split off no number", text);
        }
        return;
    }
    const QString trimmed = text.trimmed();
    if (!trimmed.contains(split.number) || !trimmed.startsWith(split.prefix)
        || !trimmed.endsWith(split.suffix)) {
        fail("a split that is not the text's own", text);
    }
    holdsForeignCharacter(split.prefix + split.suffix);
    const QString superscript = superscriptText(split.number);
    if (!superscript.isEmpty() && superscript.size() != split.number.size()) {
        fail("a superscript of another length", text);
    }
}

// The bar's decimal mark is never one that a label reading one way only contradicts.
void checkMark(const std::vector<QString> &texts)
{
    const DecimalMark mark = decimalMark(texts);
    bool onlyPoint = false;
    bool onlyComma = false;
    bool hasMark = false;
    for (const QString &text : texts) {
        const bool point = tickValue(text).has_value();
        const bool comma = tickValue(swapped(text)).has_value();
        onlyPoint = onlyPoint || (point && !comma);
        onlyComma = onlyComma || (comma && !point);
        hasMark = hasMark || text.contains(u'.') || text.contains(u',');
    }
    if ((mark == DecimalMark::Point && onlyComma) || (mark == DecimalMark::Comma && onlyPoint)) {
        fail("a decimal mark a label contradicts", texts.empty() ? QString() : texts.front());
    }
    if (!hasMark && mark != DecimalMark::Point) {
        fail("labels without marks not read with a point", texts.empty() ? QString() : texts.front());
    }
}

} // namespace

// The input is the labels of one bar, one a line, in UTF-8.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = input.split(u'\n');
    std::vector<QString> texts;
    for (const QString &line : lines) {
        if (qsizetype(texts.size()) == MaximumTexts) {
            break;
        }
        checkValue(line);
        checkUnit(line);
        texts.push_back(line);
    }
    checkMark(texts);
    return 0;
}
