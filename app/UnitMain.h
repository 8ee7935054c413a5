#ifndef APP_UNITMAIN_H
#define APP_UNITMAIN_H

#include "barsearch.h"
#include "scalepicture.h"

#include <QWidget>

#include <functional>
#include <memory>

class ColorListModel;
class EditCommands;

namespace Ui {
class TfrmMain;
}

/// The main window: the picture of colour scales, and the colours of the last run listed as
/// hexadecimal texts, decimal texts and swatches.
class TfrmMain : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    /// Where the replacement picture is looked for; the program's own directory by default.
    void setPictureDirectory(const QString &directory);
    /// The user's own folder looked in next; userPictureDirectory() by default.
    void setUserPictureDirectory(const QString &directory);
    /// A picture to open at the first show in place of the built-in one and the replacement.
    void setPictureFile(const QString &path);

    const ScalePicture &picture() const { return m_picture; }
    bool isRunning() const { return m_running; }

    /// Starts one sampling run for a press at the given point of the picture.
    void ImageMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                        const QPoint &point);
    /// Opens the picture file named on the command line, or else replaces the built-in picture
    /// with the replacement file beside the program or in the user's folder, if there is one.
    void FormShow();
    /// Replaces the picture with the file; the lists stay as they are.
    void openPicture(const QString &path);

protected:
    /// Asks for the number of colours; the answer is "18" when the prompt is left.
    virtual QString promptCount();
    virtual void showError(const QString &message);
    /// What finds the colour bars of a picture of the user's own, on the search's thread.
    virtual BarSearch::Finder barFinder() const;

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void guarded(const std::function<void()> &body);
    void setPicture(const ScalePicture &picture, bool usersOwn);
    void startBarSearch();
    bool takeDrop(QEvent *event);

    std::unique_ptr<Ui::TfrmMain> m_ui;
    ColorListModel *m_colors;
    EditCommands *m_editCommands = nullptr;
    ScalePicture m_picture;
    // The bars of the picture shown, when it is one of the user's own.
    BarSearch m_barSearch;
    // The search waits for the picture's first paint.
    bool m_barSearchPending = false;
    bool m_usersOwnPicture = false;
    QString m_pictureDirectory;
    QString m_userPictureDirectory;
    QString m_pictureFile;
    bool m_shown = false;
    bool m_running = false;
    bool m_stopRun = false;
};

#endif
