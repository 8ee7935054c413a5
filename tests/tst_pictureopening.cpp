/*
 * Checks how the main window takes in a picture from the command line, the program's folder, the
 * user's data folder or a drop, and how the picture is then scrolled, drawn and sampled. Apart
 * from the check of the user folder's name, each test builds a TestWindow, points it at a
 * temporary program folder, shows it and feeds it hand-made events. Results are read back from the
 * picture, the text lists, the scroll offset and the collected errors. A dropped file is loaded
 * later from the event loop, so tests that expect a result from a drop poll for it. The temporary
 * folder and XDG_DATA_HOME are set up anew for each run, which keeps the real user's files out of
 * the results.
 */
#include "UnitMain.h"
#include "filename.h"
#include "pictureview.h"
#include "replacementpicture.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <memory>
#include <optional>

#include <unistd.h>

namespace {

// Colours are numbers with red in the lowest byte: 1 * 65536 + 51 * 256 + 254 = 78846. This is the
// reverse of QRgb's order, so the two kinds must not be compared with each other.
constexpr int Orange = 78846; // red 254, green 51, blue 1
constexpr int Blue = 16711680;
// Serves as the sign that the built-in picture is in use. No picture made by these tests may have
// this height, or a failed load could not be told from a successful one.
constexpr int BuiltInHeight = 289;
const auto InvalidBitmap = QStringLiteral("Bitmap ist ungültig");

// The window with its count prompt and error box answered by the test.
class TestWindow : public TfrmMain
{
public:
    // Taken from the front, one per prompt. A test that sets the list anew also drops any answers
    // left from an earlier run.
    QStringList answers;
    // Grows in the order of the messages and is never cleared here, so a later check has to count
    // the earlier errors too.
    QStringList errors;

protected:
    QString promptCount() override
    {
        return answers.isEmpty() ? QStringLiteral("18") : answers.takeFirst();
    }
    void showError(const QString &message) override { errors.append(message); }
};

// A figure of the given size, white, with a 10-pixel colour bar in its bottom-right corner:
// orange above blue, 50 rows each, and a black bottom-left pixel, which a replacement picture
// draws see-through.
QImage figure(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The bar is cut off at the top of a low picture. With height 40 the loop starts at row 0 and
    // the limit for orange is row -10, so the whole bar is blue; with height 1500, rows 1400 to
    // 1449 are orange and 1450 to 1499 blue.
    for (int y = std::max(0, height - 100); y < height; ++y) {
        for (int x = width - 10; x < width; ++x) {
            image.setPixel(x, y, y < height - 50 ? qRgb(254, 51, 1) : qRgb(0, 0, 255));
        }
    }
    image.setPixel(0, height - 1, qRgb(0, 0, 0));
    return image;
}

// Returns the lines of the text list with the given object name. Empty text gives an empty list,
// because split() would return one empty string; a name that is not found gives an empty list as
// well.
QStringList lines(QWidget &window, const char *name)
{
    const auto *box = window.findChild<QPlainTextEdit *>(QLatin1String(name));
    const QString text = box ? box->toPlainText() : QString();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

PictureView *view(QWidget &window)
{
    return window.findChild<PictureView *>(QStringLiteral("Image"));
}

// Sends one wheel event and returns after it has been handled, so the scroll offset can be checked
// at once. The angle is in Qt's eighths of a degree, 120 for one notch of a common wheel; the
// pixel distance stays empty, which leaves the angle as the only measure of the turn.
void turnWheel(QWidget *widget, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF at(100, 100);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// Sends a drag onto target and, if it was taken, the drop; returns whether it was taken.
bool drag(QWidget *target, QMimeData *mimeData, bool drop = true)
{
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, mimeData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // As with a real drag, a target that refuses the enter event gets neither move nor drop. The
    // result reports only this answer; whether the move or the drop was accepted is not looked at.
    if (!enter.isAccepted()) {
        return false;
    }
    QDragMoveEvent move(at, Qt::CopyAction, mimeData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (drop) {
        QDropEvent dropped(QPointF(at), Qt::CopyAction, mimeData, Qt::LeftButton, Qt::NoModifier);
        // Returns before the window has loaded the file, so callers have to wait for the new
        // picture or the error.
        QApplication::sendEvent(target, &dropped);
    }
    return true;
}

// The caller owns the data and must keep it alive while the events are sent, because they carry
// only a plain pointer to it.
std::unique_ptr<QMimeData> files(const QList<QUrl> &urls)
{
    auto mimeData = std::make_unique<QMimeData>();
    mimeData->setUrls(urls);
    return mimeData;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and around each row of a function
// with a matching _data() slot. No row can therefore rely on files left by the one before.
class tst_PictureOpening : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void commandLineFile_data();
    void commandLineFile();
    void commandLineFileSkipsTheReplacement();

    void userFolder_data();
    void userFolder();
    void userFolderFollowsTheEnvironment_data();
    void userFolderFollowsTheEnvironment();

    void dropReplacesThePicture();
    void dropOfWhatIsNoPictureFile_data();
    void dropOfWhatIsNoPictureFile();
    void dropOfABadFileKeepsThePicture();
    void dropOnATextListOpensThePicture();
    void textStillDragsIntoTheTextLists();

    void wheelScrollsAndStopsAtTheEdges();
    void pressAfterScrollingReadsThePixelUnderThePointer();
    void pictureThatFitsDoesNotScroll();
    void builtInPictureDoesNotScroll();

    void dropIsAlwaysACopy_data();
    void dropIsAlwaysACopy();
    void dropWithoutACopyIsRefused_data();
    void dropWithoutACopyIsRefused();
    void userPicturesAreDrawnAsTheyAre_data();
    void userPicturesAreDrawnAsTheyAre();
    void commandLineFileNamedByItsBytes();
    void outOfMemoryKeepsThePicture();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString save(const QImage &image, const QString &name, const char *format);

    // Optional so that init() can replace the folder for each run; replacing it destroys the old
    // QTemporaryDir, which removes its files.
    std::optional<QTemporaryDir> m_dir;
    QString m_programDir;
    QString m_userDir;
};

void tst_PictureOpening::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    m_programDir = path(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(m_programDir));
    // Must be set before a window is made: without it, a replacement picture in the real user's
    // data folder could take the place of the built-in one and upset the expected heights.
    qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("data"))));
    m_userDir = path(QStringLiteral("data/velmora"));
    QVERIFY(QDir().mkpath(m_userDir));
}

