/*
 * Drives the main window, its count prompt and its error box as a user would, and checks what they
 * show and what they leave behind. Most tests follow one path: a press on the picture asks for a
 * count, colours are sampled down the picture from the pressed row, and the decimal list, the
 * hexadecimal list and the swatches are filled with them. TestWindow answers the prompt and
 * collects the messages, so no modal dialog stops a run. Tests of focus, shortcuts or drawing
 * first show the window and wait until it is exposed or active, because focus counts only in an
 * active window.
 */
#include "UnitMain.h"
#include "appsetup.h"
#include "countprompt.h"
#include "errorbox.h"
#include "pictureview.h"

#include <QAbstractItemModel>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

namespace {

// The window with its count prompt and error box answered by the test.
class TestWindow : public TfrmMain
{
public:
    // Answers still to be given, first one first; each prompt takes one off.
    QStringList answers;
    // Messages in the order they came; an empty list means that the run reported nothing.
    QStringList errors;
    int prompts = 0;

protected:
    // With no queued answer it gives "18", what the real prompt offers. An empty string that was
    // queued is still an answer and is passed on as it is, which emptyAnswerKeepsTheLists relies
    // on.
    QString promptCount() override
    {
        ++prompts;
        return answers.isEmpty() ? QStringLiteral("18") : answers.takeFirst();
    }
    // Records the message just as the window hands it over, before the error box adds a full stop,
    // so expected texts in the window tests end without one.
    void showError(const QString &message) override { errors.append(message); }
};

// What 18 samples give from a press at (33, 8). The picture has 289 rows, so the step is 289 / 18
// = 16 and the rows read are 8, 24 and so on to 8 + 17 * 16 = 280. Each number is red + 256 *
// green + 65536 * blue: the first pixel, (254, 51, 1), gives 254 + 13056 + 65536 = 78846. The
// value 65278 stands twice because equal neighbours are listed separately.
const QStringList BandDecimals = {
    "78846",   "19966",   "26878",   "33790",   "40446",   "47358",
    "54270",   "60926",   "65278",   "65278",   "588525",  "1504466",
    "2354616", "3204765", "4054914", "4970856", "5821005", "6736947",
};
// The same numbers in hexadecimal, six digits, so blue comes first and red last: 78846 is 0133FE,
// blue 01, green 33, red FE. Both lists must stay in step, entry for entry.
const QStringList BandHexes = {
    "#0133FE", "#004DFE", "#0068FE", "#0083FE", "#009DFE", "#00B8FE",
    "#00D3FE", "#00EDFE", "#00FEFE", "#00FEFE", "#08FAED", "#16F4D2",
    "#23EDB8", "#30E69D", "#3DDF82", "#4BD968", "#58D24D", "#66CC33",
};

// Finds a descendant by object name and type. A missing one ends the whole program through qFatal,
// so callers can use the result without a null check; QVERIFY would not compile here, as it
// returns without a value.
template<typename T>
T *child(QWidget &window, const char *name)
{
    auto *widget = window.findChild<T *>(QLatin1String(name));
    if (!widget) {
        qFatal("no child %s", name);
    }
    return widget;
}

QPlainTextEdit *decimalList(QWidget &window)
{
    return child<QPlainTextEdit>(window, "RichEditColors");
}

QPlainTextEdit *hexList(QWidget &window)
{
    return child<QPlainTextEdit>(window, "RichEditColorsHex");
}

QListView *swatchList(QWidget &window)
{
    return child<QListView>(window, "ListBoxColors");
}

// Reads the display text of the rows from the model, so it also covers rows scrolled out of view.
QStringList swatchTexts(QWidget &window)
{
    QStringList texts;
    const QAbstractItemModel *model = swatchList(window)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        texts.append(model->index(row, 0).data().toString());
    }
    return texts;
}

// Splitting an empty text would give one empty string, not an empty list, so the empty box is
// handled apart; tests can then use isEmpty() for "nothing listed". Lines are paragraphs here: a
// line wrapped on screen still counts once.
QStringList lines(const QPlainTextEdit *box)
{
    const QString text = box->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// characterCount() includes the closing paragraph separator, hence the minus one: "78846" counts 6
// and its selection ends at 5. In an empty box start and end are both 0 and would match, so the
// last condition rules that out.
bool wholeTextSelected(const QPlainTextEdit *box)
{
    const QTextCursor cursor = box->textCursor();
    return cursor.selectionStart() == 0
            && cursor.selectionEnd() == box->document()->characterCount() - 1
            && !box->toPlainText().isEmpty();
}

QAction *action(QWidget &window, const char *name)
{
    return child<QAction>(window, name);
}

// Runs the press handler directly, without a mouse event, so it works on a window that is not
// shown. The answer replaces whatever was still queued. The default point lies in the first band,
// so an answer of "1" lists just 78846.
void press(TestWindow &window, const QString &answer, const QPoint &point = QPoint(33, 8))
{
    window.answers = { answer };
    window.ImageMouseDown(Qt::LeftButton, Qt::NoModifier, point);
}

} // namespace

