// Ranges whose values overflow the doubles: velmora-sample refuses them rather than print "inf"
// or "nan", where they are given and where a colour bar found gives them, and its printers stop
// any that got past those checks.

#include "barlistprinter.h"
#include "commandline.h"
#include "foundbar.h"
#include "foundbarrun.h"
#include "pixelsource.h"
#include "pixelvalues.h"
#include "rangeoverflow.h"
#include "sampleformat.h"
#include "valueprinter.h"

#include "testprocess.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <limits>

namespace {

// VELMORA_SAMPLE has to be a macro that expands to a plain string literal, because QStringLiteral
// works on literals only. It names the program that runProgram starts in the tests that go through
// a real process.
const QString Program = QStringLiteral(VELMORA_SAMPLE);

// The largest finite double, about 1.798e308. Its negative is the lowest one, so a range is too
// wide once the distance between its ends passes this number.
constexpr double Largest = std::numeric_limits<double>::max();

// Follows the message on standard error when arguments are refused. refusedWhereGiven compares the
// whole error output, so this must match to the last character, newline included.
const QByteArray UsageLine = "Usage: velmora-sample [options] X Y N\n";

// Looks for the letters anywhere, in either case, not for whole words: "information" would fail as
// well. Text checked with it, file names included, must therefore hold neither sequence.
bool holdsNoNumberWord(const QByteArray &text)
{
    const QByteArray lower = text.toLower();
    return !lower.contains("inf") && !lower.contains("nan");
}

// A row of three pixels, one for each value a three-point bar gives.
class ThreePixels : public PixelSource
{
public:
    int width() const override { return 3; }
    int height() const override { return 1; }
    ColorValue pixel(std::int64_t x, std::int64_t y) const override
    {
        // The colour is the column number itself, so columns 0, 1 and 2 pick the three texts of
        // OverflowedValues in order. Everything outside the row is NoPixel.
        return y == 0 && x >= 0 && x < 3 ? ColorValue(x) : NoPixel;
    }
};

// Values as a value map that went wrong would give them: colour 1 overflowed.
class OverflowedValues : public PixelValues
{
public:
    PixelValue valueOf(ColorValue color) override
    {
        // Static because PixelValue is given a view, which does not own its bytes: with a local
        // array the view would dangle after the return. The index is not checked, so only colours
        // 0 to 2 may be asked for.
        static const QByteArray texts[] = { "-1e+308", "inf", "1e+308" };
        return PixelValue{ QByteArrayView(texts[color]) };
    }
};

// A vertical continuous bar from (5, 90) to (5, 10) with a range fitted to its labels.
FoundBar barWithRange(double low, double high, bool logarithmic)
{
    FoundBar bar;
    // Columns 1 to 9 and rows 10 to 90, so the two ends below lie on its middle column, in its
    // last and first rows.
    bar.strip.rect = QRect(1, 10, 9, 81);
    bar.from = QPoint(5, 90);
    bar.to = QPoint(5, 10);
    bar.range = BarRange(low, high, logarithmic);
    // The area and the two ends come back as numbers in the commands that
    // barListKeepsTheWordsToFillIn expects, so changing them here changes that text too.
    bar.area = QRect(20, 10, 50, 40);
    return bar;
}

// The command line of --bar auto with the range, if any, and --log or --linear as given.
Invocation autoValues(const QStringList &options)
{
    CommandLine commandLine;
    // The program's name comes first, as in the arguments of a real process. The options follow
    // "auto", so a row can add any number of them.
    return commandLine.parse(QStringList{ "velmora-sample", "--bar", "auto" } + options);
}

// Turns a thrown Failure into its message so that a test can compare it. An empty string means
// that the body ran to its end, which is how the data rows say "accepted". Other exceptions pass
// through.
QString failureOf(const std::function<void()> &body)
{
    try {
        body();
    } catch (const Failure &failure) {
        return failure.message();
    }
    return QString();
}

} // namespace

