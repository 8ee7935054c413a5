#include "windowbench.h"

#include "UnitMain.h"
#include "appsetup.h"
#include "benchcommon.h"
#include "colortext.h"
#include "scalesampler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QListView>
#include <QPlainTextEdit>
#include <QStringListModel>
#include <QWindow>

#include <vector>

namespace {

const QPoint RunStart(33, 8);
// As often as the window's own run lets the event loop in.
constexpr int EventStride = 100;

// Answers the count prompt without a dialog and keeps error messages instead of showing a box.
class BenchWindow : public TfrmMain
{
public:
    explicit BenchWindow(int count)
        : m_count(count)
    { }

    QString error;

protected:
    QString promptCount() override { return QString::number(m_count); }
    void showError(const QString &message) override { error = message; }

private:
    int m_count;
};

// Marks every point at which the event loop gets to handle events: it keeps one posted event
// of its own in the queue, and Qt hands such an event over at the next event processing only
// (never in the pass that posted it), so the stamps are exactly those points.
class EventPulse : public QObject
{
public:
    EventPulse() { m_stamps.reserve(1 << 16); }

    void start()
    {
        m_clock.start();
        m_running = true;
        mark();
        post();
    }
    void mark() { m_stamps.push_back(m_clock.nsecsElapsed()); }
    void stop()
    {
        mark();
        m_running = false;
    }

    qint64 longestGapNanos(qint64 *at) const
    {
        qint64 longest = 0;
        for (size_t i = 1; i < m_stamps.size(); ++i) {
            if (m_stamps[i] - m_stamps[i - 1] > longest) {
                longest = m_stamps[i] - m_stamps[i - 1];
                *at = m_stamps[i - 1];
            }
        }
        return longest;
    }
    qint64 points() const { return qint64(m_stamps.size()); }
    qint64 gapsOver(qint64 nanos) const
    {
        qint64 gaps = 0;
        for (size_t i = 1; i < m_stamps.size(); ++i) {
            gaps += m_stamps[i] - m_stamps[i - 1] > nanos ? 1 : 0;
        }
        return gaps;
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != pulseType()) {
            return QObject::event(event);
        }
        if (m_running) {
            mark();
            post();
        }
        return true;
    }

private:
    static QEvent::Type pulseType()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    void post() { QCoreApplication::postEvent(this, new QEvent(pulseType())); }

    QElapsedTimer m_clock;
    std::vector<qint64> m_stamps;
    bool m_running = false;
};

void showAndSettle(QWidget &window)
{
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (
        !(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Lets the first paint and any deferred layout finish before the clock starts.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
    }
}

// Times one run, from the press to the window having handled everything the run left for the
// event loop (the final layout and paint of the three lists).
template <typename Run> void measureRun(Run run)
{
    const qint64 residentBefore = peakResidentKib();
    EventPulse pulse;
    const std::int64_t cpuBefore = processCpuNanos();
    QElapsedTimer clock;
    clock.start();
    pulse.start();
    run();
    const qint64 returned = clock.nsecsElapsed();
    QCoreApplication::processEvents();
    pulse.stop();
    const qint64 settled = clock.nsecsElapsed();
    const std::int64_t cpu = processCpuNanos() - cpuBefore;

    qint64 gapAt = 0;
    const qint64 gap = pulse.longestGapNanos(&gapAt);
    reportValue("returned_ms", double(returned) / 1e6);
    reportValue("wall_ms", double(settled) / 1e6);
    reportValue("cpu_ms", double(cpu) / 1e6);
    reportValue("gap_ms", double(gap) / 1e6);
    reportValue("gap_at_ms", double(gapAt) / 1e6);
    reportValue("points", double(pulse.points()));
    reportValue("gaps_over_50ms", double(pulse.gapsOver(50'000'000)));
    reportValue("peak_before_kib", double(residentBefore));
    reportValue("peak_kib", double(peakResidentKib()));
}

void reportLines(QWidget &window)
{
    // A run that did not deliver every colour measured nothing worth reporting.
    const auto *decimal = window.findChild<QPlainTextEdit *>(QStringLiteral("RichEditColors"));
    const auto *hex = window.findChild<QPlainTextEdit *>(QStringLiteral("RichEditColorsHex"));
    const auto *swatches = window.findChild<QListView *>(QStringLiteral("ListBoxColors"));
    reportValue("decimal_lines", decimal ? decimal->blockCount() : -1);
    reportValue("hex_lines", hex ? hex->blockCount() : -1);
    reportValue("swatch_rows", swatches && swatches->model() ? swatches->model()->rowCount() : -1);
}

} // namespace

int runWindowChild(int &argc, char **argv, int count)
{
    QApplication application(argc, argv);
    setUpApplication(application);
    BenchWindow window(count);
    showAndSettle(window);

    measureRun([&] { window.ImageMouseDown(Qt::LeftButton, Qt::NoModifier, RunStart); });
    reportLines(window);
    if (!window.error.isEmpty()) {
        reportText("error", window.error);
    }
    return 0;
}

int runBaselineChild(int &argc, char **argv, int count)
{
    QApplication application(argc, argv);
    setUpApplication(application);
    BenchWindow window(count);
    showAndSettle(window);

    auto *decimal = window.findChild<QPlainTextEdit *>(QStringLiteral("RichEditColors"));
    auto *hex = window.findChild<QPlainTextEdit *>(QStringLiteral("RichEditColorsHex"));
    auto *swatches = window.findChild<QListView *>(QStringLiteral("ListBoxColors"));
    if (!decimal || !hex || !swatches) {
        reportText("error", QStringLiteral("the window lacks its lists"));
        return 1;
    }
    // The swatch delegate paints any model whose items are decimal colour texts.
    auto *rows = new QStringListModel(swatches);
    swatches->setModel(rows);
    showAndSettle(window);

    measureRun([&] {
        for (ScaleSampler sampler(window.picture(), RunStart.x(), RunStart.y(), count);
             !sampler.atEnd();) {
            if (sampler.taken() % EventStride == 0) {
                QCoreApplication::processEvents();
            }
            const ColorValue value = sampler.next();
            const QString text = decimalText(value);
            decimal->appendPlainText(text);
            hex->appendPlainText(hexText(value));
            const int row = rows->rowCount();
            rows->insertRows(row, 1);
            rows->setData(rows->index(row), text);
        }
    });
    reportLines(window);
    return 0;
}
