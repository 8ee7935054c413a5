/*
 * Checks how a colour held in an int is written as decimal and hex text, and how text is turned
 * back into an int. Each slot ending in _data fills a table, and QTest runs the slot of the same
 * name once per row, which fetches its columns by name. The two conversion error slots have no
 * table: they look at the message of the Failure that textToInt throws. The slots share no state,
 * so they can run in any order.
 */
#include "colortext.h"
#include "failure.h"

#include <QTest>

class tst_ColorText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textForms_data();
    void textForms();
    void toInt32_data();
    void toInt32();
    void conversionErrorNamesTheText();
    void conversionErrorKeepsTheWholeText();
};

void tst_ColorText::textForms_data()
{
    QTest::addColumn<int>("color");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("hex");

    // 78846 is 1 * 65536 + 51 * 256 + 254, so the hex pairs are 01 for blue, 33 for green and FE
    // for red.
    QTest::newRow("orange band reads blue, green, red") << 78846 << "78846" << "#0133FE";
    QTest::newRow("red sits in the low byte") << 0x0000FF << "255" << "#0000FF";
    QTest::newRow("blue sits in the high byte") << 0xFF0000 << "16711680" << "#FF0000";
    QTest::newRow("black keeps six digits") << 0 << "0" << "#000000";
    QTest::newRow("white") << 16777215 << "16777215" << "#FFFFFF";
    // All 32 bits are set, so eight digits appear. Six is the least width and not a cut, which
    // keeps -1 apart from white.
    QTest::newRow("no pixel") << -1 << "-1" << "#FFFFFFFF";
    QTest::newRow("seven digits are all shown") << 0x1000000 << "16777216" << "#1000000";
    QTest::newRow("most negative") << int(0x80000000) << "-2147483648" << "#80000000";
}

void tst_ColorText::textForms()
{
    QFETCH(int, color);
    QFETCH(QString, decimal);
    QFETCH(QString, hex);

    QCOMPARE(decimalText(color), decimal);
    QCOMPARE(hexText(color), hex);
}

void tst_ColorText::toInt32_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("plain") << "18" << true << 18;
    QTest::newRow("leading blank") << " 18" << true << 18;
    QTest::newRow("several leading blanks") << "   7" << true << 7;
    // The 0 in a row that is not valid is only a filler, as toInt32 compares values for valid rows
    // alone.
    QTest::newRow("trailing blank") << "18 " << false << 0;
    QTest::newRow("leading tab") << "\t18" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("dollar hex") << "$12" << true << 18;
    QTest::newRow("0x hex") << "0x12" << true << 18;
    QTest::newRow("0X hex, mixed case digits") << "0XaB" << true << 171;
    QTest::newRow("x hex") << "x12" << true << 18;
    QTest::newRow("X hex") << "X1f" << true << 31;
    QTest::newRow("plus sign") << "+18" << true << 18;
    QTest::newRow("negative") << "-3" << true << -3;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("leading zeros") << "0018" << true << 18;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    QTest::newRow("one past largest") << "2147483648" << false << 0;
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("one below smallest") << "-2147483649" << false << 0;
    QTest::newRow("many digits") << "99999999999999999999" << false << 0;
    // Hex digits give the 32-bit pattern, so they may go up to FFFFFFFF, while a decimal text must
    // stay within the signed range.
    QTest::newRow("hex all bits set is -1") << "$FFFFFFFF" << true << -1;
    QTest::newRow("hex high bit") << "$80000000" << true << int(-2147483647 - 1);
    QTest::newRow("hex over 32 bits") << "$100000000" << false << 0;
    // Nine digits, yet the value is only 0x12: the limit is on the value and not on the length of
    // the text.
    QTest::newRow("hex with leading zeros") << "$000000012" << true << 18;
    QTest::newRow("0x without digits") << "0x" << false << 0;
    QTest::newRow("dollar without digits") << "$" << false << 0;
    QTest::newRow("sign before dollar") << "-$12" << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("two signs") << "+-1" << false << 0;
    QTest::newRow("blanks only") << "  " << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blank after sign") << "- 3" << false << 0;
    QTest::newRow("hex digit in decimal") << "1a" << false << 0;
    QTest::newRow("bad hex digit") << "$1G" << false << 0;
    // Unicode counts these as digits too, so a test by QChar::isDigit would let them through. Only
    // 0 to 9 may pass.
    QTest::newRow("full-width digits") << QStringLiteral("\uFF11\uFF18") << false << 0;
    QTest::newRow("arabic-indic digits") << QStringLiteral("\u0661\u0668") << false << 0;
    QTest::newRow("decimal point") << "18.0" << false << 0;
}

void tst_ColorText::toInt32()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);

    // The leading :: is needed, as the slot of the same name hides the free function here.
    const auto result = ::toInt32(text);
    QCOMPARE(result.has_value(), valid);
    if (valid) {
        QCOMPARE(*result, value);
        QCOMPARE(textToInt(text), value);
    }
}

void tst_ColorText::conversionErrorNamesTheText()
{
    try {
        textToInt(QStringLiteral("abc"));
        // Reached only if textToInt returned without throwing.
        QFAIL("a text that is no number must not convert");
    } catch (const Failure &failure) {
        QCOMPARE(failure.message(), QStringLiteral("'abc' ist kein gültiger Integerwert"));
    }
}

void tst_ColorText::conversionErrorKeepsTheWholeText()
{
    // Found by fuzzing: the message lost everything after a NUL character and turned a lone
    // surrogate into a replacement character.
    const QString text = QStringLiteral("1") + QChar(u'\0') + QStringLiteral("8") + QChar(0xD800);
    try {
        textToInt(text);
        QFAIL("a text with a NUL character must not convert");
    } catch (const Failure &failure) {
        QCOMPARE(failure.message(),
                 QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
    }
}

QTEST_GUILESS_MAIN(tst_ColorText)
#include "tst_colortext.moc"