// Slots ending in _data supply the rows for the test of the same name. Tests build their own
// windows, so no list contents carry over from one to the next. The clipboard is shared, however,
// and tests that need certain contents there set them first.
class tst_UnitMain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void controls_data();
    void controls();
    void texts();
    void windowIsFixedAndTabOrderRunsFromTheSwatches();

    void clickOnTheScaleListsItsBands();
    void everyMouseButtonStartsARun_data();
    void everyMouseButtonStartsARun();
    void pressBelowThePictureListsNoPixels();
    void everyListedColourTakesOneLine_data();
    void everyListedColourTakesOneLine();
    void pressInsideAPixelReadsThatPixel();
    void emptyAnswerKeepsTheLists();
    void badCountEmptiesTheListsAndReportsTheText();
    void zeroOrNegativeCountEmptiesTheListsSilently_data();
    void zeroOrNegativeCountEmptiesTheListsSilently();
    void promptLeftWithoutOkRunsWithEighteen();
    void promptOffersEighteenSelected();

    void errorBoxText_data();
    void errorBoxText();
    void errorBoxShowsTitleIconAndMessage();

    void pictureDrawsWhiteSeeThrough();
    void replacementIsLoadedOnceAtFirstShow();

    void swatchesArePaintedInTheirColours();

    void commandsFollowTheFocus();
    void copyPutsAllLinesOnTheClipboard();
    void swatchListCopiesNothing();
    void deleteWithoutSelectionDeletesTheNextCharacter();
    void runLeavesNothingToUndo();
    void pasteInsertsAndTheNextRunEmpties();
    void menuShowsTheCommandsInOrder();
    void shiftF10OpensTheMenu();
};

void tst_UnitMain::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");

    // The picture control is 300 rows high while the built-in picture has 289, which leaves rows
    // at the bottom that can be pressed but hold no pixel.
    QTest::newRow("picture") << "Image" << QRect(8, 32, 545, 300);
    QTest::newRow("18-colour caption") << "Label1" << QRect(16, 12, 52, 13);
    QTest::newRow("72-colour caption") << "Label2" << QRect(75, 12, 54, 13);
    QTest::newRow("25-colour caption") << "Label4" << QRect(136, 12, 50, 13);
    QTest::newRow("100-colour caption") << "Label5" << QRect(197, 12, 50, 13);
    QTest::newRow("instructions") << "Label3" << QRect(568, 13, 241, 109);
    QTest::newRow("hexadecimal list") << "RichEditColorsHex" << QRect(568, 128, 81, 201);
    QTest::newRow("decimal list") << "RichEditColors" << QRect(648, 128, 81, 201);
    QTest::newRow("swatch list") << "ListBoxColors" << QRect(728, 128, 81, 201);
}

void tst_UnitMain::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);

    TestWindow window;
    auto *control = window.findChild<QWidget *>(name);
    QVERIFY(control);
    // Geometry is relative to the parent, so the numbers in the table mean window coordinates only
    // if the control sits directly in the window.
    QCOMPARE(control->parentWidget(), &window);
    QCOMPARE(control->geometry(), geometry);
}

void tst_UnitMain::texts()
{
    TestWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Velmora"));
    QCOMPARE(window.objectName(), QStringLiteral("frmMain"));
    QCOMPARE(child<QLabel>(window, "Label1")->text(), QStringLiteral("18-color"));
    QCOMPARE(child<QLabel>(window, "Label2")->text(), QStringLiteral("72-color"));
    QCOMPARE(child<QLabel>(window, "Label4")->text(), QStringLiteral("25-color"));
    QCOMPARE(child<QLabel>(window, "Label5")->text(), QStringLiteral("100-color"));
    QCOMPARE(child<QLabel>(window, "Label6")->text(), QStringLiteral("Farbkreis"));
    QCOMPARE(child<QLabel>(window, "Label6")->pos(), QPoint(376, 12));
    QCOMPARE(child<QLabel>(window, "Label3")->text(),
             QStringLiteral("Anleitung:\n\n1. In die Skala klicken, um die Anfangsfarbe zu\n"
                            "    wählen.\n\n2. Anzahl der Farben der Skala im Dialog\n"
                            "    eingeben."));
    QCOMPARE(child<QWidget>(window, "Image")->cursor().shape(), Qt::CrossCursor);
    // A new window has empty lists: nothing is sampled before the first press.
    QVERIFY(lines(decimalList(window)).isEmpty());
    QVERIFY(lines(hexList(window)).isEmpty());
    QCOMPARE(swatchList(window)->model()->rowCount(), 0);
}

