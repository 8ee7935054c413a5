/*
 * Builds the six actions, their shared popup menu and the connections that keep them current.
 * Focus changes and menu requests set m_target; signals from the lists and the clipboard lead to
 * update(), which reads that target and switches the actions on or off. A triggered action runs
 * its command on the target through the guard. The window must call detach() before its own part
 * is destroyed, since focus changes still arrive after that.
 */
#include "editcommands.h"

#include "editcopy.xpm"
#include "editcut.xpm"
#include "editdelete.xpm"
#include "editpaste.xpm"
#include "editundo.xpm"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextCursor>

namespace {

// The images of the edit commands, in the order of their indexes. Compiled in as the XPM
// arrays they are: reading them needs no image reader, which would scan Qt's image format
// plugins at start.
QIcon image(int index)
{
    static const char *const *const ImageListMain[] = {
        editcopy_xpm, editcut_xpm, editdelete_xpm, editpaste_xpm, editundo_xpm,
    };
    return QIcon(QPixmap(ImageListMain[index]));
}

} // namespace

EditCommands::EditCommands(QWidget *window, const QList<QPlainTextEdit *> &boxes, Guard guard)
    : QObject(window), m_window(window), m_boxes(boxes), m_guard(std::move(guard))
{
    m_editCopy = makeAction("EditCopy", QStringLiteral("&Kopieren"), QStringLiteral("Kopieren"),
                            QKeySequence::Copy, 0);
    m_editCut = makeAction("EditCut", QStringLiteral("&Ausschneiden"),
                           QStringLiteral("Ausschneiden"), QKeySequence::Cut, 1);
    m_editDelete = makeAction("EditDelete", QStringLiteral("&Löschen"), QStringLiteral("Löschen"),
                              QKeySequence::Delete, 2);
    m_editPaste = makeAction("EditPaste", QStringLiteral("&Einfügen"), QStringLiteral("Einfügen"),
                             QKeySequence::Paste, 3);
    m_editUndo =
            makeAction("EditUndo", QStringLiteral("&Rückgängig"), QString(), QKeySequence::Undo, 4);
    // An index of -1 leaves the action without an icon; the other indexes must match the order of
    // the array in image().
    m_editSelectAll = makeAction("EditSelectAll", QStringLiteral("Alles &markieren"),
                                 QStringLiteral("Alles markieren"), QKeySequence::SelectAll, -1);

    actOnTarget(m_editUndo, &QPlainTextEdit::undo);
    actOnTarget(m_editSelectAll, &QPlainTextEdit::selectAll);
    // textCursor() returns a copy, but removing through it edits the list's own document, so the
    // change shows and can be undone.
    actOnTarget(m_editDelete, [](QPlainTextEdit *box) { box->textCursor().removeSelectedText(); });
    actOnTarget(m_editCut, &QPlainTextEdit::cut);
    actOnTarget(m_editCopy, &QPlainTextEdit::copy);
    actOnTarget(m_editPaste, &QPlainTextEdit::paste);

    m_menu = new QMenu(window);
    m_menu->setObjectName(QStringLiteral("PopupMenuRichEdit"));
    m_menu->addAction(m_editUndo);
    m_menu->addAction(m_editSelectAll);
    m_menu->addAction(m_editDelete);
    m_menu->addSeparator()->setObjectName(QStringLiteral("ppMnuSpace1"));
    m_menu->addAction(m_editCut);
    m_menu->addAction(m_editCopy);
    m_menu->addAction(m_editPaste);
    connect(m_menu, &QMenu::aboutToShow, this, &EditCommands::update);

    for (QPlainTextEdit *box : m_boxes) {
        connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint &pos) {
            // Set before the menu opens, because aboutToShow calls update(), which must judge the
            // entries by this list even if the focus is elsewhere.
            m_target = box;
            m_menu->exec(box->viewport()->mapToGlobal(pos));
        });
        // Shift+F10 opens the menu at the caret, as the menu key does.
        auto *menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), box, nullptr, nullptr,
                                      Qt::WidgetShortcut);
        // Emitting the list's own signal sends the key down the same path as a right click;
        // cursorRect() is in viewport coordinates, which the handler maps to the screen.
        connect(menuKey, &QShortcut::activated, box,
                [box] { Q_EMIT box->customContextMenuRequested(box->cursorRect().bottomLeft()); });
        connect(box, &QPlainTextEdit::selectionChanged, this, &EditCommands::update);
        connect(box, &QPlainTextEdit::undoAvailable, this, &EditCommands::update);
        connect(box, &QPlainTextEdit::textChanged, this, &EditCommands::update);
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The commands follow the focus within the window; a menu or prompt taking the focus
        // for a moment does not change their target.
        if (now && now->window() == m_window) {
            auto *box = qobject_cast<QPlainTextEdit *>(now);
            // The cast gives null for any other kind of control, and null is not among the lists,
            // so focusing the swatch list clears the target and disables all six commands.
            m_target = m_boxes.contains(box) ? box : nullptr;
        }
        update();
    });
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        connect(clipboard, &QClipboard::dataChanged, this, &EditCommands::update);
    }
}

QAction *EditCommands::makeAction(const char *name, const QString &caption, const QString &hint,
                                  QKeySequence::StandardKey shortcut, int imageIndex)
{
    auto *action = new QAction(caption, m_window);
    action->setObjectName(QLatin1String(name));
    action->setStatusTip(hint);
    action->setToolTip(hint);
    action->setShortcut(QKeySequence(shortcut));
    if (imageIndex >= 0) {
        action->setIcon(image(imageIndex));
    }
    // Stays off until update() finds a target on which it would do something.
    action->setEnabled(false);
    // A shortcut works only once its action belongs to a widget; attached to the window, it
    // answers wherever the focus is inside it.
    m_window->addAction(action);
    return action;
}

void EditCommands::actOnTarget(QAction *action,
                               const std::function<void(QPlainTextEdit *)> &command)
{
    connect(action, &QAction::triggered, this, [this, command] {
        m_guard([&] {
            // The target is looked up when the action fires, not when it is connected; without one
            // the command does nothing.
            if (QPlainTextEdit *box = target()) {
                command(box);
            }
        });
    });
}

QPlainTextEdit *EditCommands::target() const
{
    return m_target.data();
}

void EditCommands::detach()
{
    disconnect(qApp, nullptr, this, nullptr);
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        disconnect(clipboard, nullptr, this, nullptr);
    }
    // This drops the menu request handler too, as its connection has this object as context.
    for (QPlainTextEdit *box : std::as_const(m_boxes)) {
        box->disconnect(this);
    }
}

void EditCommands::update()
{
    const QPlainTextEdit *box = target();
    // False without a target, which disables delete, cut and copy together.
    const bool hasSelection = box && box->textCursor().hasSelection();
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();

    m_editUndo->setEnabled(box && box->document()->isUndoAvailable());
    m_editSelectAll->setEnabled(box && !box->document()->isEmpty());
    m_editDelete->setEnabled(hasSelection);
    m_editCut->setEnabled(hasSelection);
    m_editCopy->setEnabled(hasSelection);
    // mimeData() can be null, so it is tested before hasText().
    m_editPaste->setEnabled(box && clipboard && clipboard->hasText());
}
