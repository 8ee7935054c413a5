// Stepped colour bars counted right or not counted, and strips that are no colour bar left out:
// figures drawn by matplotlib and gnuplot (tests/stepsandbars.py) read by velmora-sample.
#include "testprocess.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

const QString Python = QStringLiteral("/usr/bin/python3");
const QString DrawingScript = QStringLiteral(VELMORA_TESTS_DIR "/stepsandbars.py");
const QString Program = QStringLiteral(VELMORA_SAMPLE);

// Every heat map is drawn for 0 to 100; a bar's ends lie a pixel or two inside its drawn box,
// so the range read may fall short of that by this much at either end.
constexpr double Low = 0;
constexpr double High = 100;
constexpr double RangeSlack = 3;

} // namespace

class tst_StepsAndBars : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void stepsCountedOrNot_data();
    void stepsCountedOrNot();
    void noBarWithoutEvidence_data();
    void noBarWithoutEvidence();
    void onlyTheColourBarIsFound_data();
    void onlyTheColourBarIsFound();

private:
    Result findBar(const QString &picture) const;
    QString path(const QString &picture) const { return m_dir.filePath(picture); }

    QTemporaryDir m_dir;
};

Result tst_StepsAndBars::findBar(const QString &picture) const
{
    return runProgram(Program,
                      { QStringLiteral("--picture"), path(picture), QStringLiteral("--find-bar"),
                        QStringLiteral("--format"), QStringLiteral("json") });
}

void tst_StepsAndBars::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (!pythonImports(QStringLiteral("matplotlib, numpy"))) {
        QSKIP("python3-matplotlib and python3-numpy are needed (tools/setup.sh test installs "
              "them)");
    }
    const Result drawn = runProgram(Python, { DrawingScript, m_dir.path() });
    QVERIFY2(drawn.exitCode == 0, drawn.err.constData());
}

// A stepped bar is counted right, or (where its blocks cannot be told apart for sure: short
// blocks blurred by compression, a map of 64 colours) taken as continuous or left out; never
// counted wrong, and never cut short of an end block. Continuous maps stay continuous.
void tst_StepsAndBars::stepsCountedOrNot_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("levels");
    QTest::addColumn<bool>("mustCount");

    for (const int levels : { 2, 3, 5, 8, 12, 24, 28, 40, 64 }) {
        const QString name = QStringLiteral("viridis-%1").arg(levels);
        QTest::addRow("viridis of %d colours", levels) << name + ".png" << levels << true;
        QTest::addRow("viridis of %d colours, JPEG", levels)
                << name + ".jpg" << levels << (levels <= 12);
    }
    for (const int levels : { 2, 5, 12, 28, 64 }) {
        const QString name = QStringLiteral("boundaries-%1").arg(levels);
        QTest::addRow("%d colours over boundaries", levels) << name + ".png" << levels << true;
        QTest::addRow("%d colours over boundaries, JPEG", levels)
                << name + ".jpg" << levels << (levels <= 12);
    }
    // Blocks of 2.7 to 7 pixels, where the count once fell to 17, 18 or 19.
    for (const int levels : { 24, 28, 40, 64 }) {
        QTest::addRow("viridis of %d colours, a small figure", levels)
                << QStringLiteral("small-%1.png").arg(levels) << levels << true;
    }
    for (const int levels : { 17, 28 }) {
        const QString name = QStringLiteral("horizontal-%1").arg(levels);
        QTest::addRow("viridis of %d colours, horizontal", levels)
                << name + ".png" << levels << true;
        QTest::addRow("viridis of %d colours, horizontal, JPEG", levels)
                << name + ".jpg" << levels << false;
    }
    QTest::newRow("Octave's viridis of 64 colours") << "octave-64.png" << 64 << false;
    QTest::newRow("Octave's viridis of 64 colours, JPEG") << "octave-64.jpg" << 64 << false;
    for (const QString &terminal : { QStringLiteral("png"), QStringLiteral("pngcairo") }) {
        for (const int levels : { 28, 64 }) {
            QTest::addRow("gnuplot's %s, maxcolors %d", qPrintable(terminal), levels)
                    << QStringLiteral("gnuplot-%1-%2.png").arg(terminal).arg(levels) << levels
                    << false;
        }
    }
    QTest::newRow("viridis, continuous") << "viridis-256.png" << 0 << true;
    QTest::newRow("viridis, continuous, JPEG") << "viridis-256.jpg" << 0 << true;
}