void tst_UnitMain::windowIsFixedAndTabOrderRunsFromTheSwatches()
{
    TestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), QSize(821, 340));
    // Minimum and maximum both equal the size, which is what keeps the user from resizing the
    // window.
    QCOMPARE(window.minimumSize(), QSize(821, 340));
    QCOMPARE(window.maximumSize(), QSize(821, 340));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);

    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The swatch list has the focus first, without a click. Tab then goes to the decimal list and
    // on to the hexadecimal one.
    QCOMPARE(QApplication::focusWidget(), swatchList(window));
    QTest::keyClick(swatchList(window), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), decimalList(window));
    // A QPlainTextEdit by default takes Tab as a character to insert; here it has to pass the
    // focus on instead.
    QTest::keyClick(decimalList(window), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), hexList(window));
    QCOMPARE(child<QWidget>(window, "Image")->focusPolicy(), Qt::NoFocus);
}

void tst_UnitMain::clickOnTheScaleListsItsBands()
{
    TestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // A real click at (33, 8) of the picture, which sits at (8, 32) in the window.
    QTest::mouseClick(child<QWidget>(window, "Image"), Qt::LeftButton, Qt::NoModifier,
                      QPoint(33, 8));

    // A click sends a press and a release; only one of them may start a run.
    QCOMPARE(window.prompts, 1);
    QCOMPARE(lines(decimalList(window)), BandDecimals);
    QCOMPARE(lines(hexList(window)), BandHexes);
    QCOMPARE(swatchTexts(window), BandDecimals);
    // A run leaves both texts fully selected, so that they can be copied at once.
    QVERIFY(wholeTextSelected(decimalList(window)));
    QVERIFY(wholeTextSelected(hexList(window)));
    QVERIFY(window.errors.isEmpty());
}

void tst_UnitMain::everyMouseButtonStartsARun_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    // The modifiers are wrapped explicitly because the type streamed into a row must be exactly
    // that of its column, and Qt::NoModifier alone is an enumerator, not a flags value.
    QTest::newRow("right button") << Qt::RightButton << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("middle button") << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("with shift, ctrl and alt")
            << Qt::LeftButton
            << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

void tst_UnitMain::everyMouseButtonStartsARun()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    TestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(child<QWidget>(window, "Image"), button, modifiers, QPoint(33, 20));

    // Pressed lower in the first band: the last of the 18 samples falls below the picture.
    QCOMPARE(window.prompts, 1);
    // Starting at row 20 with a step of 16, the first 17 samples end at row 276 and give the
    // entries from the second on. The eighteenth would be row 292, past the last row, 288, and is
    // listed as -1, not left out.
    QCOMPARE(lines(decimalList(window)), BandDecimals.mid(1) + QStringList{ "-1" });
    // -1 written as 32 bits in hexadecimal is FFFFFFFF, so a point without a pixel shows eight
    // digits instead of six.
    QCOMPARE(lines(hexList(window)), BandHexes.mid(1) + QStringList{ "#FFFFFFFF" });
}

void tst_UnitMain::pressBelowThePictureListsNoPixels()
{
    TestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The control is 300 rows high, the picture 289.
    QTest::mouseClick(child<QWidget>(window, "Image"), Qt::LeftButton, Qt::NoModifier,
                      QPoint(33, 295));

    // Row 295 is already below the picture and the samples only go further down, yet the count is
    // kept: 18 entries, none of them a colour.
    QCOMPARE(lines(decimalList(window)), QStringList(18, QStringLiteral("-1")));
    QCOMPARE(lines(hexList(window)), QStringList(18, QStringLiteral("#FFFFFFFF")));
    QCOMPARE(swatchTexts(window), QStringList(18, QStringLiteral("-1")));
}

void tst_UnitMain::everyListedColourTakesOneLine_data()
{
    QTest::addColumn<QString>("family");

    QTest::newRow("window font") << QString();
    QTest::newRow("fallback font") << QStringLiteral("DejaVu Sans");
}

