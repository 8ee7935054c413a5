#ifndef APP_UNITMAIN_H
#define APP_UNITMAIN_H

#include "scalepicture.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class ColorListModel;
class QAction;
class QMenu;
class QPlainTextEdit;

namespace Ui {
class TfrmMain;
}

/// The main window: the picture of colour scales, and the colours of the last run listed as
/// hexadecimal texts, decimal texts and swatches.
class TfrmMain : public QWidget
{
    Q_OBJECT

public:
    /// A text list takes no more lines than this; a run that would add more ends with an error.
    static constexpr int ListCapacity = 1'000'000;

    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    /// Where the replacement picture is looked for; the program's own directory by default.
    void setPictureDirectory(const QString &directory);
    const ScalePicture &picture() const { return m_picture; }
    bool isRunning() const { return m_running; }

    /// Starts one sampling run for a press at the given point of the picture.
    void ImageMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                        const QPoint &point);
    /// Replaces the built-in picture with the file beside the program, if there is one.
    void FormShow();

protected:
    /// Asks for the number of colours; the answer is "18" when the prompt is left.
    virtual QString promptCount();
    virtual void showError(const QString &message);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void guarded(const std::function<void()> &body);
    void setPicture(const ScalePicture &picture);
    void createActions();
    void clearLists();
    void sample(const QPoint &start, int count);
    void updateEditActions();
    QPlainTextEdit *targetTextBox() const;
    void placeOnDesktop();

    std::unique_ptr<Ui::TfrmMain> m_ui;
    ColorListModel *m_colors;
    ScalePicture m_picture;
    QString m_pictureDirectory;
    QMenu *m_popupMenu = nullptr;
    QPointer<QPlainTextEdit> m_target;
    bool m_shown = false;
    bool m_running = false;
    bool m_stopRun = false;

    QAction *m_editCopy = nullptr;
    QAction *m_editCut = nullptr;
    QAction *m_editDelete = nullptr;
    QAction *m_editPaste = nullptr;
    QAction *m_editUndo = nullptr;
    QAction *m_editSelectAll = nullptr;
};

#endif
