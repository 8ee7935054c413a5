#include "UnitMain.h"
#include "ui_UnitMain.h"

#include "appsetup.h"
#include "builtinpicture.h"
#include "colorlistmodel.h"
#include "colortext.h"
#include "countprompt.h"
#include "errorbox.h"
#include "failure.h"
#include "replacementpicture.h"
#include "scalesampler.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTextCursor>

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

void keepSelectionVisible(QPlainTextEdit *box)
{
    QPalette palette = box->palette();
    for (const auto role : { QPalette::Highlight, QPalette::HighlightedText }) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    box->setPalette(palette);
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

void appendText(QPlainTextEdit *box, const QString &text)
{
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

// The colours read since the last flush, in the three forms the lists show.
class PendingColors
{
public:
    PendingColors(QPlainTextEdit *decimal, QPlainTextEdit *hex, ColorListModel *swatches)
        : m_decimal(decimal), m_hex(hex), m_swatches(swatches)
    {
    }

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

// Keeps a run's own appends out of the text lists' undo history; the user's edits after the
// run are undoable again.
class UndoPause
{
public:
    explicit UndoPause(std::initializer_list<QPlainTextEdit *> boxes) : m_boxes(boxes)
    {
        for (QPlainTextEdit *box : m_boxes) {
            box->setUndoRedoEnabled(false);
        }
    }
    ~UndoPause()
    {
        for (QPlainTextEdit *box : m_boxes) {
            box->setUndoRedoEnabled(true);
        }
    }

private:
    std::vector<QPlainTextEdit *> m_boxes;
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

TfrmMain::TfrmMain(QWidget *parent)
    : QWidget(parent),
      m_ui(std::make_unique<Ui::TfrmMain>()),
      m_colors(new ColorListModel(this)),
      m_picture(drawBuiltInPicture()),
      m_pictureDirectory(QCoreApplication::applicationDirPath())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    setFont(windowFont());
    m_ui->Label6->adjustSize();

    m_ui->Image->setPicture(m_picture);
    m_ui->ListBoxColors->setModel(m_colors);
    for (QPlainTextEdit *box : { m_ui->RichEditColorsHex, m_ui->RichEditColors }) {
        keepSelectionVisible(box);
    }

    createActions();
    // The first control of the tab order has the focus when the window opens.
    m_ui->ListBoxColors->setFocus();

    connect(m_ui->Image, &PictureView::pressed, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &point) {
                guarded([&] { ImageMouseDown(button, modifiers, point); });
            });
}

TfrmMain::~TfrmMain()
{
    // QWidget's destructor hides the window, which moves the focus; by then this class's part
    // is gone, so nothing may call into it any more.
    disconnect(qApp, nullptr, this, nullptr);
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        disconnect(clipboard, nullptr, this, nullptr);
    }
    for (QPlainTextEdit *box : { m_ui->RichEditColorsHex, m_ui->RichEditColors }) {
        box->disconnect(this);
    }
}

void TfrmMain::setPictureDirectory(const QString &directory)
{
    m_pictureDirectory = directory;
}

void TfrmMain::guarded(const std::function<void()> &body)
{
    try {
        body();
    } catch (const Failure &failure) {
        showError(failure.message());
    } catch (const std::bad_alloc &) {
        showError(QStringLiteral("Zu wenig Arbeitsspeicher"));
    }
}

QString TfrmMain::promptCount()
{
    return CountPrompt::ask(this);
}

void TfrmMain::showError(const QString &message)
{
    showErrorBox(this, message);
}

void TfrmMain::setPicture(const ScalePicture &picture)
{
    m_picture = picture;
    m_ui->Image->setPicture(m_picture);
}

void TfrmMain::FormShow()
{
    if (auto replacement = loadReplacementPicture(m_pictureDirectory)) {
        setPicture(*replacement);
    }
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt shows a window again after every restore; the first show alone places the window
    // and looks for the replacement picture.
    if (event->spontaneous() || m_shown) {
        return;
    }
    m_shown = true;
    placeOnDesktop();
    guarded([this] { FormShow(); });
}

void TfrmMain::placeOnDesktop()
{
    const QScreen *desktop = screen();
    if (!desktop) {
        return;
    }
    const QRect area = desktop->geometry();
    const QSize outer = frameGeometry().size();
    move(area.left() + std::max(0, (area.width() - outer.width()) / 2),
         area.top() + std::max(0, (area.height() - outer.height()) / 2));
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // A run in progress sees this at its next event processing and ends there.
    m_stopRun = m_running;
    QWidget::closeEvent(event);
}

void TfrmMain::clearLists()
{
    m_ui->RichEditColors->clear();
    m_ui->RichEditColorsHex->clear();
    m_colors->clear();
}

void TfrmMain::ImageMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, const QPoint &point)
{
    // A press while a run serves events would start a second run inside the first and
    // interleave their lists.
    if (m_running) {
        return;
    }
    const QString countText = promptCount();
    if (countText.isEmpty()) {
        return;
    }
    m_running = true;
    m_stopRun = false;
    const auto endRun = qScopeGuard([this] { m_running = false; });
    UndoPause undoPause{ m_ui->RichEditColors, m_ui->RichEditColorsHex };

    clearLists();
    const int count = textToInt(countText);
    sample(point, count);
    if (m_stopRun) {
        return;
    }
    selectWholeText(m_ui->RichEditColors);
    selectWholeText(m_ui->RichEditColorsHex);
    updateEditActions();
}

