// Colour bars whose labels mislead, drawn by matplotlib and read by velmora-sample --find-bar:
// labels with a unit, a currency or thousands separators; labels too few, too small or on too
// little of the bar to carry a range; a misprinted label. Each bar gives its true range or
// none, never a wrong one with exit status 0, and ordinary bars are still read.

#include "testprocess.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

const QString Program = QStringLiteral(VELMORA_SAMPLE);
const QString Python = QStringLiteral("/usr/bin/python3");
const QString TestsDir = QStringLiteral(VELMORA_TESTS_DIR);

// The fitted ends lie within this share of the span of the truth: the fit runs through tick
// marks a pixel apart at most, the bar's ends are read a pixel or so in.
constexpr double RangeTolerance = 0.03;

// What a hostile bar may give: the range it truly has, or none.
enum class Expect {
    RightRange,
    RightRangeOrNone,
    NoRange,
};

QStringList drawing(const char *script, const QStringList &arguments)
{
    return QStringList{ TestsDir + u'/' + QString::fromLatin1(script) } + arguments;
}

// A bar of labels drawn by labelfigure.py from LOW to HIGH in the given format, with its
// further options.
QStringList labelled(double low, double high, const char *format,
                     const QStringList &options = {})
{
    return drawing("labelfigure.py", QStringList{ QString::number(low), QString::number(high),
                                                  QString::fromUtf8(format) }
                                             + options);
}

} // namespace

class tst_LabelTrust : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readsTheTruthOrNothing_data();
    void readsTheTruthOrNothing();

private:
    QString drawn(const QStringList &drawing, int scale);

    QTemporaryDir m_dir;
};

void tst_LabelTrust::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (!pythonImports(QStringLiteral("matplotlib"))) {
        QSKIP("python3-matplotlib is needed (tools/setup.sh test installs it)");
    }
}

// The figure drawn by the script and its arguments, scaled to the given percentage of its
// size the way a figure pasted into a page is.
QString tst_LabelTrust::drawn(const QStringList &drawing, int scale)
{
    const QString picture = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".png");
    const QStringList arguments = QStringList{ drawing.front(), picture } + drawing.mid(1);
    const Result result = runProgram(Python, arguments);
    if (result.exitCode != 0) {
        qWarning("%s", result.err.constData());
        return {};
    }
    if (scale != 100) {
        const QImage image(picture);
        const QImage scaled = image.scaled(image.size() * scale / 100, Qt::IgnoreAspectRatio,
                                           Qt::SmoothTransformation);
        if (!scaled.save(picture)) {
            return {};
        }
    }
    return picture;
}

