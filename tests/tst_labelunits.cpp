// Colour bars whose labels carry a unit, a currency or thousands separators, drawn by
// matplotlib and read by velmora-sample --find-bar: each bar gives its true range or none,
// never a wrong one, and ordinary labels are still read.

#include "testprocess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

const QString Program = QStringLiteral(VELMORA_SAMPLE);
const QString Python = QStringLiteral("/usr/bin/python3");
const QString DrawingScript = QStringLiteral(VELMORA_TESTS_DIR "/labelfigure.py");

// The fitted ends lie within this share of the span of the truth: the fit runs through tick
// marks a pixel apart at most, the bar's ends are read a pixel or so in.
constexpr double RangeTolerance = 0.03;

// What a hostile bar may give: the range it truly has, or none.
enum class Expect {
    RightRange,
    RightRangeOrNone,
    NoRange,
};

} // namespace

class tst_LabelUnits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readsTheTruthOrNothing_data();
    void readsTheTruthOrNothing();

private:
    QTemporaryDir m_dir;
};

void tst_LabelUnits::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (runProgram(Python, { QStringLiteral("-c"), QStringLiteral("import matplotlib") }).exitCode
        != 0) {
        QSKIP("python3-matplotlib is needed (tools/setup.sh test installs it)");
    }
}

void tst_LabelUnits::readsTheTruthOrNothing_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("expect");
    // The unit the bar must name when it gives a range; empty for none.
    QTest::addColumn<QString>("unit");

    const auto row = [](const char *name, double low, double high, const char *format, int dpi,
                        Expect expect, const QString &unit) {
        QTest::newRow(name) << low << high << QString::fromUtf8(format) << dpi << int(expect)
                            << unit;
    };
    // A unit glued on: the recogniser once read the s as a 5, the g as a 9, the ~ as a minus.
    row("seconds", 0, 30, "{:.0f}s", 100, Expect::RightRange, QStringLiteral("s"));
    row("grams", 0, 50, "{:.0f}g", 100, Expect::RightRange, QStringLiteral("g"));
    row("approximately", 0, 30, "~{:.0f}", 100, Expect::RightRangeOrNone, QStringLiteral("~"));
    row("kelvin", 0, 300, "{:.0f} K", 100, Expect::RightRangeOrNone, QStringLiteral("K"));
    row("dollars", 0, 50, "${:.0f}", 100, Expect::RightRangeOrNone, QStringLiteral("$"));
    row("degrees", 0, 30, "{:.0f} °C", 100, Expect::RightRangeOrNone, QStringLiteral("°C"));
    row("percent", 0, 100, "{:.0f}%", 100, Expect::RightRange, QString());
    // Thousands: at 72 dpi the comma reads as a point.
    row("thousands at 72 dpi", 0, 50000, "{:,.0f}", 72, Expect::RightRangeOrNone, QString());
    row("thousands at 100 dpi", 0, 50000, "{:,.0f}", 100, Expect::RightRangeOrNone, QString());
    // Both readings fit every label and nothing tells them apart.
    row("German thousands", 1000, 5000, "de:{:,.0f}", 100, Expect::NoRange, QString());
    row("English thousands", 1000, 2000, "{:,.0f}", 100, Expect::NoRange, QString());
    // Ordinary labels, still read.
    row("integers", 0, 30, "{:.0f}", 100, Expect::RightRange, QString());
    row("decimals", -1, 1, "{:.2f}", 100, Expect::RightRange, QString());
    row("negatives", -40, -10, "{:.0f}", 100, Expect::RightRange, QString());
    row("German decimals", 0, 2, "de:{:.1f}", 100, Expect::RightRangeOrNone, QString());
    row("small exponents", 0, 0.005, "{:.0e}", 100, Expect::RightRangeOrNone, QString());
}

void tst_LabelUnits::readsTheTruthOrNothing()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QString, format);
    QFETCH(int, dpi);
    QFETCH(int, expect);
    QFETCH(QString, unit);

    const QString picture = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".png");
    const Result drawn =
            runProgram(Python, { DrawingScript, picture, QString::number(low),
                                 QString::number(high), format, QString::number(dpi) });
    QVERIFY2(drawn.exitCode == 0, drawn.err.constData());

    const Result found = runProgram(Program, { QStringLiteral("--picture"), picture,
                                               QStringLiteral("--find-bar"),
                                               QStringLiteral("--format"), QStringLiteral("json") });
    QCOMPARE(found.exitCode, 0);
    const QJsonArray bars =
            QJsonDocument::fromJson(found.out).object().value(QStringLiteral("bars")).toArray();
    QVERIFY2(!bars.isEmpty(), found.out.constData());
    const QJsonObject bar = bars.first().toObject();
    const QJsonValue range = bar.value(QStringLiteral("range"));
    if (range.isNull()) {
        QVERIFY2(Expect(expect) != Expect::RightRange, found.out.constData());
        return;
    }
    QVERIFY2(Expect(expect) != Expect::NoRange, found.out.constData());
    const double span = high - low;
    const double readLow = range.toArray().at(0).toDouble();
    const double readHigh = range.toArray().at(1).toDouble();
    QVERIFY2(std::abs(readLow - low) <= RangeTolerance * span
                     && std::abs(readHigh - high) <= RangeTolerance * span,
             found.out.constData());
    QCOMPARE(bar.value(QStringLiteral("unit")).toString(), unit);
    // Every value given is a number the truth holds; doubtful ones are null.
    for (const QJsonValue &tick : bar.value(QStringLiteral("ticks")).toArray()) {
        const QJsonValue value = tick.toObject().value(QStringLiteral("value"));
        if (!value.isNull()) {
            QVERIFY2(value.toDouble() >= low - RangeTolerance * span
                             && value.toDouble() <= high + RangeTolerance * span,
                     found.out.constData());
        }
    }
}

QTEST_GUILESS_MAIN(tst_LabelUnits)
#include "tst_labelunits.moc"