void tst_PictureOpening::cleanup()
{
    qunsetenv("XDG_DATA_HOME");
}

// Writes the image into the temporary folder and returns its full path. A failure ends the whole
// program, because QVERIFY returns without a value and so cannot be used in a function that
// returns a string.
QString tst_PictureOpening::save(const QImage &image, const QString &name, const char *format)
{
    const QString file = path(name);
    if (!image.save(file, format)) {
        qFatal("cannot save %s", qPrintable(file));
    }
    return file;
}

void tst_PictureOpening::commandLineFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("error");

    QTest::newRow("PNG") << "png" << 40 << QString();
    QTest::newRow("broken PNG") << "broken" << BuiltInHeight << InvalidBitmap;
    // The %1 is filled in when the row runs, since the temporary folder's path is not the same for
    // each row.
    QTest::newRow("missing file") << "missing" << BuiltInHeight
                                  << "Datei %1 kann nicht geöffnet werden";
    QTest::newRow("folder") << "folder" << BuiltInHeight << "Datei %1 kann nicht geöffnet werden";
}

void tst_PictureOpening::commandLineFile()
{
    QFETCH(QString, kind);
    QFETCH(int, height);
    QFETCH(QString, error);

    // For the "missing" row nothing is created under this name, so none of the branches below
    // handles it.
    QString file = path(QStringLiteral("figure.png"));
    if (kind == QLatin1String("png")) {
        save(figure(120, 40), QStringLiteral("figure.png"), "PNG");
    } else if (kind == QLatin1String("broken")) {
        save(figure(120, 40), QStringLiteral("whole.png"), "PNG");
        QFile whole(path(QStringLiteral("whole.png")));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile broken(file);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // Drops the last 30 bytes: the PNG's 12-byte end chunk and 18 bytes before it. The start
        // stays intact, so the file opens but does not decode, which separates this error from
        // that of a file that cannot be opened. The QFile writes out its data when it is destroyed
        // at the end of this branch, before the window reads the file.
        broken.write(whole.read(whole.size() - 30));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(file));
    }

    TestWindow window;
    window.setPictureDirectory(m_programDir);
    // The folder and the file are both set before show(), and the errors are looked at only after
    // it.
    window.setPictureFile(file);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.errors,
             error.isEmpty() ? QStringList()
                             : QStringList{ error.contains(QLatin1String("%1")) ? error.arg(file)
                                                                                : error });
    QCOMPARE(window.picture().height(), height);
    // The window works either way: a run reads the picture in use, the figure's blue bar or
    // the built-in picture's first band.
    const bool opened = kind == QLatin1String("png");
    window.answers = { QStringLiteral("1") };
    // Column 115 lies in the figure's bar, columns 110 to 119, and at 40 rows the bar is blue from
    // row 0 on. With a count of 1 only the pressed pixel is read, so one line is expected.
    window.ImageMouseDown(Qt::LeftButton, Qt::NoModifier, opened ? QPoint(115, 0) : QPoint(33, 8));
    QCOMPARE(lines(window, "RichEditColors"),
             QStringList{ QString::number(opened ? Blue : Orange) });
}