// Checks one rule at several depths: rangeOverflow alone, the program run as a process, then
// foundBarRange, SampleFormatter, printValues and the bar list called directly. The direct calls
// reach the later checks with ranges that the command line would already have refused.
class tst_CliRange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void overflow_data();
    void overflow();
    void refusedWhereGiven_data();
    void refusedWhereGiven();
    void widestRangesStillPrint_data();
    void widestRangesStillPrint();
    void refusedWhereABarFoundGivesIt_data();
    void refusedWhereABarFoundGivesIt();
    void colourTablesRefuseIt_data();
    void colourTablesRefuseIt();
    void valuesStopAtOneThatIsNoNumber();
    void barListKeepsTheWordsToFillIn();

private:
    // Holds bar.png, which initTestCase writes once and widestRangesStillPrint reads. The
    // directory is removed along with this object.
    QTemporaryDir m_dir;
};

void tst_CliRange::initTestCase()
{
    // A failure in initTestCase keeps the other tests from running, so none of them meets a
    // missing directory or picture.
    QVERIFY(m_dir.isValid());
    // Red, green and blue in a row: a bar of three points, read through itself.
    QImage bar(3, 1, QImage::Format_RGB32);
    bar.setPixel(0, 0, qRgb(255, 0, 0));
    bar.setPixel(1, 0, qRgb(0, 255, 0));
    bar.setPixel(2, 0, qRgb(0, 0, 255));
    // PNG keeps colours exactly, so each pixel read back still equals its own point of the bar.
    QVERIFY(bar.save(m_dir.filePath(QStringLiteral("bar.png"))));
}

void tst_CliRange::overflow_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<bool>("logarithmic");
    // The reason expected from rangeOverflow, empty where the range can be used.
    QTest::addColumn<QString>("why");

    const QString difference = QStringLiteral("the difference of its ends overflows");
    QTest::newRow("an ordinary range") << -5.0 << 30.0 << false << QString();
    QTest::newRow("from 0 to the largest number") << 0.0 << Largest << false << QString();
    QTest::newRow("from the lowest number to 0") << -Largest << 0.0 << false << QString();
    // The difference would be about 3.6e308, twice the largest double, though each end is finite.
    QTest::newRow("from the lowest to the largest number")
            << -Largest << Largest << false << difference;
    // The difference is -3.4e308 here: a falling range overflows just as a rising one does.
    QTest::newRow("falling across 0") << 1.7e308 << -1.7e308 << false << difference;
    // An infinite end has its own reason, which must win over the one about the difference.
    QTest::newRow("an end that is infinite")
            << 0.0 << std::numeric_limits<double>::infinity() << false
            << QStringLiteral("an end is no finite number");
    // 1e154 / 1e-154 is 1e308, still below 1.798e308. The next row's ratio, 1e600, is not.
    QTest::newRow("a ratio of 1e308") << 1e-154 << 1e154 << true << QString();
    QTest::newRow("a ratio beyond the largest number")
            << 1e-300 << 1e300 << true << QStringLiteral("the ratio of its ends overflows");
    // 1e-300 / 1e300 is 1e-600, far below the smallest normal double of about 2.2e-308.
    QTest::newRow("a ratio below the smallest normal number")
            << 1e300 << 1e-300 << true << QStringLiteral("the ratio of its ends underflows");
    // Only the scale differs from the overflowing row above. The difference, about 1e300, fits, so
    // the ratio must not be tested on a linear scale.
    QTest::newRow("the same ends, on a linear scale") << 1e-300 << 1e300 << false << QString();
}

void tst_CliRange::overflow()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(bool, logarithmic);
    QFETCH(QString, why);

    QCOMPARE(rangeOverflow(low, high, logarithmic), why);
}

