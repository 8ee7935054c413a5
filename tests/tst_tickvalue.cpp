/*
 * Checks the functions that read numbers from label text: the value of a single label, the decimal
 * mark a set of labels shares, the split of a number from its unit, a power-of-ten factor, and the
 * conversion to superscript characters. The tests are table driven: a data function declares typed
 * columns and fills named rows, and the test function of the same name then runs once per row,
 * fetching the columns by name. Text that can't be read is expected to give an empty optional, so
 * a rejected label stays distinct from a label of 0.
 */
#include "tickvalue.h"

#include <QTest>

#include <optional>

// Qt Test stores row cells by meta-type, so the optional must be registered before addColumn and
// QFETCH use it below.
Q_DECLARE_METATYPE(std::optional<double>)

class tst_TickValue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs these slots by name: value_data() supplies the rows for value() and isn't run
    // as a test itself. Renaming one of a pair means renaming the other.
    void value_data();
    void value();
    void decimalMarks_data();
    void decimalMarks();
    void units_data();
    void units();
    void factor_data();
    void factor();
    void superscripts_data();
    void superscripts();
};

namespace {

// Typed as the full optional because a row cell must have exactly its column's type; a bare
// std::nullopt has a type of its own.
const std::optional<double> None = std::nullopt;

// Turns a literal into the column's type. Streaming 250 directly would store an int and fail the
// column's type check.
std::optional<double> number(double value)
{
    return value;
}

} // namespace

void tst_TickValue::value_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("expected");

    QTest::newRow("integer") << QStringLiteral("250") << number(250);
    QTest::newRow("zero") << QStringLiteral("0") << number(0);
    QTest::newRow("decimal") << QStringLiteral("2.5") << number(2.5);
    QTest::newRow("zero point zero") << QStringLiteral("0.0") << number(0);
    QTest::newRow("trailing zeros") << QStringLiteral("0.00200") << number(0.002);
    QTest::newRow("leading point") << QStringLiteral(".5") << number(0.5);
    QTest::newRow("hyphen minus") << QStringLiteral("-1.5") << number(-1.5);
    QTest::newRow("minus sign") << QStringLiteral("\u22120.25") << number(-0.25);
    // A long dash in front of digits counts as a minus, so this gives -200 instead of being
    // rejected.
    QTest::newRow("dash read for a minus") << QStringLiteral("\u2014200") << number(-200);
    QTest::newRow("leading plus") << QStringLiteral("+3") << number(3);
    QTest::newRow("thousands, commas") << QStringLiteral("1,000,000") << number(1000000);
    QTest::newRow("thousands, space") << QStringLiteral("10 000") << number(10000);
    QTest::newRow("thousands, thin space") << QStringLiteral("\u22125\u2009000") << number(-5000);
    QTest::newRow("exponent") << QStringLiteral("1e-3") << number(0.001);
    QTest::newRow("exponent with a leading zero") << QStringLiteral("1e-03") << number(0.001);
    QTest::newRow("exponent with sign and zeros") << QStringLiteral("2.5E+03") << number(2500);
    QTest::newRow("exponent with minus sign") << QStringLiteral("1e\u22125") << number(1e-5);
    QTest::newRow("times ten to the superscript")
            << QStringLiteral("1\u00D710\u207B\u00B3") << number(0.001);
    QTest::newRow("x ten to the caret") << QStringLiteral("2.0x10^4") << number(20000);
    QTest::newRow("spaces around times") << QStringLiteral("3 \u00D7 10^-2") << number(0.03);
    QTest::newRow("power of ten, superscript") << QStringLiteral("10\u207B\u00B2") << number(0.01);
    // Superscript digits don't form one contiguous Unicode range: 1, 2 and 3 sit at U+00B9, U+00B2
    // and U+00B3, the others in the U+2070 block. The rows around this one use both.
    QTest::newRow("power of ten, superscript zero") << QStringLiteral("10\u2070") << number(1);
    QTest::newRow("power of ten, two digits") << QStringLiteral("10\u00B9\u2070") << number(1e10);
    QTest::newRow("power of ten, caret") << QStringLiteral("10^3") << number(1000);
    QTest::newRow("power of ten, braces") << QStringLiteral("10^{-3}") << number(0.001);
    QTest::newRow("negative power of ten") << QStringLiteral("\u221210\u00B2") << number(-100);
    QTest::newRow("ten itself") << QStringLiteral("10") << number(10);
    QTest::newRow("surrounding spaces") << QStringLiteral(" 7 ") << number(7);
    // The percent sign is dropped without scaling: 40% gives 40, not 0.4.
    QTest::newRow("percent") << QStringLiteral("40%") << number(40);
    QTest::newRow("negative percent") << QStringLiteral("\u22122.5%") << number(-2.5);

    QTest::newRow("empty") << QString() << None;
    QTest::newRow("sign alone") << QStringLiteral("-") << None;
    QTest::newRow("point alone") << QStringLiteral(".") << None;
    QTest::newRow("two signs") << QStringLiteral("--1") << None;
    QTest::newRow("two points") << QStringLiteral("1.2.3") << None;
    QTest::newRow("word") << QStringLiteral("value") << None;
    QTest::newRow("letter among digits") << QStringLiteral("1a5") << None;
    QTest::newRow("exponent without digits") << QStringLiteral("1e") << None;
    QTest::newRow("caret without digits") << QStringLiteral("10^") << None;
    QTest::newRow("unclosed brace") << QStringLiteral("10^{3") << None;
    // A comma is accepted here only as a thousands separator with three digits after it, so 1,00
    // is neither 100 nor 1.
    QTest::newRow("separator in a group of two") << QStringLiteral("1,00") << None;
    QTest::newRow("separators mixed") << QStringLiteral("1,000 000") << None;
    QTest::newRow("trailing separator") << QStringLiteral("1,000,") << None;
    QTest::newRow("percent sign alone") << QStringLiteral("%") << None;
    QTest::newRow("two percent signs") << QStringLiteral("40%%") << None;
    QTest::newRow("percent sign inside") << QStringLiteral("4%0") << None;
    QTest::newRow("group of four") << QStringLiteral("1,0000") << None;
    QTest::newRow("times without ten") << QStringLiteral("2\u00D75") << None;
    QTest::newRow("factor without a number") << QStringLiteral("\u00D710\u207B\u00B3") << None;
    // A space may separate thousands, as in "10 000", but it doesn't join other digits: this must
    // not become 12.
    QTest::newRow("two numbers") << QStringLiteral("1 2") << None;
    // Were this read as 2, a label such as 0.2 whose point went missing would be wrong by a factor
    // of ten.
    QTest::newRow("leading zero, its point lost") << QStringLiteral("02") << None;
    QTest::newRow("two leading zeros") << QStringLiteral("00.5") << None;
    // The largest double is about 1.8e308; the result must be empty, not infinity.
    QTest::newRow("too large for a double") << QStringLiteral("1e400") << None;
    // The exponent itself doesn't fit in a 32-bit int, so it needs rejecting as well as the value
    // it would produce.
    QTest::newRow("exponent beyond reason") << QStringLiteral("1e99999999999") << None;
}