void tst_PictureOpening::commandLineFileSkipsTheReplacement()
{
    QImage replacement(4, 4, QImage::Format_RGB32);
    replacement.fill(qRgb(0, 0, 255));
    // A valid replacement picture lies in place, 4 rows high and blue throughout. Height 40 and
    // the white corner below prove that the file named on the command line was used instead.
    QVERIFY(replacement.save(QDir(m_programDir).filePath(replacementFileName()), "BMP"));
    const QString file = save(figure(120, 40), QStringLiteral("figure.png"), "PNG");

    TestWindow window;
    window.setPictureDirectory(m_programDir);
    window.setPictureFile(file);
    window.show();
    QCOMPARE(window.errors, QStringList());
    QCOMPARE(window.picture().height(), 40);
    QCOMPARE(window.picture().pixel(0, 0), 16777215);
}

void tst_PictureOpening::userFolder_data()
{
    // The height tells where the picture came from: 5 rows for the one beside the program, 7 for
    // the one in the user's folder, BuiltInHeight for neither.
    QTest::addColumn<bool>("besideProgram");
    QTest::addColumn<bool>("besideIsBroken");
    QTest::addColumn<bool>("inUserFolder");
    QTest::addColumn<int>("height");
    QTest::addColumn<QStringList>("errors");

    QTest::newRow("user's picture only") << false << false << true << 7 << QStringList();
    QTest::newRow("both: the one beside the program wins")
            << true << false << true << 5 << QStringList();
    // A broken picture beside the program is reported and leads to the built-in one. The good
    // picture in the user's folder is not tried as a second choice, or the height would be 7.
    QTest::newRow("both, the one beside the program broken: it still wins")
            << true << true << true << BuiltInHeight << QStringList{ InvalidBitmap };
    QTest::newRow("neither") << false << false << false << BuiltInHeight << QStringList();
}

void tst_PictureOpening::userFolder()
{
    QFETCH(bool, besideProgram);
    QFETCH(bool, besideIsBroken);
    QFETCH(bool, inUserFolder);
    QFETCH(int, height);
    QFETCH(QStringList, errors);

    const auto bitmap = [](int rows) {
        QImage image(3, rows, QImage::Format_RGB32);
        image.fill(qRgb(254, 51, 1));
        return image;
    };
    if (besideProgram) {
        const QString beside = QDir(m_programDir).filePath(replacementFileName());
        QVERIFY(bitmap(5).save(beside, "BMP"));
        if (besideIsBroken) {
            // 20 bytes hold the 14-byte BMP file header and only the first 6 bytes of the header
            // after it, so the file exists but cannot be decoded.
            QVERIFY(QFile::resize(beside, 20));
        }
    }
    if (inUserFolder) {
        QVERIFY(bitmap(7).save(QDir(m_userDir).filePath(replacementFileName()), "BMP"));
    }
    // A PNG under the replacement's name stays refused in the user's folder as well: the rules
    // are the same as beside the program.
    TestWindow window;
    window.setPictureDirectory(m_programDir);
    window.show();
    QCOMPARE(window.errors, errors);
    QCOMPARE(window.picture().height(), height);
    // The test bitmaps are orange throughout, while the built-in picture is white in its top-left
    // corner.
    QCOMPARE(window.picture().pixel(0, 0), height == BuiltInHeight ? 16777215 : Orange);
}

void tst_PictureOpening::userFolderFollowsTheEnvironment_data()
{
    // An empty value stands for an unset variable. HOME in the expected text is a placeholder for
    // the temporary folder, which is known only when the row runs.
    QTest::addColumn<QByteArray>("dataHome");
    QTest::addColumn<QString>("expected");

    QTest::newRow("XDG_DATA_HOME") << QByteArray("/srv/data") << "/srv/data/velmora";
    QTest::newRow("unset: under the home folder") << QByteArray() << "HOME/.local/share/velmora";
    QTest::newRow("relative: ignored") << QByteArray("data") << "HOME/.local/share/velmora";
}

void tst_PictureOpening::userFolderFollowsTheEnvironment()
{
    QFETCH(QByteArray, dataHome);
    QFETCH(QString, expected);

    // HOME is put back before the comparison, because a failing QCOMPARE leaves the function at
    // once and would leave later tests with the changed value.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(m_dir->path()));
    if (dataHome.isEmpty()) {
        qunsetenv("XDG_DATA_HOME");
    } else {
        qputenv("XDG_DATA_HOME", dataHome);
    }
    // Only the path is compared, so /srv/data need not exist on the machine.
    const QString directory = userPictureDirectory();
    qputenv("HOME", home);
    // Not "Velmora", which is the application's name.
    QCOMPARE(directory, QString(expected).replace(QLatin1String("HOME"), m_dir->path()));
}