// "#FFFFFFFF" is wider than the hexadecimal list's text width; wrapped, it would read as a
// seven-digit colour followed by a colour "F".
void tst_UnitMain::everyListedColourTakesOneLine()
{
    QFETCH(QString, family);

    TestWindow window;
    if (!family.isEmpty()) {
        const QFont font(family, 8);
        // QFontInfo tells the font really in use, not the one asked for. Without this check a
        // missing family would be replaced silently and the row would measure some other font.
        QCOMPARE(QFontInfo(font).family(), family);
        hexList(window)->setFont(font);
        decimalList(window)->setFont(font);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The last band, then eight rows below the picture.
    press(window, QStringLiteral("9"), QPoint(33, 280));
    // With 9 samples the step is 289 / 9 = 32: row 280 is in the picture, and rows 312 to 536 are
    // the eight below it.
    QCOMPARE(lines(hexList(window)).count(QStringLiteral("#FFFFFFFF")), 8);
    QCOMPARE(lines(decimalList(window)).count(QStringLiteral("-1")), 8);

    for (QPlainTextEdit *box : { hexList(window), decimalList(window) }) {
        QAbstractTextDocumentLayout *layout = box->document()->documentLayout();
        // Counts lines as laid out, not paragraphs. The text itself stays the same when a line
        // wraps, so lines() cannot notice it; nine entries in more than nine laid-out lines means
        // that one was broken.
        int shownLines = 0;
        for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
            layout->blockBoundingRect(block); // lays the block out if it is not yet
            shownLines += block.layout()->lineCount();
        }
        QCOMPARE(shownLines, 9);
        // Nothing is scrolled aside to make room.
        QCOMPARE(box->horizontalScrollBar()->value(), 0);
    }
}

void tst_UnitMain::pressInsideAPixelReadsThatPixel()
{
    // On a scaled screen a press can fall inside a pixel: (58.7, 8.5) lies in column 58, the
    // last of the orange band, not in column 59, the black frame.
    const auto picture = std::make_unique<PictureView>();
    QPoint pressed;
    connect(picture.get(), &PictureView::pressed, this,
            [&pressed](Qt::MouseButton, Qt::KeyboardModifiers, const QPoint &point) {
                pressed = point;
            });
    // The event is built by hand because QTest::mouseClick takes whole coordinates only. Rounding
    // (58.7, 8.5) would give (59, 9); the coordinates have to be cut down to (58, 8).
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(58.7, 8.5), QPointF(58.7, 8.5),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the point has been stored by the time it is
    // compared. The view needs no window for this.
    QCoreApplication::sendEvent(picture.get(), &press);

    QCOMPARE(pressed, QPoint(58, 8));
}

void tst_UnitMain::emptyAnswerKeepsTheLists()
{
    TestWindow window;
    press(window, QStringLiteral("3"));
    const QStringList before = lines(decimalList(window));
    // Three samples make a step of 289 / 3 = 96: rows 8, 104 and 200, which are entries 0, 6 and
    // 12 of the band lists.
    QCOMPARE(before, (QStringList{ "78846", "54270", "2354616" }));

    // An empty answer ends the run before the lists are touched, so the three earlier entries
    // stay. Leaving the prompt without OK is a different case: it answers "18" and does run.
    press(window, QString());
    QCOMPARE(lines(decimalList(window)), before);
    QCOMPARE(lines(hexList(window)), (QStringList{ "#0133FE", "#00D3FE", "#23EDB8" }));
    QCOMPARE(swatchTexts(window), before);
    QVERIFY(window.errors.isEmpty());
}

void tst_UnitMain::badCountEmptiesTheListsAndReportsTheText()
{
    TestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Fills the lists first, so that the checks below can tell emptied lists from lists never
    // filled.
    press(window, QStringLiteral("3"));

    // Clicked for real, so the failure goes the whole way from the press to the error box.
    window.answers = { QStringLiteral("abc") };
    QTest::mouseClick(child<QWidget>(window, "Image"), Qt::LeftButton, Qt::NoModifier,
                      QPoint(33, 8));

    QCOMPARE(window.errors, QStringList{ QStringLiteral("'abc' ist kein gültiger Integerwert") });
    // A text that is no number empties the lists although no new colours follow, unlike an empty
    // answer, which keeps them.
    QVERIFY(lines(decimalList(window)).isEmpty());
    QVERIFY(lines(hexList(window)).isEmpty());
    QCOMPARE(swatchList(window)->model()->rowCount(), 0);

    // The window works on after the failure.
    press(window, QStringLiteral("1"));
    QCOMPARE(lines(decimalList(window)), QStringList{ "78846" });
}

void tst_UnitMain::zeroOrNegativeCountEmptiesTheListsSilently_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-3";
}

