#include "runlistfiller.h"

#include "colorlistmodel.h"
#include "colortext.h"
#include "failure.h"
#include "scalesampler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPoint>
#include <QTextCursor>

#include <algorithm>
#include <vector>

namespace {

// The run lets the event loop serve the window after every this many colours.
constexpr int EventStride = 100;
// Colours read since the last event processing reach the text lists in batches, at the latest
// after this long or this many colours: appending line by line would cost far more than
// reading the picture, and larger batches would keep the window from reacting.
constexpr qint64 FlushIntervalMs = 25;
// Appending costs a few microseconds a line in each text list: 4,000 lines keep one flush
// well under the 50 ms in which a window should react.
constexpr int FlushColors = 4'000;
// The swatch list lays out all its items again after every insertion, so its batches grow with
// the list (each at least as long as the list already is): a long run then costs it a few
// layouts instead of one per batch.
constexpr int MinimumSwatchBatch = 1'000;
// A run taking longer than this shows the wait cursor.
constexpr qint64 WaitCursorAfterMs = 200;

const auto CapacityError = QStringLiteral("Fehler bei Einfügen von RichEdit-Zeile");

void appendText(QPlainTextEdit *box, const QString &text)
{
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

void selectWholeText(QPlainTextEdit *box)
{
    // Anchored at the end with the caret at the start, so the box keeps showing the first
    // colours instead of scrolling to the last.
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
}

// The colours read since the last flush, in the three forms the lists show.
class PendingColors
{
public:
    PendingColors(QPlainTextEdit *decimal, QPlainTextEdit *hex, ColorListModel *swatches)
        : m_decimal(decimal), m_hex(hex), m_swatches(swatches)
    { }

    int lineCount() const { return m_lines; }
    int pendingCount() const { return m_pendingLines; }

    void add(ColorValue value)
    {
        if (m_lines > 0) {
            m_decimalText += QLatin1Char('\n');
            m_hexText += QLatin1Char('\n');
        }
        m_decimalText += decimalText(value);
        m_hexText += hexText(value);
        m_values.push_back(value);
        ++m_lines;
        ++m_pendingLines;
    }

    /// Hands what was read to the lists; the swatch list only takes batches as long as itself
    /// unless everything is to be shown now.
    void flush(bool everything)
    {
        if (m_pendingLines > 0) {
            appendText(m_decimal, m_decimalText);
            appendText(m_hex, m_hexText);
            m_decimalText.clear();
            m_hexText.clear();
            m_pendingLines = 0;
        }
        const auto swatchBatch = std::max<size_t>(MinimumSwatchBatch, m_swatches->rowCount());
        if (!m_values.empty() && (everything || m_values.size() >= swatchBatch)) {
            m_swatches->append(m_values);
            m_values.clear();
        }
    }

private:
    QPlainTextEdit *m_decimal;
    QPlainTextEdit *m_hex;
    ColorListModel *m_swatches;
    QString m_decimalText;
    QString m_hexText;
    std::vector<ColorValue> m_values;
    int m_lines = 0;
    int m_pendingLines = 0;
};

class WaitCursor
{
public:
    void show()
    {
        if (!m_shown) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_shown = true;
        }
    }
    ~WaitCursor()
    {
        if (m_shown) {
            QApplication::restoreOverrideCursor();
        }
    }

private:
    bool m_shown = false;
};

} // namespace

RunListFiller::RunListFiller(QPlainTextEdit *decimal, QPlainTextEdit *hex, ColorListModel *swatches)
    : m_decimal(decimal), m_hex(hex), m_swatches(swatches)
{
    // The user's edits after the run are undoable again.
    m_decimal->setUndoRedoEnabled(false);
    m_hex->setUndoRedoEnabled(false);
}

RunListFiller::~RunListFiller()
{
    m_decimal->setUndoRedoEnabled(true);
    m_hex->setUndoRedoEnabled(true);
}

void RunListFiller::clear()
{
    m_decimal->clear();
    m_hex->clear();
    m_swatches->clear();
}

bool RunListFiller::fill(const PixelSource &picture, const QPoint &start, int count,
                         const std::function<bool()> &stopRequested)
{
    ScaleSampler sampler(picture, start.x(), start.y(), count);
    return fill(
            std::max(0, count), [&sampler](std::int64_t) { return sampler.next(); }, stopRequested);
}

bool RunListFiller::fill(std::int64_t count, const std::function<ColorValue(std::int64_t)> &colorAt,
                         const std::function<bool()> &stopRequested)
{
    PendingColors pending(m_decimal, m_hex, m_swatches);
    WaitCursor waitCursor;
    QElapsedTimer runTime;
    runTime.start();
    qint64 lastFlush = 0;

    for (std::int64_t index = 0; index < count; ++index) {
        if (index % EventStride == 0) {
            const qint64 now = runTime.elapsed();
            if (now - lastFlush >= FlushIntervalMs || pending.pendingCount() >= FlushColors) {
                pending.flush(false);
                lastFlush = runTime.elapsed();
            }
            if (now >= WaitCursorAfterMs) {
                waitCursor.show();
            }
            QCoreApplication::processEvents();
            if (stopRequested()) {
                return false;
            }
        }
        if (pending.lineCount() >= ListCapacity) {
            pending.flush(true);
            throw Failure(CapacityError);
        }
        pending.add(colorAt(index));
    }
    pending.flush(true);
    return true;
}

void RunListFiller::selectAll()
{
    selectWholeText(m_decimal);
    selectWholeText(m_hex);
}
