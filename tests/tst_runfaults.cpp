#include "UnitMain.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// A window whose count prompt gives a fixed answer and whose error box only records the
// message. The first run of a test may have a hook that the run's own event processing calls.
class RunWindow : public TfrmMain
{
public:
    QString answer = QStringLiteral("18");
    QStringList errors;
    int prompts = 0;

protected:
    QString promptCount() override
    {
        ++prompts;
        return answer;
    }
    void showError(const QString &message) override { errors.append(message); }
};

QPlainTextEdit *textList(const TfrmMain &window, const char *name)
{
    return window.findChild<QPlainTextEdit *>(QLatin1String(name));
}

QStringList decimalLines(const TfrmMain &window)
{
    return textList(window, "RichEditColors")->toPlainText().split(u'\n');
}

int swatchCount(const TfrmMain &window)
{
    return window.findChild<QAbstractItemView *>(QStringLiteral("ListBoxColors"))
            ->model()
            ->rowCount();
}

// Calls body from the event processing of a run already under way.
void duringRun(TfrmMain &window, const std::function<void()> &body)
{
    QTimer::singleShot(0, &window, [&window, body] {
        QVERIFY(window.isRunning());
        body();
    });
}

} // namespace

class tst_RunFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void pressDuringARunIsIgnored();
    void closingDuringARunEndsIt();
    void minimiseAndRestoreDuringARun();
    void largestCountEndsAtTheListCapacity();
    void countAtItsLongestText();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_RunFaults::init()
{
    // An empty directory: no replacement picture, whatever lies beside the test program.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_RunFaults::pressDuringARunIsIgnored()
{
    RunWindow window;
    window.setPictureDirectory(m_dir->path());
    window.show();
    bool pressed = false;
    duringRun(window, [&] {
        window.ImageMouseDown(Qt::LeftButton, {}, QPoint(33, 8));
        pressed = true;
    });

    window.ImageMouseDown(Qt::LeftButton, {}, QPoint(33, 8));

    QVERIFY(pressed);
    QCOMPARE(window.prompts, 1);
    const QStringList lines = decimalLines(window);
    QCOMPARE(lines.size(), 18);
    QCOMPARE(lines.first(), QStringLiteral("78846"));
    QCOMPARE(lines.last(), QStringLiteral("6736947"));
    QCOMPARE(swatchCount(window), 18);
    QVERIFY(window.errors.isEmpty());
}

void tst_RunFaults::closingDuringARunEndsIt()
{
    RunWindow window;
    window.setPictureDirectory(m_dir->path());
    window.answer = QStringLiteral("900000");
    window.show();
    duringRun(window, [&window] { window.close(); });

    window.ImageMouseDown(Qt::LeftButton, {}, QPoint(33, 8));

    QVERIFY(!window.isRunning());
    QVERIFY(!window.isVisible());
    QVERIFY(window.errors.isEmpty());
    QVERIFY(decimalLines(window).size() < 900000);
}

void tst_RunFaults::minimiseAndRestoreDuringARun()
{
    RunWindow window;
    window.setPictureDirectory(m_dir->path());
    window.answer = QStringLiteral("20000");
    window.show();
    bool restored = false;
    duringRun(window, [&] {
        window.showMinimized();
        duringRun(window, [&] {
            window.showNormal();
            restored = true;
        });
    });

    window.ImageMouseDown(Qt::LeftButton, {}, QPoint(33, 8));

    QVERIFY(restored);
    QVERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
    QVERIFY(window.errors.isEmpty());
    QCOMPARE(window.picture().height(), 289);
    QCOMPARE(window.picture().pixel(33, 8), 78846);
    // One row apart from row 8 down: the picture ends after 281 rows, then no pixels.
    const QStringList lines = decimalLines(window);
    QCOMPARE(lines.size(), 20000);
    QCOMPARE(lines.first(), QStringLiteral("78846"));
    QCOMPARE(lines.at(281), QStringLiteral("-1"));
    QCOMPARE(lines.last(), QStringLiteral("-1"));
    QCOMPARE(textList(window, "RichEditColorsHex")->document()->blockCount(), 20000);
    QCOMPARE(swatchCount(window), 20000);
}

void tst_RunFaults::largestCountEndsAtTheListCapacity()
{
    RunWindow window;
    window.setPictureDirectory(m_dir->path());
    window.answer = QStringLiteral("2147483647");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Clicked for real: the failure goes the whole way from the press to the error box.
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("Image")), Qt::LeftButton, {},
                      QPoint(33, 8));

    QCOMPARE(window.errors,
             QStringList{ QStringLiteral("Fehler bei Einfügen von RichEdit-Zeile") });
    QCOMPARE(textList(window, "RichEditColors")->document()->blockCount(), 1'000'000);
    QCOMPARE(textList(window, "RichEditColorsHex")->document()->blockCount(), 1'000'000);
    QCOMPARE(swatchCount(window), 1'000'000);
    // A million lines in each list take a few hundred megabytes; more would mean the run kept
    // text it had already handed on.
    QVERIFY2(peakMemory() < (qint64(2) << 30), QByteArray::number(peakMemory()));
}

void tst_RunFaults::countAtItsLongestText()
{
    RunWindow window;
    window.setPictureDirectory(m_dir->path());
    // The prompt takes at most 255 characters.
    window.answer = QString(254, u'0') + u'7';
    window.show();

    window.ImageMouseDown(Qt::LeftButton, {}, QPoint(33, 8));

    QVERIFY(window.errors.isEmpty());
    const QStringList lines = decimalLines(window);
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.first(), QStringLiteral("78846"));
}

QTEST_MAIN(tst_RunFaults)
#include "tst_runfaults.moc"
