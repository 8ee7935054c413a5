#ifndef APP_RUNLISTFILLER_H
#define APP_RUNLISTFILLER_H

#include "colorvalue.h"

#include <QString>

#include <cstdint>
#include <functional>

class ColorListModel;
class PixelSource;
class QPlainTextEdit;
class QPoint;

/// Fills the window's three lists with one run's colours: in batches, so that a long run costs
/// a few large appends rather than a million small ones, letting the event loop in at a fixed
/// stride, with the wait cursor once the run takes a while. For as long as it lives, the run's
/// own appends stay out of the text lists' undo history.
class RunListFiller
{
public:
    /// A text list takes no more lines than this; a run that would add more ends with an error.
    static constexpr int ListCapacity = 1'000'000;

    RunListFiller(QPlainTextEdit *decimal, QPlainTextEdit *hex, ColorListModel *swatches);
    ~RunListFiller();

    RunListFiller(const RunListFiller &) = delete;
    RunListFiller &operator=(const RunListFiller &) = delete;

    /// Empties the decimal list, then the hexadecimal list, then the swatch list.
    void clear();

    /// Reads count colours down from start and appends them to the lists. Returns false when
    /// stopRequested said so at one of the event processings; what was read until then is
    /// listed. Throws Failure when the lists would outgrow ListCapacity.
    bool fill(const PixelSource &picture, const QPoint &start, int count,
              const std::function<bool()> &stopRequested);
    /// The same for count colours of any path: colour index is colorAt(index), asked for in
    /// order, one at a time.
    bool fill(std::int64_t count, const std::function<ColorValue(std::int64_t)> &colorAt,
              const std::function<bool()> &stopRequested);

    /// Selects the whole text of both text lists, showing their first lines.
    void selectAll();

private:
    QPlainTextEdit *m_decimal;
    QPlainTextEdit *m_hex;
    ColorListModel *m_swatches;
};

#endif