// Zero and negative numbers are valid integers, so no message appears; the run still empties the
// lists and then adds nothing. The first press with 18 makes the emptying visible.
void tst_UnitMain::zeroOrNegativeCountEmptiesTheListsSilently()
{
    QFETCH(QString, answer);

    TestWindow window;
    press(window, QStringLiteral("18"));
    press(window, answer);

    QVERIFY(window.errors.isEmpty());
    QVERIFY(lines(decimalList(window)).isEmpty());
    QVERIFY(lines(hexList(window)).isEmpty());
    QCOMPARE(swatchList(window)->model()->rowCount(), 0);
}

void tst_UnitMain::promptLeftWithoutOkRunsWithEighteen()
{
    CountPrompt prompt;
    prompt.findChild<QLineEdit *>()->setText(QStringLiteral("5"));
    prompt.reject();
    // The typed 5 is dropped: a prompt that was not accepted gives the default, not the contents
    // of its field.
    QCOMPARE(prompt.answer(), QStringLiteral("18"));

    CountPrompt confirmed;
    confirmed.findChild<QLineEdit *>()->setText(QStringLiteral("5"));
    confirmed.accept();
    QCOMPARE(confirmed.answer(), QStringLiteral("5"));
}

void tst_UnitMain::promptOffersEighteenSelected()
{
    CountPrompt prompt;
    prompt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&prompt));

    QCOMPARE(prompt.windowTitle(), QStringLiteral("Anzahl Farben der Skala eingeben"));
    QVERIFY(prompt.findChild<QLabel *>());
    QCOMPARE(prompt.findChild<QLabel *>()->text(), QStringLiteral("Anzahl Farben der Skala:"));
    auto *edit = prompt.findChild<QLineEdit *>();
    QCOMPARE(edit->text(), QStringLiteral("18"));
    QCOMPARE(edit->selectedText(), QStringLiteral("18"));
    QCOMPARE(edit->maxLength(), 255);

    QStringList buttons;
    QPushButton *defaultButton = nullptr;
    for (QPushButton *button : prompt.findChildren<QPushButton *>()) {
        buttons.append(button->text());
        if (button->isDefault()) {
            defaultButton = button;
        }
    }
    // The order of the buttons can depend on the platform's style, so the texts are sorted before
    // they are compared.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{ "Abbrechen", "OK" }));
    QVERIFY(defaultButton);
    QCOMPARE(defaultButton->text(), QStringLiteral("OK"));

    // Typing replaces the selected default; Enter confirms.
    QTest::keyClicks(edit, QStringLiteral("72"));
    // Return reaches the default button from the edit field. The answer 72 shows that the prompt
    // was accepted; a dismissed one would answer 18.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(prompt.answer(), QStringLiteral("72"));
}

void tst_UnitMain::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    // The rows fix one rule: a full stop is added only if the last character's code is greater
    // than that of the full stop, 46. The letter g (103) gets one; the apostrophe (39), the
    // exclamation mark (33) and the full stop itself do not. An empty message has no last
    // character and stays empty.
    QTest::newRow("letter gets a full stop") << "Bitmap ist ungültig" << "Bitmap ist ungültig.";
    QTest::newRow("apostrophe sorts before the full stop") << "'abc'" << "'abc'";
    QTest::newRow("full stop stays single") << "Fertig." << "Fertig.";
    QTest::newRow("exclamation mark sorts before the full stop") << "Achtung!" << "Achtung!";
    QTest::newRow("empty stays empty") << "" << "";
}

void tst_UnitMain::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // The leading :: is needed, since inside the class the plain name means this test slot, which
    // hides the function under test.
    QCOMPARE(::errorBoxText(message), shown);
}

void tst_UnitMain::errorBoxShowsTitleIconAndMessage()
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    // The timer has to be set before the box opens, because showErrorBox blocks until the box is
    // closed. The lambda then runs in the box's own event loop, copies what it shows into the
    // locals and closes it. A failing QVERIFY in there leaves only the lambda, not the test.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton *button : box->buttons()) {
            buttons.append(button->text());
        }
        // Ends the modal loop; without this click showErrorBox would not return.
        box->buttons().first()->click();
    });
    showErrorBox(nullptr, QStringLiteral("'abc' ist kein gültiger Integerwert"));

    QCOMPARE(title, QStringLiteral("Velmora"));
    QCOMPARE(text, QStringLiteral("'abc' ist kein gültiger Integerwert."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, QStringList{ QStringLiteral("OK") });
}