void tst_TickValue::value()
{
    QFETCH(QString, text);
    QFETCH(std::optional<double>, expected);

    const std::optional<double> value = tickValue(text);
    // Compared first because a failing QCOMPARE returns from the function, so the dereference
    // below isn't reached with an empty value. Comparing the doubles separately also gets
    // QCOMPARE's fuzzy match, which tolerates rounding in results such as 3 × 10^-2.
    QCOMPARE(value.has_value(), expected.has_value());
    if (expected) {
        QCOMPARE(*value, *expected);
    }
}

void tst_TickValue::decimalMarks_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("mark");

    // Stores the mark as an int to match its column; decimalMarks() casts the result the same way.
    const auto row = [](const char *name, const QStringList &texts, DecimalMark mark) {
        QTest::newRow(name) << texts << int(mark);
    };
    row("no marks", { "0", "10", "20" }, DecimalMark::Point);
    // The single digit in 2.5 can't be a thousands group, which settles 1.000 as one, not one
    // thousand.
    row("one digit after a point", { "1.000", "2.5", "5.000" }, DecimalMark::Point);
    row("groups of three", { "0", "500,000", "1,000,000" }, DecimalMark::Point);
    row("both marks", { "1,000.5", "2,000.5" }, DecimalMark::Point);
    row("one digit after a comma", { "0,5", "1,0", "1,5" }, DecimalMark::Comma);
    // Both readings are plausible, 1, 2, 3 or 1000, 2000, 3000, so no mark may be chosen.
    row("German thousands", { "1.000", "2.000", "3.000" }, DecimalMark::Unknown);
    row("English thousands", { "1,000", "1,500", "2,000" }, DecimalMark::Unknown);
    // One label needs a decimal point and the other a decimal comma, so no single mark fits both.
    row("labels against each other", { "2.5", "2,5" }, DecimalMark::Unknown);
    // "0" beside "10.000": all labels of a bar print one precision.
    row("a point read for a comma", { "0", "10.000", "20.000" }, DecimalMark::Comma);
    row("thousands beside a plain number", { "0", "10,000", "20,000" }, DecimalMark::Point);
    // Read with a decimal comma, 500 and 1,0 would not run one way along the bar.
    row("values that run one way", { "500", "1,000", "1,500" }, DecimalMark::Point);
}