void tst_CliRange::refusedWhereGiven_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");

    // The message writes the numbers in the program's own form, 1.7e+308, not as they were typed.
    const QByteArray tooWide = "velmora-sample: The range after '--range', -1.7e+308 to 1.7e+308, "
                               "cannot be used: the difference of its ends overflows.\n";
    const QStringList wide{ "--range", "-1.7e308", "1.7e308" };
    QTest::newRow("a colour table") << QStringList{ "--format", "cpt", "--to", "33", "200" } + wide
                                               + QStringList{ "33", "8", "5" }
                                    << tooWide;
    QTest::newRow("a colour map preset")
            << QStringList{ "--format", "paraview" } + wide + QStringList{ "33", "8", "5" }
            << tooWide;
    // The command line refuses the range whatever the format, while SampleFormatter on its own
    // accepts it for json, as colourTablesRefuseIt shows.
    QTest::newRow("json, which prints no values of it")
            << QStringList{ "--format", "json" } + wide + QStringList{ "33", "8", "5" } << tooWide;
    QTest::newRow("falling")
            << QStringList{ "--format", "cpt", "--range", "1.7e308", "-1.7e308", "33", "8", "5" }
            << QByteArray("velmora-sample: The range after '--range', 1.7e+308 to -1.7e+308, "
                          "cannot be used: the difference of its ends overflows.\n");
    QTest::newRow("the colours of the bar found")
            << QStringList{ "--format", "cpt" } + wide + QStringList{ "auto", "5" } << tooWide;
    QTest::newRow("values through a bar given by its ends")
            << QStringList{ "--bar", "33", "8", "33", "200", "--area", "0", "0", "2", "2" } + wide
            << tooWide;
    QTest::newRow("values through the bar found")
            << QStringList{ "--bar", "auto" } + wide << tooWide;
    // Both ends are above 0 and their difference fits, so '--log' alone makes this range unusable,
    // and the message names that option.
    QTest::newRow("a logarithmic bar whose ratio overflows")
            << QStringList{ "--bar", "33", "8", "33",    "200",     "--area", "0",
                            "0",     "2",  "2", "--log", "--range", "1e-300", "1e300" }
            << QByteArray("velmora-sample: The range after '--range', 1e-300 to 1e+300, cannot be "
                          "used with '--log': the ratio of its ends overflows.\n");
    QTest::newRow("a logarithmic bar whose ratio underflows")
            << QStringList{ "--bar", "33", "8", "33",    "200",     "--area", "0",
                            "0",     "2",  "2", "--log", "--range", "1e300",  "1e-300" }
            << QByteArray("velmora-sample: The range after '--range', 1e+300 to 1e-300, cannot be "
                          "used with '--log': the ratio of its ends underflows.\n");
    // '--log' settles the scale on the command line, so the refusal need not wait for a bar to be
    // found. Without it the scale comes from the bar, and foundBarRange has to refuse.
    QTest::newRow("the bar found, read logarithmically")
            << QStringList{ "--bar", "auto", "--log", "--range", "1e-300", "1e300" }
            << QByteArray("velmora-sample: The range after '--range', 1e-300 to 1e+300, cannot be "
                          "used with '--log': the ratio of its ends overflows.\n");
}

void tst_CliRange::refusedWhereGiven()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);

    // The built-in picture: refused before any picture is read.
    const Result result = runProgram(Program, arguments);
    // Compares all of standard error, so an extra warning would fail the test as surely as a wrong
    // message.
    QCOMPARE(result.err, message + UsageLine);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(result.exitCode, 2);
}

void tst_CliRange::widestRangesStillPrint_data()
{
    QTest::addColumn<QStringList>("range");
    QTest::addColumn<QByteArray>("values");

    // These 17 digits are exactly the largest double. The three points stand for 0, half of it and
    // all of it, so the last value must come out without rounding up to infinity.
    QTest::newRow("from 0 to the largest number")
            << QStringList{ "0", "1.7976931348623157e308" }
            << QByteArray("0,8.988465674311579e+307,1.7976931348623157e+308\n");
    // The difference is 1.6e308, just within a double, and the middle point must be exactly 0.
    QTest::newRow("across 0, half as wide")
            << QStringList{ "-8e307", "8e307" } << QByteArray("-8e+307,0,8e+307\n");
}

