#ifndef APP_EDITCOMMANDS_H
#define APP_EDITCOMMANDS_H

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;
class QPlainTextEdit;
class QWidget;

/// The six edit commands of the window's text lists (undo, select all, delete, cut, copy,
/// paste) with their shortcuts, icons and shared context menu. They act on the text list that
/// has the focus and are available only when they would do something there.
class EditCommands : public QObject
{
    Q_OBJECT

public:
    /// Runs a command's body and reports what it throws; the window's own error handling.
    using Guard = std::function<void(const std::function<void()> &)>;

    /// Adds the commands to window, so that their shortcuts work while it is active, and the
    /// context menu to each of boxes.
    EditCommands(QWidget *window, const QList<QPlainTextEdit *> &boxes, Guard guard);

    /// The text list the commands act on, or none.
    QPlainTextEdit *target() const;
    QMenu *menu() const { return m_menu; }

    /// Reads the target's state and enables the commands that would do something.
    void update();

    /// Stops following the focus, the clipboard and the text lists; the window calls this
    /// while it is destroyed, when the focus moves for the last time.
    void detach();

private:
    QAction *makeAction(const char *name, const QString &caption, const QString &hint,
                        QKeySequence::StandardKey shortcut, int image);
    void actOnTarget(QAction *action, const std::function<void(QPlainTextEdit *)> &command);

    QWidget *m_window;
    QList<QPlainTextEdit *> m_boxes;
    Guard m_guard;
    QMenu *m_menu = nullptr;
    QPointer<QPlainTextEdit> m_target;

    QAction *m_editCopy = nullptr;
    QAction *m_editCut = nullptr;
    QAction *m_editDelete = nullptr;
    QAction *m_editPaste = nullptr;
    QAction *m_editUndo = nullptr;
    QAction *m_editSelectAll = nullptr;
};

#endif