void TfrmMain::sample(const QPoint &start, int count)
{
    PendingColors pending(m_ui->RichEditColors, m_ui->RichEditColorsHex, m_colors);
    WaitCursor waitCursor;
    QElapsedTimer runTime;
    runTime.start();
    qint64 lastFlush = 0;

    for (ScaleSampler sampler(m_picture, start.x(), start.y(), count); !sampler.atEnd();) {
        if (sampler.taken() % EventStride == 0) {
            const qint64 now = runTime.elapsed();
            if (now - lastFlush >= FlushIntervalMs || pending.pendingCount() >= FlushColors) {
                pending.flush(false);
                lastFlush = runTime.elapsed();
            }
            if (now >= WaitCursorAfterMs) {
                waitCursor.show();
            }
            QCoreApplication::processEvents();
            if (m_stopRun) {
                return;
            }
        }
        if (pending.lineCount() >= ListCapacity) {
            pending.flush(true);
            throw Failure(CapacityError);
        }
        pending.add(sampler.next());
    }
    pending.flush(true);
}

void TfrmMain::createActions()
{
    // The images of the edit commands, in the order of their indexes.
    static const QString ImageListMain[] = {
        QStringLiteral(":/icons/editcopy.xpm"),   QStringLiteral(":/icons/editcut.xpm"),
        QStringLiteral(":/icons/editdelete.xpm"), QStringLiteral(":/icons/editpaste.xpm"),
        QStringLiteral(":/icons/editundo.xpm"),
    };

    const auto makeAction = [this](const char *name, const QString &caption, const QString &hint,
                                   QKeySequence::StandardKey shortcut, int image) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setStatusTip(hint);
        action->setToolTip(hint);
        action->setShortcut(QKeySequence(shortcut));
        if (image >= 0) {
            action->setIcon(QIcon(ImageListMain[image]));
        }
        action->setEnabled(false);
        addAction(action);
        return action;
    };

    m_editCopy = makeAction("EditCopy", QStringLiteral("&Kopieren"), QStringLiteral("Kopieren"),
                            QKeySequence::Copy, 0);
    m_editCut = makeAction("EditCut", QStringLiteral("&Ausschneiden"),
                           QStringLiteral("Ausschneiden"), QKeySequence::Cut, 1);
    m_editDelete = makeAction("EditDelete", QStringLiteral("&Löschen"), QStringLiteral("Löschen"),
                              QKeySequence::Delete, 2);
    m_editPaste = makeAction("EditPaste", QStringLiteral("&Einfügen"), QStringLiteral("Einfügen"),
                             QKeySequence::Paste, 3);
    m_editUndo = makeAction("EditUndo", QStringLiteral("&Rückgängig"), QString(),
                            QKeySequence::Undo, 4);
    m_editSelectAll = makeAction("EditSelectAll", QStringLiteral("Alles &markieren"),
                                 QStringLiteral("Alles markieren"), QKeySequence::SelectAll, -1);

    // Every command acts on the text list that has the focus.
    const auto actOnTarget = [this](QAction *action,
                                    const std::function<void(QPlainTextEdit *)> &command) {
        connect(action, &QAction::triggered, this, [this, command] {
            guarded([&] {
                if (QPlainTextEdit *box = targetTextBox()) {
                    command(box);
                }
            });
        });
    };
    actOnTarget(m_editUndo, &QPlainTextEdit::undo);
    actOnTarget(m_editSelectAll, &QPlainTextEdit::selectAll);
    actOnTarget(m_editDelete, [](QPlainTextEdit *box) { box->textCursor().removeSelectedText(); });
    actOnTarget(m_editCut, &QPlainTextEdit::cut);
    actOnTarget(m_editCopy, &QPlainTextEdit::copy);
    actOnTarget(m_editPaste, &QPlainTextEdit::paste);

    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenuRichEdit"));
    m_popupMenu->addAction(m_editUndo);
    m_popupMenu->addAction(m_editSelectAll);
    m_popupMenu->addAction(m_editDelete);
    m_popupMenu->addSeparator()->setObjectName(QStringLiteral("ppMnuSpace1"));
    m_popupMenu->addAction(m_editCut);
    m_popupMenu->addAction(m_editCopy);
    m_popupMenu->addAction(m_editPaste);
    connect(m_popupMenu, &QMenu::aboutToShow, this, &TfrmMain::updateEditActions);

    for (QPlainTextEdit *box : { m_ui->RichEditColorsHex, m_ui->RichEditColors }) {
        connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint &pos) {
            m_target = box;
            m_popupMenu->exec(box->viewport()->mapToGlobal(pos));
        });
        // Shift+F10 opens the menu at the caret, as the menu key does.
        auto *menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), box, nullptr, nullptr,
                                      Qt::WidgetShortcut);
        connect(menuKey, &QShortcut::activated, box, [box] {
            Q_EMIT box->customContextMenuRequested(box->cursorRect().bottomLeft());
        });
        connect(box, &QPlainTextEdit::selectionChanged, this, &TfrmMain::updateEditActions);
        connect(box, &QPlainTextEdit::undoAvailable, this, &TfrmMain::updateEditActions);
        connect(box, &QPlainTextEdit::textChanged, this, &TfrmMain::updateEditActions);
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The commands follow the focus within this window; a menu or prompt taking the focus
        // for a moment does not change their target.
        if (now && now->window() == this) {
            m_target = qobject_cast<QPlainTextEdit *>(now);
            if (m_target != m_ui->RichEditColors && m_target != m_ui->RichEditColorsHex) {
                m_target = nullptr;
            }
        }
        updateEditActions();
    });
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        connect(clipboard, &QClipboard::dataChanged, this, &TfrmMain::updateEditActions);
    }
}

QPlainTextEdit *TfrmMain::targetTextBox() const
{
    return m_target.data();
}

void TfrmMain::updateEditActions()
{
    const QPlainTextEdit *box = targetTextBox();
    const bool hasSelection = box && box->textCursor().hasSelection();
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();

    m_editUndo->setEnabled(box && box->document()->isUndoAvailable());
    m_editSelectAll->setEnabled(box && !box->document()->isEmpty());
    m_editDelete->setEnabled(hasSelection);
    m_editCut->setEnabled(hasSelection);
    m_editCopy->setEnabled(hasSelection);
    m_editPaste->setEnabled(box && clipboard && clipboard->hasText());
}