void tst_PictureOpening::dropReplacesThePicture()
{
    TestWindow window;
    window.setPictureDirectory(m_programDir);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // No answer is set, so the prompt gives its default of 18 and the run fills the list with 18
    // lines.
    window.ImageMouseDown(Qt::LeftButton, Qt::NoModifier, QPoint(33, 8));
    const QStringList before = lines(window, "RichEditColors");
    QCOMPARE(before.size(), 18);

    const QString file = save(figure(600, 360), QStringLiteral("figure.png"), "PNG");
    // Scrolled before the drop, so that the drop can be seen to start the new picture unscrolled.
    const auto mimeData = files({ QUrl::fromLocalFile(file) });
    QVERIFY(drag(&window, mimeData.get()));
    QTRY_COMPARE(window.picture().height(), 360);
    QCOMPARE(window.errors, QStringList());
    // Opening a picture does not clear the colours of the last run; they stay until the next
    // press.
    QCOMPARE(lines(window, "RichEditColors"), before);
    // The see-through colour is the new picture's bottom-left pixel.
    QCOMPARE(window.picture().seeThroughColor(), 0);
    QCOMPARE(view(window)->scrollOffset(), QPoint(0, 0));
    // The picture is 360 rows high and the control shows 300, so one notch of 60 pixels goes
    // exactly to the lower edge. The offset it leaves lets the second drop show that a new picture
    // resets it.
    turnWheel(view(window), QPoint(0, -120));
    QCOMPARE(view(window)->scrollOffset(), QPoint(0, 60));

    // A second drop starts unscrolled again, and the next run steps by the new height.
    const QString second = save(figure(600, 40), QStringLiteral("second.png"), "PNG");
    const auto secondData = files({ QUrl::fromLocalFile(second) });
    QVERIFY(drag(&window, secondData.get()));
    QTRY_COMPARE(window.picture().height(), 40);
    QCOMPARE(view(window)->scrollOffset(), QPoint(0, 0));
    // Rows 5, 15, 25 and 35 of the bar, all blue; the old height would have stepped by 90.
    window.answers = { QStringLiteral("4") };
    // Called directly, because column 595 lies to the right of the 545 columns the control shows
    // and a click on the unscrolled picture could not reach it.
    window.ImageMouseDown(Qt::LeftButton, Qt::NoModifier, QPoint(595, 5));
    QCOMPARE(lines(window, "RichEditColors"),
             (QStringList{ "16711680", "16711680", "16711680", "16711680" }));
}

void tst_PictureOpening::dropOfWhatIsNoPictureFile_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("two files") << "two";
    QTest::newRow("folder") << "folder";
    QTest::newRow("remote address") << "remote";
    QTest::newRow("plain text") << "text";
}

void tst_PictureOpening::dropOfWhatIsNoPictureFile()
{
    QFETCH(QString, kind);

    const QString file = save(figure(120, 40), QStringLiteral("figure.png"), "PNG");
    const QString other = save(figure(120, 50), QStringLiteral("other.png"), "PNG");
    auto mimeData = std::make_unique<QMimeData>();
    // Both files are good pictures, so only their number can be the reason for the refusal.
    if (kind == QLatin1String("two")) {
        mimeData->setUrls({ QUrl::fromLocalFile(file), QUrl::fromLocalFile(other) });
    } else if (kind == QLatin1String("folder")) {
        mimeData->setUrls({ QUrl::fromLocalFile(m_dir->path()) });
    } else if (kind == QLatin1String("remote")) {
        mimeData->setUrls({ QUrl(QStringLiteral("https://example.org/figure.png")) });
    } else {
        // The text is the path of a picture that exists; a path given as text, not as a URL, must
        // not be opened.
        mimeData->setText(file);
    }

    TestWindow window;
    window.setPictureDirectory(m_programDir);
    window.show();
    QVERIFY(!drag(&window, mimeData.get()));
    // Leaves time for a load put off to the event loop. Without the wait, the checks below would
    // pass even if one were still pending.
    QTest::qWait(20);
    QCOMPARE(window.picture().height(), BuiltInHeight);
    QCOMPARE(window.errors, QStringList());
}

