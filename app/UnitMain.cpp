#include "UnitMain.h"
#include "ui_UnitMain.h"

#include "appsetup.h"
#include "builtinpicture.h"
#include "colorlistmodel.h"
#include "colortext.h"
#include "countprompt.h"
#include "editcommands.h"
#include "errorbox.h"
#include "failure.h"
#include "picturedrop.h"
#include "pictureloader.h"
#include "pointtip.h"
#include "pressrun.h"
#include "replacementpicture.h"
#include "runlistfiller.h"
#include "windowlook.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTimer>

TfrmMain::TfrmMain(QWidget *parent)
    : QWidget(parent),
      m_ui(std::make_unique<Ui::TfrmMain>()),
      m_colors(new ColorListModel(this)),
      m_picture(builtInPicture()),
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

    m_ui->Image->setPicture(m_picture, builtInSeeThroughImage(), false);
    m_ui->ListBoxColors->setModel(m_colors);
    for (QPlainTextEdit *box : { m_ui->RichEditColorsHex, m_ui->RichEditColors }) {
        keepSelectionVisible(box);
        // A picture file dropped on a text list is meant for the window; text is the list's.
        box->viewport()->installEventFilter(this);
    }
    setAcceptDrops(true);
    // The tooltip of a picture of the user's own names the point under the pointer.
    m_ui->Image->installEventFilter(this);

    m_editCommands = new EditCommands(this, { m_ui->RichEditColorsHex, m_ui->RichEditColors },
                                      [this](const std::function<void()> &body) {
                                          guarded(body);
                                      });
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
    m_editCommands->detach();
    for (QPlainTextEdit *box : { m_ui->RichEditColorsHex, m_ui->RichEditColors }) {
        box->viewport()->removeEventFilter(this);
    }
    m_ui->Image->removeEventFilter(this);
    // The application's thread pool waits for its searches when the program ends.
    m_barSearch.stop();
}

void TfrmMain::setPictureDirectory(const QString &directory)
{
    m_pictureDirectory = directory;
}

void TfrmMain::setUserPictureDirectory(const QString &directory)
{
    m_userPictureDirectory = directory;
}

void TfrmMain::setPictureFile(const QString &path)
{
    m_pictureFile = path;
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

BarSearch::Finder TfrmMain::barFinder() const
{
    return &BarSearch::findWithLabels;
}

void TfrmMain::setPicture(const ScalePicture &picture, bool usersOwn)
{
    m_picture = picture;
    // The built-in and the replacement picture are read as scales the height of the picture;
    // a figure of the user's own is searched for colour bars, once, from its first paint on
    // (or from a press that comes before it), so that the search cannot hold the paint up.
    m_usersOwnPicture = usersOwn;
    m_barSearch = BarSearch();
    m_barSearchPending = usersOwn;
    if (usersOwn) {
        // The captions belong to the built-in scales, which do not come back.
        for (QWidget *caption :
             { m_ui->Label1, m_ui->Label2, m_ui->Label4, m_ui->Label5, m_ui->Label6 }) {
            caption->hide();
        }
    }
    // The built-in picture keeps its hidden field beyond the control's right edge hidden; a
    // picture from a file scrolls when it is larger than the control.
    // The built-in and the replacement picture draw their bottom-left colour see-through.
    m_ui->Image->setPicture(m_picture, true, !usersOwn);
}

void TfrmMain::startBarSearch()
{
    if (m_barSearchPending) {
        m_barSearchPending = false;
        m_barSearch = BarSearch(m_picture, barFinder());
    }
}

void TfrmMain::FormShow()
{
    if (!m_pictureFile.isEmpty()) {
        setPicture(readPictureFile(m_pictureFile), true);
        return;
    }
    const QString userDirectory =
            m_userPictureDirectory.isEmpty() ? userPictureDirectory() : m_userPictureDirectory;
    if (auto replacement = loadReplacementPicture(m_pictureDirectory, userDirectory)) {
        setPicture(*replacement, false);
    }
}

void TfrmMain::openPicture(const QString &path)
{
    // A figure of the user's own is drawn as it is: on a cropped heat map the bottom-left
    // pixel's colour is a class of data, not a background.
    setPicture(readPictureFile(path), true);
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
    placeOnDesktop(this);
    guarded([this] { FormShow(); });
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // A run in progress sees this at its next event processing and ends there.
    m_stopRun = m_running;
    // A search still running would keep the program computing after its window has gone: the
    // application's thread pool waits for it when the program ends.
    m_barSearch.stop();
    QWidget::closeEvent(event);
}

bool TfrmMain::takeDrop(QEvent *event)
{
    auto *drop = static_cast<QDropEvent *>(event);
    const QString path = droppedPictureFile(drop->mimeData());
    if (path.isEmpty()) {
        return false;
    }
    // Refused, a picture file is still the window's: a text list would take it as text.
    if (!acceptAsCopy(drop)) {
        return true;
    }
    if (event->type() == QEvent::Drop) {
        // Loaded once the drop is over: an error box inside the drop would keep the program the
        // file came from waiting for its end.
        QTimer::singleShot(0, this, [this, path] { guarded([&] { openPicture(path); }); });
    }
    return true;
}

void TfrmMain::dragEnterEvent(QDragEnterEvent *event)
{
    takeDrop(event);
}

void TfrmMain::dragMoveEvent(QDragMoveEvent *event)
{
    takeDrop(event);
}

void TfrmMain::dropEvent(QDropEvent *event)
{
    takeDrop(event);
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->Image) {
        if (event->type() == QEvent::Paint && m_barSearchPending) {
            // Started once this paint is done.
            QTimer::singleShot(0, this, [this] { startBarSearch(); });
        }
        if (event->type() == QEvent::ToolTip && m_usersOwnPicture) {
            showPointTip(static_cast<QHelpEvent *>(event), m_ui->Image, m_picture,
                         m_barSearch.bars());
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (takeDrop(event)) {
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::ImageMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, const QPoint &point)
{
    // A press while a run serves events would start a second run inside the first and
    // interleave their lists.
    if (m_running) {
        return;
    }
    // The search goes on while the prompt waits for the count.
    startBarSearch();
    const QString countText = promptCount();
    if (countText.isEmpty()) {
        return;
    }
    m_running = true;
    m_stopRun = false;
    const auto endRun = qScopeGuard([this] { m_running = false; });
    // A picture dropped while the run lets events in replaces the window's picture, not the
    // one this run reads.
    const ScalePicture picture = m_picture;
    startBarSearch();
    const BarSearch search = m_barSearch;
    RunListFiller filler(m_ui->RichEditColors, m_ui->RichEditColorsHex, m_colors);

    filler.clear();
    const int count = textToInt(countText);
    const auto stopRequested = [this] { return m_stopRun; };
    // A press into a colour bar walks along the bar; anywhere else, down the picture's height.
    const BarSearch::Bars bars = count > 0 ? search.waitForBars() : BarSearch::Bars();
    if (!fillForPress(filler, picture, bars, point, count, stopRequested)) {
        return;
    }
    filler.selectAll();
    m_editCommands->update();
}