void tst_TickValue::decimalMarks()
{
    QFETCH(QStringList, texts);
    QFETCH(int, mark);

    // The labels are passed in row order, which matters because the direction of the values can
    // decide the mark.
    QCOMPARE(int(decimalMark(std::vector<QString>(texts.begin(), texts.end()))), mark);
}

void tst_TickValue::units_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("foreign");

    QTest::newRow("seconds") << "30s" << "" << "30" << "s" << true;
    QTest::newRow("kelvin") << "300 K" << "" << "300" << "K" << true;
    QTest::newRow("dollars") << "$20" << "$" << "20" << "" << true;
    QTest::newRow("degrees") << u"−5 °C"_qs << "" << u"−5"_qs << u"°C"_qs << true;
    // The percent sign stays with the number instead of becoming a suffix, in a form tickValue()
    // accepts.
    QTest::newRow("percent") << "40%" << "" << "40%" << "" << false;
    // Splitting and the foreign-character check are independent: the l is cut off as a prefix, yet
    // it isn't foreign, since it may be a misread 1.
    QTest::newRow("a one read as l") << "l0" << "l" << "0" << "" << false;
    QTest::newRow("exponent") << "1e-3" << "" << "1e-3" << "" << false;
}

void tst_TickValue::units()
{
    QFETCH(QString, text);
    QFETCH(QString, prefix);
    QFETCH(QString, number);
    QFETCH(QString, suffix);
    QFETCH(bool, foreign);

    const UnitText split = splitUnit(text);
    QCOMPARE(split.prefix, prefix);
    QCOMPARE(split.number, number);
    QCOMPARE(split.suffix, suffix);
    QCOMPARE(holdsForeignCharacter(text), foreign);
}

void tst_TickValue::factor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("expected");

    QTest::newRow("short exponent") << QStringLiteral("1e-5") << number(1e-5);
    QTest::newRow("short exponent, minus sign") << QStringLiteral("1e\u22123") << number(0.001);
    QTest::newRow("short exponent, positive") << QStringLiteral("1e6") << number(1e6);
    // tickValue() rejects this same text for lack of a number in front; as a factor it is complete
    // and gives 0.001.
    QTest::newRow("times ten") << QStringLiteral("\u00D710\u207B\u00B3") << number(0.001);
    QTest::newRow("times ten, caret") << QStringLiteral("x10^4") << number(10000);
    QTest::newRow("a label is no factor") << QStringLiteral("0.5") << None;
    // A leading plus marks an offset, so the text is refused although 1e3 without it would have
    // the form of a factor.
    QTest::newRow("an offset is no factor") << QStringLiteral("+1e3") << None;
    QTest::newRow("a mantissa other than one") << QStringLiteral("2e3") << None;
    QTest::newRow("word") << QStringLiteral("value") << None;
}

void tst_TickValue::factor()
{
    QFETCH(QString, text);
    QFETCH(std::optional<double>, expected);

    const std::optional<double> value = tickFactor(text);
    QCOMPARE(value.has_value(), expected.has_value());
    if (expected) {
        QCOMPARE(*value, *expected);
    }
}

void tst_TickValue::superscripts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("digits") << QStringLiteral("12") << QStringLiteral("\u00B9\u00B2");
    QTest::newRow("hyphen") << QStringLiteral("-3") << QStringLiteral("\u207B\u00B3");
    QTest::newRow("minus sign") << QStringLiteral("\u22122") << QStringLiteral("\u207B\u00B2");
    QTest::newRow("plus") << QStringLiteral("+4") << QStringLiteral("\u207A\u2074");
    // One character without a superscript form empties the whole result; the 2 isn't converted on
    // its own.
    QTest::newRow("a letter has none") << QStringLiteral("2a") << QString();
}

void tst_TickValue::superscripts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(superscriptText(text), expected);
}

// Runs the tests without creating an application object, so code exercised here can't rely on one
// or on its event loop.
QTEST_APPLESS_MAIN(tst_TickValue)

#include "tst_tickvalue.moc"