void tst_CliRange::widestRangesStillPrint()
{
    QFETCH(QStringList, range);
    QFETCH(QByteArray, values);

    // The area is the bar's own row, so pixel j takes the value of point j. '--range' stands last
    // because the two numbers of the data row are appended to it.
    const Result result = runProgram(
            Program, QStringList{ "--picture", m_dir.filePath(QStringLiteral("bar.png")), "--bar",
                                  "0", "0", "2", "0", "--area", "0", "0", "3", "1", "--range" }
                             + range);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.out, values);
    QCOMPARE(result.exitCode, 0);
}

void tst_CliRange::refusedWhereABarFoundGivesIt_data()
{
    QTest::addColumn<FoundBar>("bar");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");

    // The ends are those that barWithRange sets, written from its first end to its second.
    const QString where = QStringLiteral("the colour bar from (5, 90) to (5, 10)");
    QTest::newRow("labels whose difference overflows")
            << barWithRange(-1.7e308, 1.7e308, false) << QStringList()
            << QStringLiteral("The range -1.7e+308 to 1.7e+308 fitted to the labels of %1 cannot "
                              "be used: the difference of its ends overflows; give '--range LOW "
                              "HIGH'.")
                       .arg(where);
    QTest::newRow("logarithmic labels whose ratio overflows")
            << barWithRange(1e-300, 1e300, true) << QStringList()
            << QStringLiteral("The range 1e-300 to 1e+300 fitted to the labels of %1 cannot be "
                              "used: the ratio of its ends overflows; give '--range LOW HIGH'.")
                       .arg(where);
    // The given ends replace the labels 1 and 100, but the bar's logarithmic scale stays. The
    // advice is therefore '--linear', not another range.
    QTest::newRow("a range given on the bar's logarithmic scale")
            << barWithRange(1, 100, true) << QStringList{ "--range", "1e300", "1e-300" }
            << QStringLiteral("The range after '--range', 1e+300 to 1e-300, cannot be used on the "
                              "logarithmic scale of %1: the ratio of its ends underflows; give "
                              "'--linear'.")
                       .arg(where);
    // The labels are kept and only the scale changes: their ratio of 1e600 no longer counts, and
    // their difference of about 1e300 fits.
    QTest::newRow("--linear in place of the labels' scale")
            << barWithRange(1e-300, 1e300, true) << QStringList{ "--linear" } << QString();
    // Labels that overflow do no harm once '--range' replaces them, so only 0 to 1 is judged.
    QTest::newRow("a range given over labels that overflow")
            << barWithRange(-1.7e308, 1.7e308, false) << QStringList{ "--range", "0", "1" }
            << QString();
}

void tst_CliRange::refusedWhereABarFoundGivesIt()
{
    QFETCH(FoundBar, bar);
    QFETCH(QStringList, options);
    QFETCH(QString, message);

    // Parsed outside failureOf, so a refusal by the command line cannot pass for one by
    // foundBarRange.
    const Invocation invocation = autoValues(options);
    QCOMPARE(failureOf([&] { foundBarRange(bar, invocation); }), message);
}

void tst_CliRange::colourTablesRefuseIt_data()
{
    QTest::addColumn<SampleFormat>("format");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QString>("message");

    // There is no mention of '--range' here: the formatter knows the two numbers but not where
    // they came from.
    const QString tooWide = QStringLiteral("The range -1.7e+308 to 1.7e+308 cannot be used: the "
                                           "difference of its ends overflows.");
    QTest::newRow("a colour table") << SampleFormat::Cpt << -1.7e308 << 1.7e308 << tooWide;
    QTest::newRow("a colour map preset")
            << SampleFormat::ParaView << -1.7e308 << 1.7e308 << tooWide;
    QTest::newRow("json prints no values")
            << SampleFormat::Json << -1.7e308 << 1.7e308 << QString();
    QTest::newRow("a colour table of the widest range that fits")
            << SampleFormat::Cpt << 0.0 << Largest << QString();
}