void tst_PictureOpening::dropOfABadFileKeepsThePicture()
{
    TestWindow window;
    window.setPictureDirectory(m_programDir);
    window.show();
    const QString first = save(figure(120, 40), QStringLiteral("figure.png"), "PNG");
    const auto firstData = files({ QUrl::fromLocalFile(first) });
    QVERIFY(drag(&window, firstData.get()));
    // A dropped 40-row picture is in use first, so that keeping the current picture can be told
    // from falling back to the built-in one, whose height is 289.
    QTRY_COMPARE(window.picture().height(), 40);

    QFile bad(path(QStringLiteral("bad.jpg")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("\xff\xd8\xff\xe0 not much of a JPEG");
    // Closing writes the bytes to disk before the window reads the file.
    bad.close();
    const auto badData = files({ QUrl::fromLocalFile(bad.fileName()) });
    // The drag is accepted even though the content is bad: that shows only on loading, after the
    // drop. The same holds for the file below that does not exist.
    QVERIFY(drag(&window, badData.get()));
    QTRY_COMPARE(window.errors, QStringList{ InvalidBitmap });
    QCOMPARE(window.picture().height(), 40);

    const QString gone = path(QStringLiteral("gone.png"));
    const auto goneData = files({ QUrl::fromLocalFile(gone) });
    QVERIFY(drag(&window, goneData.get()));
    QTRY_COMPARE(window.errors.size(), 2);
    QCOMPARE(window.errors.last(), QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(gone));
    QCOMPARE(window.picture().height(), 40);
}

void tst_PictureOpening::dropOnATextListOpensThePicture()
{
    TestWindow window;
    window.setPictureDirectory(m_programDir);
    window.show();
    auto *box = window.findChild<QPlainTextEdit *>(QStringLiteral("RichEditColorsHex"));
    QVERIFY(box);
    const QString file = save(figure(120, 40), QStringLiteral("figure.png"), "PNG");
    auto mimeData = files({ QUrl::fromLocalFile(file) });
    // File managers offer the address as text too; the text list must not take it as text.
    mimeData->setText(QUrl::fromLocalFile(file).toString());
    // Sent to the viewport, the child widget that covers the text area and receives the drags of a
    // QPlainTextEdit.
    QVERIFY(drag(box->viewport(), mimeData.get()));
    QTRY_COMPARE(window.picture().height(), 40);
    QCOMPARE(box->toPlainText(), QString());
}

void tst_PictureOpening::textStillDragsIntoTheTextLists()
{
    TestWindow window;
    window.setPictureDirectory(m_programDir);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *box = window.findChild<QPlainTextEdit *>(QStringLiteral("RichEditColors"));
    QVERIFY(box);
    QMimeData text;
    text.setText(QStringLiteral("#0133FE"));
    // Text without a file address must still reach the list's own handling. The list was empty, so
    // its whole content afterwards is the dropped text.
    QVERIFY(drag(box->viewport(), &text));
    QCOMPARE(box->toPlainText(), QStringLiteral("#0133FE"));
    QCOMPARE(window.picture().height(), BuiltInHeight);
}

void tst_PictureOpening::wheelScrollsAndStopsAtTheEdges()
{
    TestWindow window;
    window.setPictureDirectory(m_programDir);
    window.setPictureFile(save(figure(2000, 1500), QStringLiteral("figure.png"), "PNG"));
    window.show();
    PictureView *image = view(window);
    QCOMPARE(image->scrollOffset(), QPoint(0, 0));

    // One notch: three lines of 20 pixels.
    turnWheel(image, QPoint(0, -120));
    QCOMPARE(image->scrollOffset(), QPoint(0, 60));
    turnWheel(image, QPoint(0, 120));
    QCOMPARE(image->scrollOffset(), QPoint(0, 0));
    // A turn upwards at the top edge must neither make the offset negative nor be saved up for
    // later turns.
    turnWheel(image, QPoint(0, 120));
    QCOMPARE(image->scrollOffset(), QPoint(0, 0));
    // Shift turns the wheel sideways; so does a horizontal wheel.
    turnWheel(image, QPoint(0, -120), Qt::ShiftModifier);
    QCOMPARE(image->scrollOffset(), QPoint(60, 0));
    turnWheel(image, QPoint(-120, 0));
    QCOMPARE(image->scrollOffset(), QPoint(120, 0));
    // A high-resolution wheel's small steps add up to the same distance.
    for (int i = 0; i < 8; ++i) {
        // Eight steps of 15 make 120, one notch. Each is worth 7.5 pixels, so rounding each step
        // on its own would end at 56 or 64 instead of 60.
        turnWheel(image, QPoint(0, -15));
    }
    QCOMPARE(image->scrollOffset(), QPoint(120, 60));
    // Far past the edges: the last row and column lie on the control's last ones.
    for (int i = 0; i < 40; ++i) {
        turnWheel(image, QPoint(0, -120));
        turnWheel(image, QPoint(-120, 0));
    }
    QCOMPARE(image->scrollOffset(), QPoint(2000 - 545, 1500 - 300));
}

void tst_PictureOpening::pressAfterScrollingReadsThePixelUnderThePointer()
{
    TestWindow window;
    window.setPictureDirectory(m_programDir);
    window.setPictureFile(save(figure(2000, 1500), QStringLiteral("figure.png"), "PNG"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PictureView *image = view(window);
    for (int i = 0; i < 40; ++i) {
        turnWheel(image, QPoint(0, -120));
        turnWheel(image, QPoint(0, -120), Qt::ShiftModifier);
    }
    QCOMPARE(image->scrollOffset(), QPoint(1455, 1200));

    // The control's point (540, 230) shows the picture's (1995, 1430): the bar's orange part.
    const QPoint onTheBar(540, 230);
    // The drawing is checked before the press, so that a failure shows whether the scrolled
    // drawing or the reading of the pixel is at fault.
    QCOMPARE(image->grab().toImage().pixel(onTheBar), qRgb(254, 51, 1));
    window.answers = { QStringLiteral("3") };
    // A real click on the control, not a direct call of ImageMouseDown(), so that the conversion
    // from the control's point to the picture's is tested as well. Samples are taken at rows 1430,
    // 1930 and 2430; the last two lie outside the 1500 rows and give -1.
    QTest::mouseClick(image, Qt::LeftButton, Qt::NoModifier, onTheBar);
    // The step is the full height divided by the count: 500 rows, so the second sample falls
    // below the picture.
    QCOMPARE(lines(window, "RichEditColors"), (QStringList{ "78846", "-1", "-1" }));

    // With the offset (1455, 1200) this is the picture's (1999, 1499), its very last pixel. An
    // offset or edge wrong by one would show here.
    const QPoint lastPixel(544, 299);
    QCOMPARE(image->grab().toImage().pixel(lastPixel), qRgb(0, 0, 255));
    window.answers = { QStringLiteral("1") };
    QTest::mouseClick(image, Qt::LeftButton, Qt::NoModifier, lastPixel);
    QCOMPARE(lines(window, "RichEditColors"), QStringList{ QString::number(Blue) });
}

void tst_PictureOpening::pictureThatFitsDoesNotScroll()
{
    TestWindow window;
    window.setPictureDirectory(m_programDir);
    // Exactly the size of the control, the largest picture that must not scroll.
    window.setPictureFile(save(figure(545, 300), QStringLiteral("figure.png"), "PNG"));
    window.show();
    PictureView *image = view(window);
    turnWheel(image, QPoint(0, -120));
    turnWheel(image, QPoint(-120, 0));
    QCOMPARE(image->scrollOffset(), QPoint(0, 0));
    // Column 1, because the figure's pixel in column 0 of the last row is black.
    QCOMPARE(image->grab().toImage().pixel(QPoint(1, 299)), qRgb(255, 255, 255));
    window.answers = { QStringLiteral("1") };
    QTest::mouseClick(image, Qt::LeftButton, Qt::NoModifier, QPoint(540, 299));
    QCOMPARE(lines(window, "RichEditColors"), QStringList{ QString::number(Blue) });
}

void tst_PictureOpening::builtInPictureDoesNotScroll()
{
    // 991 columns wide, but the field right of column 544 is never shown.
    TestWindow window;
    window.setPictureDirectory(m_programDir);
    window.show();
    PictureView *image = view(window);
    // Both turns go sideways, the direction in which the picture is wider than the control; its
    // 289 rows fit into the 300 anyway.
    turnWheel(image, QPoint(-120, 0));
    turnWheel(image, QPoint(0, -120), Qt::ShiftModifier);
    QCOMPARE(image->scrollOffset(), QPoint(0, 0));
}

void tst_PictureOpening::dropIsAlwaysACopy_data()
{
    QTest::addColumn<bool>("loads");

    QTest::newRow("a picture") << true;
    QTest::newRow("a file that fails to load") << false;
}

void tst_PictureOpening::dropIsAlwaysACopy()
{
    QFETCH(bool, loads);

    TestWindow window;
    window.setPictureDirectory(m_programDir);
    window.show();
    QString file = save(figure(120, 40), QStringLiteral("figure.png"), "PNG");
    if (!loads) {
        // At 100 bytes the file still opens but no longer decodes, so the drop is taken and the
        // error comes from the load afterwards.
        QFile::resize(file, 100);
    }
    const auto mimeData = files({ QUrl::fromLocalFile(file) });

    // A source that offers all three and proposes a move, as file managers do with Shift held:
    // the drop is taken, but as a copy, so that the source keeps its file.
    const QPoint at(10, 10);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    // The events are built by hand because drag() offers nothing but a copy.
    QDragEnterEvent enter(at, offered, mimeData.get(), Qt::LeftButton, Qt::ShiftModifier);
    enter.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(&window, &enter);
    QVERIFY(enter.isAccepted());
    // Each event carries its own action, so the window has to set the copy anew on enter, move and
    // drop. The drop's action matters most: a source told of a move may delete its file.
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QDragMoveEvent move(at, offered, mimeData.get(), Qt::LeftButton, Qt::ShiftModifier);
    move.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(&window, &move);
    QCOMPARE(move.dropAction(), Qt::CopyAction);
    QDropEvent dropped(QPointF(at), offered, mimeData.get(), Qt::LeftButton, Qt::ShiftModifier);
    dropped.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(&window, &dropped);
    QVERIFY(dropped.isAccepted());
    QCOMPARE(dropped.dropAction(), Qt::CopyAction);

    if (loads) {
        QTRY_COMPARE(window.picture().height(), 40);
    } else {
        QTRY_COMPARE(window.errors, QStringList{ InvalidBitmap });
    }
    QVERIFY(QFile::exists(file));
}

void tst_PictureOpening::dropWithoutACopyIsRefused_data()
{
    QTest::addColumn<Qt::DropActions>("offered");
    QTest::addColumn<Qt::DropAction>("proposed");
    QTest::addColumn<bool>("ontoTextList");
    QTest::addColumn<bool>("taken");

    // Held as Qt::DropActions because a value streamed into a row must have exactly the column's
    // type; a bare Qt::CopyAction is a Qt::DropAction.
    const Qt::DropActions copyOnly(Qt::CopyAction);
    const Qt::DropActions moveOnly(Qt::MoveAction);
    const Qt::DropActions linkOnly(Qt::LinkAction);
    QTest::newRow("copy only") << copyOnly << Qt::CopyAction << false << true;
    QTest::newRow("copy or move, move proposed")
            << (Qt::CopyAction | Qt::MoveAction) << Qt::MoveAction << false << true;
    // A file manager's Shift-drag: whatever it is told, the source may delete the file.
    QTest::newRow("move only") << moveOnly << Qt::MoveAction << false << false;
    // The data also carries the address as text, so the list's own text handling could take what
    // the window refuses.
    QTest::newRow("move only, onto a text list") << moveOnly << Qt::MoveAction << true << false;
    QTest::newRow("link only") << linkOnly << Qt::LinkAction << false << false;
}

void tst_PictureOpening::dropWithoutACopyIsRefused()
{
    QFETCH(Qt::DropActions, offered);
    QFETCH(Qt::DropAction, proposed);
    QFETCH(bool, ontoTextList);
    QFETCH(bool, taken);

    TestWindow window;
    window.setPictureDirectory(m_programDir);
    window.show();
    auto *box = window.findChild<QPlainTextEdit *>(QStringLiteral("RichEditColorsHex"));
    QVERIFY(box);
    QWidget *target = ontoTextList ? box->viewport() : static_cast<QWidget *>(&window);
    const QString file = save(figure(120, 40), QStringLiteral("figure.png"), "PNG");
    auto mimeData = files({ QUrl::fromLocalFile(file) });
    // File managers offer the address as text too.
    mimeData->setText(QUrl::fromLocalFile(file).toString());

    const QPoint at(10, 10);
    QDragEnterEvent enter(at, offered, mimeData.get(), Qt::LeftButton, Qt::NoModifier);
    enter.setDropAction(proposed);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, offered, mimeData.get(), Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(proposed);
    QApplication::sendEvent(target, &move);
    // Sent even where the drag was refused: the drop must not load the file either.
    QDropEvent dropped(QPointF(at), offered, mimeData.get(), Qt::LeftButton, Qt::NoModifier);
    dropped.setDropAction(proposed);
    QApplication::sendEvent(target, &dropped);

    QCOMPARE(enter.isAccepted(), taken);
    QCOMPARE(move.isAccepted(), taken);
    QCOMPARE(dropped.isAccepted(), taken);
    if (taken) {
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QCOMPARE(move.dropAction(), Qt::CopyAction);
        QCOMPARE(dropped.dropAction(), Qt::CopyAction);
        QTRY_COMPARE(window.picture().height(), 40);
    } else {
        // A drop that was taken loads its file on the next turn of the event loop.
        QCoreApplication::processEvents();
        QCOMPARE(window.picture().height(), BuiltInHeight);
    }
    // Neither a taken nor a refused file drop may leave its address in the list as text.
    QCOMPARE(box->toPlainText(), QString());
    QCOMPARE(window.errors, QStringList());
}

void tst_PictureOpening::userPicturesAreDrawnAsTheyAre_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("seeThrough");

    QTest::newRow("file on the command line") << "command line" << false;
    QTest::newRow("dropped file") << "drop" << false;
    QTest::newRow("replacement picture") << "replacement" << true;
}

void tst_PictureOpening::userPicturesAreDrawnAsTheyAre()
{
    QFETCH(QString, route);
    QFETCH(bool, seeThrough);

    // The figure's bottom-left pixel is black, and so is its one above.
    QImage picture = figure(120, 40);
    // A second pixel in the see-through colour shows that the colour counts, not just the one
    // corner pixel from which it is taken.
    picture.setPixel(0, 38, qRgb(0, 0, 0));
    TestWindow window;
    window.setPictureDirectory(m_programDir);
    if (route == QLatin1String("command line")) {
        window.setPictureFile(save(picture, QStringLiteral("figure.png"), "PNG"));
    } else if (route == QLatin1String("replacement")) {
        QVERIFY(picture.save(QDir(m_programDir).filePath(replacementFileName()), "BMP"));
    }
    window.show();
    if (route == QLatin1String("drop")) {
        const auto mimeData =
                files({ QUrl::fromLocalFile(save(picture, QStringLiteral("figure.png"), "PNG")) });
        // A drop needs the window already shown, whereas the other two routes have to be prepared
        // before show().
        QVERIFY(drag(&window, mimeData.get()));
    }
    QTRY_COMPARE(window.picture().height(), 40);

    // The whole window is grabbed, not just the control, so that the window's background is there
    // to be seen through the picture.
    const QImage shown = window.grab().toImage();
    const QPoint bottomLeft = view(window)->mapTo(&window, QPoint(0, 39));
    const QRgb background = window.palette().color(QPalette::Button).rgb();
    const QRgb black = qRgb(0, 0, 0);
    QCOMPARE(shown.pixel(bottomLeft), seeThrough ? background : black);
    QCOMPARE(shown.pixel(bottomLeft - QPoint(0, 1)), seeThrough ? background : black);
    // The white neighbour is drawn on each route: only pixels of the see-through colour may be
    // left out.
    QCOMPARE(shown.pixel(bottomLeft + QPoint(1, 0)), qRgb(255, 255, 255));
}

void tst_PictureOpening::commandLineFileNamedByItsBytes()
{
    // "figur\xe9.png" in Latin-1: the window opens it by its bytes, as the program's command
    // line hands it over.
    const QString saved = save(figure(120, 40), QStringLiteral("figure.png"), "PNG");
    const QByteArray name = QFile::encodeName(path(QString())) + "/figur\xe9.png";
    // Renamed with the system call because the byte e9 before a dot is not valid UTF-8, so the
    // name is handled as plain bytes.
    QCOMPARE(::rename(QFile::encodeName(saved).constData(), name.constData()), 0);
    // Removes the file by the same bytes when the function ends, also after a failed check,
    // because QTemporaryDir's own removal works with QString names.
    const auto remove = qScopeGuard([&name] { ::unlink(name.constData()); });

    TestWindow window;
    window.setPictureDirectory(m_programDir);
    window.setPictureFile(decodeFileName(name));
    window.show();
    QCOMPARE(window.errors, QStringList());
    QCOMPARE(window.picture().height(), 40);
}

void tst_PictureOpening::outOfMemoryKeepsThePicture()
{
    if (UnderAddressSanitizer) {
        QSKIP("AddressSanitizer ends the program where an allocation fails");
    }
    TestWindow window;
    window.setPictureDirectory(m_programDir);
    window.setPictureFile(save(figure(120, 40), QStringLiteral("figure.png"), "PNG"));
    window.show();
    QCOMPARE(window.picture().height(), 40);

    // The pixel limit in one bit per pixel: 8 MB to decode, a quarter of a gigabyte at 32 bits.
    QImage largest(8192, 8192, QImage::Format_Mono);
    largest.fill(0);
    // The large file is written before the limit is set, so that only the window's load has to
    // cope with it.
    const auto mimeData =
            files({ QUrl::fromLocalFile(save(largest, QStringLiteral("largest.png"), "PNG")) });
    {
        const AddressSpaceLimit limit(qint64(128) << 20);
        QVERIFY(drag(&window, mimeData.get()));
        // Waited for inside the block, because the load runs from the event loop after drag() has
        // returned; by the end of the block the limit object is gone.
        QTRY_COMPARE(window.errors.size(), 1);
    }
    QCOMPARE(window.errors, QStringList{ QStringLiteral("Zu wenig Arbeitsspeicher") });
    QCOMPARE(window.picture().height(), 40);
    // The control must still draw the old figure too: white at column 50 and the blue bar at
    // column 115.
    const QImage shown = view(window)->grab().toImage();
    QCOMPARE(shown.pixel(50, 0), qRgb(255, 255, 255));
    QCOMPARE(shown.pixel(115, 0), qRgb(0, 0, 255));
}

// Creates the QApplication the widgets need and runs the private slots as tests. The moc output is
// included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_PictureOpening)
#include "tst_pictureopening.moc"