void tst_UnitMain::pictureDrawsWhiteSeeThrough()
{
    TestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage shown = child<QWidget>(window, "Image")->grab().toImage();
    const QColor background = window.palette().color(QPalette::Button);

    // White background columns show the window; the picture's own colours are drawn.
    QCOMPARE(shown.pixelColor(2, 100), background);
    // QColor takes red, green, blue: this is the first band, 78846 in the decimal list.
    QCOMPARE(shown.pixelColor(33, 8), QColor(254, 51, 1));
    QCOMPARE(shown.pixelColor(7, 100), QColor(0, 0, 0));
    // Pixel reads still see white.
    QCOMPARE(window.picture().pixel(2, 100), 16777215);
}

void tst_UnitMain::replacementIsLoadedOnceAtFirstShow()
{
    QTemporaryDir directory;
    QFile file(directory.filePath(QStringLiteral("skalen erweitert.bmp")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file begins with the letters of a bitmap signature but holds no image, so it is found
    // and opened and then fails to decode.
    file.write("BMnot a bitmap at all");
    file.close();

    TestWindow window;
    // The directory has to be set before the window is shown, because the first show is when the
    // replacement is looked for.
    window.setPictureDirectory(directory.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Minimising, restoring, hiding and showing again cause further show events; a load in any of
    // them would add a second message.
    window.showMinimized();
    window.showNormal();
    window.hide();
    window.show();
    QCoreApplication::processEvents();

    QCOMPARE(window.errors, QStringList{ QStringLiteral("Bitmap ist ungültig") });
    // A replacement that cannot be read leaves the built-in picture of 289 rows in use.
    QCOMPARE(window.picture().height(), 289);

    QImage tall(4, 200, QImage::Format_RGB32);
    tall.fill(QColor(10, 20, 30));
    QVERIFY(tall.save(file.fileName(), "BMP"));
    // A new window is needed, as the first one has already made its single attempt. The save above
    // has overwritten the broken file under the same name.
    TestWindow replaced;
    replaced.setPictureDirectory(directory.path());
    replaced.show();
    QVERIFY(QTest::qWaitForWindowExposed(&replaced));
    QCOMPARE(replaced.picture().height(), 200);
    // Its bottom-left colour is the see-through one now.
    const QImage shown = child<QWidget>(replaced, "Image")->grab().toImage();
    QCOMPARE(shown.pixelColor(1, 1), replaced.palette().color(QPalette::Button));

    // 200 rows and 18 colours make a step of 11.
    press(replaced, QStringLiteral("18"), QPoint(0, 0));
    const QStringList values = lines(decimalList(replaced));
    QCOMPARE(values.size(), 18);
    // 10 + 256 * 20 + 65536 * 30 = 1971210. The colour is drawn see-through in this picture, but
    // the samples still read it.
    QCOMPARE(values.first(), QStringLiteral("1971210"));
    // The last sample is row 17 * 11 = 187, still inside the 200 rows, so it is a colour and not
    // -1.
    QCOMPARE(values.at(18 - 1), QStringLiteral("1971210"));
}

void tst_UnitMain::swatchesArePaintedInTheirColours()
{
    TestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Rows 136, 232 and 328: yellow, green and a point below the picture.
    press(window, QStringLiteral("3"), QPoint(33, 136));
    QCOMPARE(swatchTexts(window), (QStringList{ "65278", "4054914", "-1" }));

    QListView *list = swatchList(window);
    list->setCurrentIndex(list->model()->index(1, 0));
    // Takes the focus away but keeps the selection, so this image shows a selected item without
    // its focus rectangle.
    list->clearFocus();
    QCoreApplication::processEvents();
    const QImage shown = list->viewport()->grab().toImage();

    const QRect first = list->visualRect(list->model()->index(0, 0));
    QCOMPARE(first.height(), 16);
    // Four pixels in from the right edge, clear of both the white border and the number at the
    // left.
    const QPoint centreRight(first.right() - 4, first.center().y());
    QCOMPARE(shown.pixelColor(centreRight), QColor(254, 254, 0));
    // The top row and the left column of an item stay white, which separates the swatches from
    // each other.
    QCOMPARE(shown.pixelColor(first.left() + 30, first.top()), QColor(Qt::white));
    QCOMPARE(shown.pixelColor(first.left(), first.center().y()), QColor(Qt::white));
    // The number sits on the swatch at its top left: some pixels there are not yellow.
    bool numberDrawn = false;
    for (int x = first.left() + 1; x < first.left() + 20; ++x) {
        numberDrawn = numberDrawn || shown.pixelColor(x, first.top() + 7) != QColor(254, 254, 0);
    }
    QVERIFY(numberDrawn);

    // A selected item keeps its colour: selection changes only the number. No pixel is
    // painted black.
    QVERIFY(list->selectionModel()->isSelected(list->model()->index(1, 0)));
    const QRect second = list->visualRect(list->model()->index(1, 0));
    const QRect third = list->visualRect(list->model()->index(2, 0));
    QCOMPARE(shown.pixelColor(second.right() - 4, second.center().y()), QColor(130, 223, 61));
    // An entry of -1 has no colour of its own and is painted black, with the same white border as
    // the others.
    QCOMPARE(shown.pixelColor(third.right() - 4, third.center().y()), QColor(Qt::black));
    QCOMPARE(shown.pixelColor(third.left() + 30, third.top()), QColor(Qt::white));

    // Focused, the current item gets a dotted rectangle over its white left edge.
    const auto leftEdgeIsWhite = [&](const QImage &image) {
        for (int y = second.top(); y <= second.bottom(); ++y) {
            if (image.pixelColor(second.left(), y) != QColor(Qt::white)) {
                return false;
            }
        }
        return true;
    };
    QVERIFY(leftEdgeIsWhite(shown));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    list->setFocus();
    QCoreApplication::processEvents();
    QVERIFY(!leftEdgeIsWhite(list->viewport()->grab().toImage()));
}

void tst_UnitMain::commandsFollowTheFocus()
{
    TestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Paste depends on the clipboard holding text, so some is put there before its state is
    // checked.
    QApplication::clipboard()->setText(QStringLiteral("5"));
    press(window, QStringLiteral("18"));

    const char *names[] = { "EditCopy", "EditCut", "EditDelete", "EditPaste", "EditUndo",
                            "EditSelectAll" };
    swatchList(window)->setFocus();
    QCoreApplication::processEvents();
    for (const char *name : names) {
        QVERIFY2(!action(window, name)->isEnabled(), name);
    }

    decimalList(window)->setFocus();
    QCoreApplication::processEvents();
    // Copy, Cut and Delete need a selection. The run has just selected the whole text, so giving
    // the box the focus is enough to enable them.
    QVERIFY(action(window, "EditCopy")->isEnabled());
    QVERIFY(action(window, "EditCut")->isEnabled());
    QVERIFY(action(window, "EditDelete")->isEnabled());
    QVERIFY(action(window, "EditSelectAll")->isEnabled());
    QVERIFY(action(window, "EditPaste")->isEnabled());
    // The text came from a run, not from the user, and a run cannot be undone.
    QVERIFY(!action(window, "EditUndo")->isEnabled());

    // An empty box offers nothing to select; with no selection nothing to copy.
    press(window, QStringLiteral("0"));
    QCoreApplication::processEvents();
    QVERIFY(!action(window, "EditSelectAll")->isEnabled());
    QVERIFY(!action(window, "EditCopy")->isEnabled());
    QVERIFY(!action(window, "EditDelete")->isEnabled());
}

void tst_UnitMain::copyPutsAllLinesOnTheClipboard()
{
    TestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    press(window, QStringLiteral("18"));

    hexList(window)->setFocus();
    // Nothing is selected by hand: the selection left by the run makes Ctrl+C take all lines.
    QTest::keyClick(hexList(window), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), BandHexes.join(QLatin1Char('\n')));

    decimalList(window)->setFocus();
    QCoreApplication::processEvents();
    action(window, "EditCopy")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), BandDecimals.join(QLatin1Char('\n')));

    action(window, "EditCut")->trigger();
    QVERIFY(decimalList(window)->toPlainText().isEmpty());
    QCOMPARE(QApplication::clipboard()->text(), BandDecimals.join(QLatin1Char('\n')));
}