void tst_CliRange::colourTablesRefuseIt()
{
    QFETCH(SampleFormat, format);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QString, message);

    SampleLayout layout;
    layout.count = 2;
    layout.low = low;
    layout.high = high;
    // Constructing the formatter must be enough to refuse, before it is given any colour.
    QCOMPARE(failureOf([&] { SampleFormatter formatter(format, layout); }), message);
}

void tst_CliRange::valuesStopAtOneThatIsNoNumber()
{
    // A real stream, since printValues writes to a FILE. The system deletes it when it is closed.
    std::FILE *file = std::tmpfile();
    QVERIFY(file);
    const ThreePixels picture;
    OverflowedValues values;
    ValueTally tally;
    // Pixel 0 gives -1e+308 and is written. Pixel 1 gives "inf" and raises the Failure, so pixel 2
    // is never printed.
    const QString message = failureOf([&] {
        printValues(picture, ValueArea{ 0, 0, 3, 1 }, values, ValueFormat::Json, file, tally);
    });
    QCOMPARE(message, QStringLiteral("A value of the colour bar is no finite number: its range "
                                     "overflows, and the values stop there"));
    // Only the value before the bad one is counted.
    QCOMPARE(tally.valued, std::int64_t(1));

    // A stream that was written to must be repositioned before it is read, and the reading has to
    // start at the first byte.
    std::rewind(file);
    char written[256] = {};
    const std::size_t size = std::fread(written, 1, sizeof written - 1, file);
    std::fclose(file);
    // The separator is already out when the second value is refused, so the text ends in ", " with
    // the row and the object left open.
    QCOMPARE(QByteArray(written, qsizetype(size)),
             QByteArray("{\"width\": 3, \"height\": 1, \"values\": [\n[-1e+308, "));
}

void tst_CliRange::barListKeepsTheWordsToFillIn()
{
    const std::vector<FoundBar> bars{ barWithRange(-1.7e308, 1.7e308, false) };
    const QString text = QString::fromUtf8(barsText(bars, QStringLiteral("figure.png")));
    // The list still shows the range, since its ends are finite numbers, and adds why it cannot be
    // used.
    QVERIFY2(text.contains(QStringLiteral("\n  range -1.7e+308 to 1.7e+308, linear, fitted to its "
                                          "tick labels, of no use: the difference of its ends "
                                          "overflows\n")),
             qPrintable(text));
    // LOW and HIGH stand where a usable range would put its numbers, while the ends and the area
    // are filled in from the bar. endsWith also makes sure that nothing follows these two
    // commands.
    QVERIFY2(text.endsWith(QStringLiteral(
                     "  read by hand:\n"
                     "    velmora-sample --picture figure.png 5 90 256 --to 5 10 --ends --range "
                     "LOW HIGH\n"
                     "    velmora-sample --picture figure.png --bar 5 90 5 10 --range LOW HIGH "
                     "--area 20 10 50 40\n")),
             qPrintable(text));
    QVERIFY(holdsNoNumberWord(text.toUtf8()));

    // The numbers themselves are right: json keeps them.
    const QJsonObject bar = QJsonDocument::fromJson(barsJson(bars))
                                    .object()
                                    .value(QStringLiteral("bars"))
                                    .toArray()
                                    .at(0)
                                    .toObject();
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    QCOMPARE(bar.value(QStringLiteral("range")).toArray(), (QJsonArray{ -1.7e308, 1.7e308 }));
}

// Runs without a GUI application, so no display is needed; QImage works without one. The moc file
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_CliRange)
#include "tst_clirange.moc"