void tst_LabelTrust::readsTheTruthOrNothing_data()
{
    // The script that draws the figure and its arguments, the picture's path left out.
    QTest::addColumn<QStringList>("drawing");
    // The figure scaled to this percentage of its drawn size.
    QTest::addColumn<int>("scale");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("expect");
    // The unit the bar must name when it gives a range; empty for none.
    QTest::addColumn<QString>("unit");
    // The label the range must have been fitted without; empty for none.
    QTest::addColumn<QString>("leftOut");

    const auto row = [](const char *name, const QStringList &drawing, double low, double high,
                        Expect expect, const QString &unit = {}, int scale = 100,
                        const QString &leftOut = {}) {
        QTest::newRow(name) << drawing << scale << low << high << int(expect) << unit << leftOut;
    };
    // A unit glued on: the recogniser once read the s as a 5, the g as a 9, the ~ as a minus.
    row("seconds", labelled(0, 30, "{:.0f}s"), 0, 30, Expect::RightRange, QStringLiteral("s"));
    row("grams", labelled(0, 50, "{:.0f}g"), 0, 50, Expect::RightRange, QStringLiteral("g"));
    row("approximately", labelled(0, 30, "~{:.0f}"), 0, 30, Expect::RightRangeOrNone,
        QStringLiteral("~"));
    row("kelvin", labelled(0, 300, "{:.0f} K"), 0, 300, Expect::RightRangeOrNone,
        QStringLiteral("K"));
    row("dollars", labelled(0, 50, "${:.0f}"), 0, 50, Expect::RightRangeOrNone,
        QStringLiteral("$"));
    row("degrees", labelled(0, 30, "{:.0f} °C"), 0, 30, Expect::RightRangeOrNone,
        QStringLiteral("°C"));
    row("percent", labelled(0, 100, "{:.0f}%"), 0, 100, Expect::RightRange);

    // Thousands: at 72 dpi the comma reads as a point.
    row("thousands at 72 dpi", labelled(0, 50000, "{:,.0f}", { QStringLiteral("72") }), 0, 50000,
        Expect::RightRangeOrNone);
    row("thousands at 100 dpi", labelled(0, 50000, "{:,.0f}"), 0, 50000,
        Expect::RightRangeOrNone);
    // Both readings fit every label and nothing tells them apart.
    row("German thousands", labelled(1000, 5000, "de:{:,.0f}"), 1000, 5000, Expect::NoRange);
    row("English thousands", labelled(1000, 2000, "{:,.0f}"), 1000, 2000, Expect::NoRange);
    row("German decimals", labelled(0, 2, "de:{:.1f}"), 0, 2, Expect::RightRangeOrNone);

    // The README's heat map pasted small: its labels shrink to a few pixels, and at 44 % were
    // once read to a range of -2 to 13.
    const QStringList heatMap = drawing("heatmap.py", {});
    row("heat map at 30 %", heatMap, 0, 100, Expect::RightRangeOrNone, {}, 30);
    row("heat map at 44 %", heatMap, 0, 100, Expect::RightRangeOrNone, {}, 44);
    row("heat map at 60 %", heatMap, 0, 100, Expect::RightRangeOrNone, {}, 60);
    // A map bent at 0, its labels on the upper half only: their line carried to the lower end
    // gives -100 where the bar ends at -5. With labels on both halves no line fits them.
    row("bent, labels above the bend",
        labelled(-5, 100, "{:.0f}", { QStringLiteral("--centre=0") }), -5, 100, Expect::NoRange);
    row("bent, labels on both halves",
        labelled(-5, 100, "{:.0f}",
                 { QStringLiteral("--centre=0"), QStringLiteral("--ticks=-5,0,50,100") }),
        -5, 100, Expect::NoRange);
    // Labels on a fifth of a straight bar: the line is right, but carried that far it would be
    // just as sure on a bent one.
    row("labels on a fifth of the bar",
        labelled(0, 100, "{:.0f}", { QStringLiteral("--ticks=40,50,60") }), 0, 100,
        Expect::RightRangeOrNone);
    // One label of six disagrees with the rest: it is left out, and said to be.
    row("one label misprinted",
        labelled(0, 50, "{:.0f}", { QStringLiteral("--misprint=30=80") }), 0, 50,
        Expect::RightRange, {}, 100, QStringLiteral("80"));

    // Ordinary labels, still read.
    row("integers", labelled(0, 30, "{:.0f}"), 0, 30, Expect::RightRange);
    row("decimals", labelled(-1, 1, "{:.2f}"), -1, 1, Expect::RightRange);
    row("negatives", labelled(-40, -10, "{:.0f}"), -40, -10, Expect::RightRange);
    row("small exponents", labelled(0, 0.005, "{:.0e}"), 0, 0.005, Expect::RightRangeOrNone);
    row("heat map as drawn", heatMap, 0, 100, Expect::RightRange);
}

void tst_LabelTrust::readsTheTruthOrNothing()
{
    QFETCH(QStringList, drawing);
    QFETCH(int, scale);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, expect);
    QFETCH(QString, unit);
    QFETCH(QString, leftOut);

    const QString picture = drawn(drawing, scale);
    QVERIFY(!picture.isEmpty());
    const Result found = runProgram(Program, { QStringLiteral("--picture"), picture,
                                               QStringLiteral("--find-bar"),
                                               QStringLiteral("--format"), QStringLiteral("json") });
    QCOMPARE(found.exitCode, 0);
    const QJsonArray bars =
            QJsonDocument::fromJson(found.out).object().value(QStringLiteral("bars")).toArray();
    if (bars.isEmpty()) {
        // No bar found is a refusal too, but not of a figure that must be read.
        QVERIFY2(Expect(expect) != Expect::RightRange, found.out.constData());
        return;
    }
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

    // Every value the range was fitted to is a number the truth holds; doubtful ones are null.
    // Labels left out of the fit say so, and only those.
    QStringList leftOutTexts;
    for (const QJsonValue &value : bar.value(QStringLiteral("ticks")).toArray()) {
        const QJsonObject tick = value.toObject();
        if (!tick.value(QStringLiteral("used")).toBool(true)) {
            leftOutTexts << tick.value(QStringLiteral("text")).toString();
            continue;
        }
        const QJsonValue tickValue = tick.value(QStringLiteral("value"));
        if (!tickValue.isNull()) {
            QVERIFY2(tickValue.toDouble() >= low - RangeTolerance * span
                             && tickValue.toDouble() <= high + RangeTolerance * span,
                     found.out.constData());
        }
    }
    QCOMPARE(leftOutTexts, leftOut.isEmpty() ? QStringList() : QStringList{ leftOut });
    if (!leftOut.isEmpty()) {
        const Result text = runProgram(Program, { QStringLiteral("--picture"), picture,
                                                  QStringLiteral("--find-bar") });
        QCOMPARE(text.exitCode, 0);
        QVERIFY2(QString::fromUtf8(text.out)
                         .contains(QRegularExpression(QRegularExpression::escape(leftOut)
                                                      + QStringLiteral(" at \\(\\d+, \\d+\\) "
                                                                       "\\(left out of the fit\\)"))),
                 text.out.constData());
    }
}

QTEST_GUILESS_MAIN(tst_LabelTrust)
#include "tst_labeltrust.moc"