void tst_UnitMain::swatchListCopiesNothing()
{
    TestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    press(window, QStringLiteral("18"));
    QApplication::clipboard()->setText(QStringLiteral("left alone"));

    QListView *list = swatchList(window);
    decimalList(window)->setFocus();
    QTest::keyClick(decimalList(window), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), list);
    // An item view by default copies the current item's text on Ctrl+C. Making a row current gives
    // it something to copy, so the unchanged clipboard shows that this list does not do so.
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);

    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("left alone"));
}

void tst_UnitMain::deleteWithoutSelectionDeletesTheNextCharacter()
{
    TestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    press(window, QStringLiteral("1"));

    QPlainTextEdit *box = decimalList(window);
    box->setFocus();
    QTextCursor cursor = box->textCursor();
    // Moving the cursor without an anchor drops the selection the run left. textCursor() returns a
    // copy, so the change takes effect only with setTextCursor below.
    cursor.setPosition(0);
    box->setTextCursor(cursor);
    QCoreApplication::processEvents();
    QVERIFY(!action(window, "EditDelete")->isEnabled());

    // With the Delete command disabled, its shortcut does not catch the key and the box handles
    // it: "78846" loses its first character.
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->toPlainText(), QStringLiteral("8846"));
}

void tst_UnitMain::runLeavesNothingToUndo()
{
    TestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    press(window, QStringLiteral("2"));
    QPlainTextEdit *box = decimalList(window);
    box->setFocus();
    QCoreApplication::processEvents();
    QVERIFY(!box->document()->isUndoAvailable());
    QVERIFY(!action(window, "EditUndo")->isEnabled());

    // The user's own edit is undoable.
    QTest::keyClicks(box, QStringLiteral("9"));
    QCOMPARE(box->toPlainText(), QStringLiteral("9"));
    QVERIFY(action(window, "EditUndo")->isEnabled());
    action(window, "EditUndo")->trigger();
    // One undo brings back both lines, from rows 8 and 8 + 289 / 2 = 152, and goes no further than
    // the state the run left.
    QCOMPARE(box->toPlainText(), QStringLiteral("78846\n65278"));
}