void tst_StepsAndBars::stepsCountedOrNot()
{
    QFETCH(QString, picture);
    QFETCH(int, levels);
    QFETCH(bool, mustCount);

    if (picture.startsWith(u"gnuplot") && !QFileInfo::exists(path(picture))) {
        QSKIP("gnuplot is needed (tools/setup.sh test installs gnuplot-nox)");
    }
    const Result found = findBar(picture);
    const QJsonArray bars = QJsonDocument::fromJson(found.out).object()[u"bars"].toArray();
    if (!mustCount && found.exitCode == 1 && bars.isEmpty()) {
        return;
    }
    QCOMPARE(found.exitCode, 0);
    QCOMPARE(bars.size(), 1);
    const QJsonObject bar = bars.first().toObject();
    const int steps = bar[u"steps"].toInt();
    QVERIFY2(steps == levels || (!mustCount && steps == 0),
             qPrintable(QStringLiteral("%1 steps counted").arg(steps)));
    QCOMPARE(bar[u"kind"].toString(),
             steps == 0 ? QStringLiteral("continuous") : QStringLiteral("stepped"));
    // A bar cut short of an end block would give a range short of one end by a step.
    const QJsonArray range = bar[u"range"].toArray();
    QCOMPARE(range.size(), 2);
    QVERIFY2(std::abs(range[0].toDouble() - Low) <= RangeSlack
                     && std::abs(range[1].toDouble() - High) <= RangeSlack,
             qPrintable(QStringLiteral("a range of %1 to %2")
                                .arg(range[0].toDouble())
                                .arg(range[1].toDouble())));
}

// Strips of colour with neither tick labels, tick marks nor a data area in their colours are no
// colour bar: velmora-sample says so as for any figure without one.
void tst_StepsAndBars::noBarWithoutEvidence_data()
{
    QTest::addColumn<QString>("picture");

    const struct
    {
        const char *name;
        const char *picture;
    } pictures[] = {
        { "a rainbow logo", "logo" },
        { "a rainbow banner above a title", "banner" },
        { "two blocks of colour alone", "flag" },
        { "a bar chart with a legend of 3", "legend-3" },
        { "a bar chart with a legend of 6", "legend-6" },
        { "a bar chart with a legend of 4 patches edge to edge", "touching-4" },
        { "a bar chart with a legend of 6 patches edge to edge", "touching-6" },
        { "a stacked bar chart", "stacked" },
    };
    for (const auto &[name, picture] : pictures) {
        QTest::newRow(name) << QString::fromLatin1(picture) + ".png";
        QTest::addRow("%s, JPEG", name) << QString::fromLatin1(picture) + ".jpg";
    }
}

void tst_StepsAndBars::noBarWithoutEvidence()
{
    QFETCH(QString, picture);

    const Result found = findBar(picture);
    QCOMPARE(found.out, QByteArray("{\"bars\": []}\n"));
    QCOMPARE(found.err, QByteArray("velmora-sample: no colour bar found.\n"));
    QCOMPARE(found.exitCode, 1);

    const Result values = runProgram(Program, { QStringLiteral("--picture"), path(picture),
                                                QStringLiteral("--bar"), QStringLiteral("auto"),
                                                QStringLiteral("--range"), QStringLiteral("0"),
                                                QStringLiteral("1") });
    QCOMPARE(values.out, QByteArray());
    QCOMPARE(values.err, QByteArray("velmora-sample: no colour bar found: give its ends with "
                                    "'--bar X1 Y1 X2 Y2'.\n"));
    QCOMPARE(values.exitCode, 2);
}

// A bar whose labels and tick marks were left off is still a colour bar beside a heat map drawn
// in its colours; a labelled bar is found beside a logo, the logo left out.
void tst_StepsAndBars::onlyTheColourBarIsFound_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("labelled");

    QTest::newRow("a bar without labels") << "unlabelled.png" << false;
    QTest::newRow("a bar without labels, JPEG") << "unlabelled.jpg" << false;
    QTest::newRow("a heat map with a rainbow logo") << "with-logo.png" << true;
    QTest::newRow("a heat map with a rainbow logo, JPEG") << "with-logo.jpg" << true;
}

void tst_StepsAndBars::onlyTheColourBarIsFound()
{
    QFETCH(QString, picture);
    QFETCH(bool, labelled);

    const Result found = findBar(picture);
    QCOMPARE(found.exitCode, 0);
    const QJsonArray bars = QJsonDocument::fromJson(found.out).object()[u"bars"].toArray();
    QCOMPARE(bars.size(), 1);
    const QJsonObject bar = bars.first().toObject();
    QCOMPARE(bar[u"kind"].toString(), QStringLiteral("continuous"));
    // The heat map's axes inside their frame: from (76, 55), 371 x 345 pixels.
    QCOMPARE(bar[u"area"].toArray(), (QJsonArray{ 76, 55, 371, 345 }));
    const QJsonArray range = bar[u"range"].toArray();
    QCOMPARE(range.size(), labelled ? 2 : 0);
    if (labelled) {
        QVERIFY(std::abs(range[0].toDouble() - Low) <= RangeSlack);
        QVERIFY(std::abs(range[1].toDouble() - High) <= RangeSlack);
    }
}

QTEST_MAIN(tst_StepsAndBars)
#include "tst_stepsandbars.moc"
