// Every colour bar of a figure of many panels found, each read with its own range: figures
// drawn by matplotlib (tests/panels.py) and read by velmora-sample --find-bar.
#include "testprocess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

const QString Python = QStringLiteral("/usr/bin/python3");
const QString DrawingScript = QStringLiteral(VELMORA_TESTS_DIR "/panels.py");
const QString Program = QStringLiteral(VELMORA_SAMPLE);

// A bar's ends lie within its drawn box and may stop a pixel or two inside its frame: the range
// there is this share of the span within the drawn range.
constexpr double RangeShare = 0.03;

QRect boxOf(const QJsonValue &value)
{
    const QJsonArray box = value.toArray();
    return QRect(box.at(0).toInt(), box.at(1).toInt(), box.at(2).toInt(), box.at(3).toInt());
}

QPoint pointOf(const QJsonValue &value)
{
    const QJsonArray point = value.toArray();
    return QPoint(point.at(0).toInt(), point.at(1).toInt());
}

} // namespace

class tst_EveryBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyPanelsBarIsRead_data();
    void everyPanelsBarIsRead();

private:
    QTemporaryDir m_dir;
};

void tst_EveryBar::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (runProgram(Python, { QStringLiteral("-c"), QStringLiteral("import matplotlib, numpy") })
                .exitCode
        != 0) {
        QSKIP("python3-matplotlib and python3-numpy are needed (tools/setup.sh test installs "
              "them)");
    }
}

void tst_EveryBar::everyPanelsBarIsRead_data()
{
    QTest::addColumn<int>("panels");
    QTest::newRow("8 panels, more than the finder once looked at") << 8;
    QTest::newRow("12 panels in three rows") << 12;
}

void tst_EveryBar::everyPanelsBarIsRead()
{
    QFETCH(int, panels);
    const QString picture = m_dir.filePath(QStringLiteral("panels-%1.png").arg(panels));
    const Result drawn = runProgram(Python, { DrawingScript, picture, QString::number(panels) });
    QVERIFY2(drawn.exitCode == 0, drawn.err.constData());
    const QJsonArray truth = QJsonDocument::fromJson(drawn.out).array();
    QCOMPARE(truth.size(), panels);

    const Result found = runProgram(
            Program, { QStringLiteral("--picture"), picture, QStringLiteral("--find-bar"),
                       QStringLiteral("--format"), QStringLiteral("json") });
    QVERIFY2(found.exitCode == 0, found.err.constData());
    const QJsonArray bars = QJsonDocument::fromJson(found.out).object()[u"bars"].toArray();
    QCOMPARE(bars.size(), panels);

    for (const QJsonValue &panel : truth) {
        const QRect box = boxOf(panel[u"bar"]).adjusted(-1, -1, 1, 1);
        const double low = panel[u"range"][0].toDouble();
        const double high = panel[u"range"][1].toDouble();
        const auto inBox = [&](const QJsonValue &bar) {
            return box.contains(pointOf(bar[u"from"])) && box.contains(pointOf(bar[u"to"]));
        };
        const auto bar = std::find_if(bars.begin(), bars.end(), inBox);
        QVERIFY2(bar != bars.end(),
                 qPrintable(QStringLiteral("no bar found in the panel of %1 to %2")
                                    .arg(low)
                                    .arg(high)));
        const QJsonArray range = (*bar)[u"range"].toArray();
        QVERIFY2(range.size() == 2,
                 qPrintable(QStringLiteral("no range for the bar of %1 to %2").arg(low).arg(high)));
        const double slack = RangeShare * (high - low);
        QVERIFY2(std::abs(range[0].toDouble() - low) <= slack
                         && std::abs(range[1].toDouble() - high) <= slack,
                 qPrintable(QStringLiteral("%1 to %2 read as %3 to %4")
                                    .arg(low)
                                    .arg(high)
                                    .arg(range[0].toDouble())
                                    .arg(range[1].toDouble())));
    }
}

QTEST_MAIN(tst_EveryBar)
#include "tst_everybar.moc"