void tst_UnitMain::pasteInsertsAndTheNextRunEmpties()
{
    TestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPlainTextEdit *box = hexList(window);
    box->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("#123456"));
    QCoreApplication::processEvents();
    QVERIFY(action(window, "EditPaste")->isEnabled());

    action(window, "EditPaste")->trigger();
    QCOMPARE(box->toPlainText(), QStringLiteral("#123456"));

    press(window, QStringLiteral("1"));
    // The pasted text is gone: a run replaces the contents of the box, whoever put them there, and
    // does not append.
    QCOMPARE(box->toPlainText(), QStringLiteral("#0133FE"));
}

void tst_UnitMain::menuShowsTheCommandsInOrder()
{
    TestWindow window;
    auto *menu = window.findChild<QMenu *>(QStringLiteral("PopupMenuRichEdit"));
    QVERIFY(menu);

    QStringList entries;
    // Joins text and shortcut with a tab and writes a separator as "-", so one comparison covers
    // order, captions, access keys and shortcuts. "Strg" and "Entf" are Qt's translated key names,
    // so the test needs the German translation to be active.
    for (const QAction *entry : menu->actions()) {
        entries.append(entry->isSeparator()
                               ? QStringLiteral("-")
                               : entry->text() + QLatin1Char('\t')
                                       + entry->shortcut().toString(QKeySequence::NativeText));
    }
    QCOMPARE(entries, (QStringList{
                              QStringLiteral("&Rückgängig\tStrg+Z"),
                              QStringLiteral("Alles &markieren\tStrg+A"),
                              QStringLiteral("&Löschen\tEntf"),
                              QStringLiteral("-"),
                              QStringLiteral("&Ausschneiden\tStrg+X"),
                              QStringLiteral("&Kopieren\tStrg+C"),
                              QStringLiteral("&Einfügen\tStrg+V"),
                      }));
    QCOMPARE(action(window, "EditCopy")->statusTip(), QStringLiteral("Kopieren"));
    QCOMPARE(action(window, "EditSelectAll")->statusTip(), QStringLiteral("Alles markieren"));
    QVERIFY(action(window, "EditUndo")->statusTip().isEmpty());
    for (const char *name : { "EditCopy", "EditCut", "EditDelete", "EditPaste", "EditUndo" }) {
        const QIcon icon = action(window, name)->icon();
        QVERIFY2(!icon.isNull(), name);
        // Exactly one size is expected, so an icon that offers further sizes fails as well.
        QCOMPARE(icon.availableSizes(), QList<QSize>{ QSize(16, 16) });
    }
    QVERIFY(action(window, "EditSelectAll")->icon().isNull());
}

void tst_UnitMain::shiftF10OpensTheMenu()
{
    TestWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    press(window, QStringLiteral("1"));
    hexList(window)->setFocus();

    QString opened;
    // Set before the key press, since keyClick may not return while a menu runs its own event
    // loop; closing the popup ends that loop. If no menu opens, the name stays empty and the
    // comparison below fails.
    QTimer::singleShot(0, this, [&opened] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            opened = popup->objectName();
            popup->close();
        }
    });
    QTest::keyClick(hexList(window), Qt::Key_F10, Qt::ShiftModifier);

    QCOMPARE(opened, QStringLiteral("PopupMenuRichEdit"));
}

// Written out instead of using QTEST_MAIN so that setUpApplication runs on the application object
// before the first window is built. The exit code is that of qExec, zero only if no test failed.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    setUpApplication(application);
    tst_UnitMain test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unitmain.moc"
