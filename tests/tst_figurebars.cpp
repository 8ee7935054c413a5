/*
 * Drives the main window with a drawn figure that holds a vertical and a horizontal bar, and
 * checks the colours a press reads, the tooltips, the captions and the timing of the bar search.
 * TestWindow replaces the prompt, the error box and the finder, and the search reports its
 * progress back through shared atomics. The tests set the gate or the ready-made bars first, then
 * give the picture, show the window, wait until it is exposed and only then press or point. Every
 * test gets a fresh temporary directory from init.
 */
#include "UnitMain.h"
#include "drawnfigure.h"
#include "pictureview.h"
#include "pointtip.h"
#include "replacementpicture.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <atomic>
#include <memory>
#include <optional>

namespace {

// Bounds both the finder's wait at the gate and the test's wait for its result, so a missing
// release cannot hang the run.
constexpr int SearchTimeoutMs = 10'000;

// The window with its count prompt and error box answered by the test, and a bar finder the
// test can hold back or replace.
class TestWindow : public TfrmMain
{
public:
    // Handed out from the front, one for each prompt. Once the list is empty the prompt answers
    // 18.
    QStringList answers;
    // Messages are collected instead of shown, as an error box would wait for a user.
    QStringList errors;
    // Given, the search waits for the test's release before it looks.
    std::shared_ptr<QSemaphore> gate;
    // Given, the search finds these instead of looking.
    std::optional<BarSearch::Bars> bars;
    // Set once the search has begun.
    std::shared_ptr<std::atomic<bool>> searchBegun = std::make_shared<std::atomic<bool>>(false);
    // The number of bars the search found, once it has ended.
    std::shared_ptr<std::atomic<int>> barsFound = std::make_shared<std::atomic<int>>(-1);

protected:
    QString promptCount() override
    {
        return answers.isEmpty() ? QStringLiteral("18") : answers.takeFirst();
    }
    void showError(const QString &message) override { errors.append(message); }
    BarSearch::Finder barFinder() const override
    {
        // The lambda holds copies and shared pointers, not the window itself, so it may outlive
        // the window. The gate and bars are those set when barFinder is called, so a test has to
        // set them beforehand.
        return [gate = gate, bars = bars, begun = searchBegun,
                found = barsFound](const ScalePicture &picture, const SearchStop &stop) {
            *begun = true;
            if (gate) {
                // The result is not looked at: after the time limit the search goes on without a
                // release.
                gate->tryAcquire(1, SearchTimeoutMs);
            }
            // The stop request reaches the real search only. Ready-made bars are returned whatever
            // it says.
            BarSearch::Bars result = bars ? *bars : BarSearch::findWithLabels(picture, stop);
            *found = int(result.size());
            return result;
        };
    }
};

QStringList lines(QWidget &window, const char *name)
{
    // A missing box and an empty one both give an empty list. Splitting an empty text would give
    // one empty line instead, and a count of 1 where nothing was read.
    const auto *box = window.findChild<QPlainTextEdit *>(QLatin1String(name));
    const QString text = box ? box->toPlainText() : QString();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

PictureView *view(QWidget &window)
{
    return window.findChild<PictureView *>(QStringLiteral("Image"));
}

// The tooltip the picture control shows with the pointer at point of the control.
QString tooltipAt(QWidget &window, const QPoint &point)
{
    QToolTip::hideText();
    PictureView *image = view(window);
    QHelpEvent event(QEvent::ToolTip, point, image->mapToGlobal(point));
    // sendEvent returns after the control has handled the event, so the tip can be asked for at
    // once. An empty result stands for no tip.
    QApplication::sendEvent(image, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The vertical bar as the finder reports a bar without labels (from at its bottom end), with
// the range 0 to 1 its labels would give.
FoundBar labelledVerticalBar()
{
    // The range runs from 0 at row 125 to 1 at row 40, so the value rises while y falls, by 1 / 85
    // a row.
    FoundBar bar;
    bar.strip = BarStrip{ DrawnFigure::VerticalStrip, Qt::Vertical };
    bar.from = QPoint(409, 125);
    bar.to = QPoint(409, 40);
    bar.range = BarRange(0, 1, false);
    return bar;
}

} // namespace

class tst_FigureBars : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void pressIntoABar_data();
    void pressIntoABar();
    void droppedFigureIsSearchedToo();
    void replacementPictureIsReadDownItsHeight();
    void pressDuringTheSearchWaitsForIt();
    void searchBeginsOnceThePictureIsPainted();
    void closingTheWindowStopsTheSearch_data();
    void closingTheWindowStopsTheSearch();
    void captionsHideForTheUsersPicture();

    void tooltip_data();
    void tooltip();
    void noTooltipOverTheBuiltInPicture();
    void valueText_data();
    void valueText();

private:
    QString save(const QImage &image, const QString &name, const char *format = "PNG");

    // Optional so that init can replace it: emplace removes the old directory with its files and
    // then makes a new one.
    std::optional<QTemporaryDir> m_dir;
    // The directory the windows are given to look for a replacement picture in. It stays empty
    // unless a test saves one there.
    QString m_programDir;
};

// QTest calls this before each test and each data row, so a picture saved by one row is gone in
// the next.
void tst_FigureBars::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    m_programDir = m_dir->filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(m_programDir));
    // QStandardPaths takes the user's data directory from this variable on Linux. Pointing it into
    // the temporary directory keeps the tester's own data out of the tests.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("data"))));
}

void tst_FigureBars::cleanup()
{
    qunsetenv("XDG_DATA_HOME");
    QToolTip::hideText();
}

QString tst_FigureBars::save(const QImage &image, const QString &name, const char *format)
{
    const QString file = m_dir->filePath(name);
    if (!image.save(file, format)) {
        // QVERIFY cannot be used here, as it leaves by a plain return and this function has a
        // value to give back. qFatal ends the whole run.
        qFatal("cannot save %s", qPrintable(file));
    }
    return file;
}

void tst_FigureBars::pressIntoABar_data()
{
    QTest::addColumn<QPoint>("pressed");
    // A text and not a number, since it is handed to the window as the answer to its prompt.
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("decimal");
    QTest::addColumn<QStringList>("hex");

    // Vertical bar: row 40 + i is 3997440 - 765 i; horizontal: column 40 + i is
    // 16711710 - 195840 i.
    const QStringList verticalDecimal{ "3982140", "3976785", "3971430", "3965310", "3959955",
                                       "3954600", "3949245", "3943125", "3937770", "3932415" };
    // A row down takes 3 from green and adds 3 to red: -3 * 256 + 3 = -765. Blue stays at 3C.
    const QStringList verticalHex{ "#3CC33C", "#3CAE51", "#3C9966", "#3C817E", "#3C6C93",
                                   "#3C57A8", "#3C42BD", "#3C2AD5", "#3C15EA", "#3C00FF" };
    QTest::newRow("vertical, centre, 1: the pressed pixel")
            << QPoint(409, 60) << "1" << QStringList{ "3982140" } << QStringList{ "#3CC33C" };
    QTest::newRow("vertical, centre, 2: the pressed pixel and the bottom end")
            << QPoint(409, 60) << "2" << QStringList{ "3982140", "3932415" }
            << QStringList{ "#3CC33C", "#3C00FF" };
    // Nine steps share the 65 rows from 60 to 125, about 7.22 each, and each position is rounded
    // by itself: the third step, 21.67, gives row 82, where adding whole steps of 7 would give 81
    // and miss the end.
    QTest::newRow("vertical, centre, 10: rows 60, 67, 74, 82, ... 125")
            << QPoint(409, 60) << "10" << verticalDecimal << verticalHex;
    // Column 400 is the first one inside the frame. Colours change only along the bar, so the
    // column pressed makes no difference.
    QTest::newRow("vertical, at its left side, 10: the same colours")
            << QPoint(400, 60) << "10" << verticalDecimal << verticalHex;
    // Two rows shared by nine steps are 0.22 each, so rows repeat: 123 three times, 124 four times
    // and 125 three times.
    QTest::newRow("vertical, two rows above its end, 10: no step past the end")
            << QPoint(419, 123) << "10"
            << QStringList{ "3933945", "3933945", "3933945", "3933180", "3933180",
                            "3933180", "3933180", "3932415", "3932415", "3932415" }
            << QStringList{ "#3C06F9", "#3C06F9", "#3C06F9", "#3C03FC", "#3C03FC",
                            "#3C03FC", "#3C03FC", "#3C00FF", "#3C00FF", "#3C00FF" };
    // Column 60 is i = 20: 16711710 - 20 * 195840 = 12794910. Each column takes 3 from blue and
    // adds 3 to green.
    QTest::newRow("horizontal, centre, 1")
            << QPoint(60, 349) << "1" << QStringList{ "12794910" } << QStringList{ "#C33C1E" };
    QTest::newRow("horizontal, centre, 2: the pressed pixel and the right end")
            << QPoint(60, 349) << "2" << QStringList{ "12794910", "65310" }
            << QStringList{ "#C33C1E", "#00FF1E" };
    QTest::newRow("horizontal, at its bottom side, 10: columns 60, 67, 74, 82, ... 125")
            << QPoint(60, 359) << "10"
            << QStringList{ "12794910", "11424030", "10053150", "8486430", "7115550",
                            "5744670",  "4373790",  "2807070",  "1436190", "65310" }
            << QStringList{ "#C33C1E", "#AE511E", "#99661E", "#817E1E", "#6C931E",
                            "#57A81E", "#42BD1E", "#2AD51E", "#15EA1E", "#00FF1E" };
    // Outside every bar the run steps down by the picture's height divided by the count, 200
    // rows here, as on the built-in picture.
    QTest::newRow("outside the bars, 2: row 140, then row 340 of the horizontal bar")
            << QPoint(60, 140) << "2" << QStringList{ "16777215", "12794910" }
            << QStringList{ "#FFFFFF", "#C33C1E" };
    // The black frame does not count as bar, so the run goes 200 rows down from row 100 to the
    // white at row 300.
    QTest::newRow("on a bar's frame, 2: down the picture's height")
            << QPoint(399, 100) << "2" << QStringList{ "0", "16777215" }
            << QStringList{ "#000000", "#FFFFFF" };
}

void tst_FigureBars::pressIntoABar()
{
    QFETCH(QPoint, pressed);
    QFETCH(QString, count);
    QFETCH(QStringList, decimal);
    QFETCH(QStringList, hex);

    TestWindow window;
    window.setPictureDirectory(m_programDir);
    window.setPictureFile(save(DrawnFigure::draw(), QStringLiteral("figure.png")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Must be set before the press, which asks for the count before it returns.
    window.answers = { count };
    window.ImageMouseDown(Qt::LeftButton, Qt::NoModifier, pressed);

    // Compared first, so that a failed read shows its message and not just missing lines.
    QCOMPARE(window.errors, QStringList());
    QCOMPARE(lines(window, "RichEditColors"), decimal);
    QCOMPARE(lines(window, "RichEditColorsHex"), hex);
}

void tst_FigureBars::droppedFigureIsSearchedToo()
{
    TestWindow window;
    window.setPictureDirectory(m_programDir);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Here the picture arrives while the window is already showing another one. The second value
    // below, from column 125, can come only from a found bar.
    window.openPicture(save(DrawnFigure::draw(), QStringLiteral("figure.png")));
    window.answers = { QStringLiteral("2") };
    window.ImageMouseDown(Qt::LeftButton, Qt::NoModifier, QPoint(60, 349));
    QCOMPARE(lines(window, "RichEditColors"), (QStringList{ "12794910", "65310" }));
}

void tst_FigureBars::replacementPictureIsReadDownItsHeight()
{
    // The same figure as the replacement picture: a press into its bar steps 200 rows down,
    // below the bar's end onto the white under it.
    QVERIFY(DrawnFigure::draw().save(QDir(m_programDir).filePath(replacementFileName()), "BMP"));
    TestWindow window;
    window.setPictureDirectory(m_programDir);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Makes sure the replacement was loaded. With a count of 2 its height gives the step of 400 /
    // 2 = 200 rows.
    QCOMPARE(window.picture().height(), 400);
    window.answers = { QStringLiteral("2") };
    // Row 60 + 200 = 260 is white. Had the bar been used, the second value would be 3932415 from
    // row 125.
    window.ImageMouseDown(Qt::LeftButton, Qt::NoModifier, QPoint(409, 60));
    QCOMPARE(lines(window, "RichEditColors"), (QStringList{ "3982140", "16777215" }));
    QCOMPARE(tooltipAt(window, QPoint(409, 60)), QString());
}

void tst_FigureBars::pressDuringTheSearchWaitsForIt()
{
    TestWindow window;
    // Starts with nothing to acquire, so the finder blocks until the timer below releases it.
    window.gate = std::make_shared<QSemaphore>();
    window.setPictureDirectory(m_programDir);
    window.setPictureFile(save(DrawnFigure::draw(), QStringLiteral("figure.png")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The window was shown and painted before the search could look at the picture.
    std::optional<Qt::CursorShape> cursorWhileWaiting;
    // Stays empty if the timer never fires, so the comparison then fails instead of matching a
    // default 0.
    std::optional<int> linesWhileWaiting;
    // Fires while ImageMouseDown is waiting, which works only if that wait keeps handling events.
    // It also opens the gate, so the press can finish.
    QTimer::singleShot(100, &window, [&] {
        const QCursor *cursor = QApplication::overrideCursor();
        // The arrow stands for no override cursor at all, which must not pass for the wait cursor.
        cursorWhileWaiting = cursor ? cursor->shape() : Qt::ArrowCursor;
        linesWhileWaiting = int(lines(window, "RichEditColors").size());
        window.gate->release();
    });
    window.answers = { QStringLiteral("2") };
    window.ImageMouseDown(Qt::LeftButton, Qt::NoModifier, QPoint(409, 60));

    QCOMPARE(cursorWhileWaiting, std::optional(Qt::WaitCursor));
    QCOMPARE(linesWhileWaiting, std::optional(0));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // The second value is the bar's bottom end, so the press used the result of the search it
    // waited for.
    QCOMPARE(lines(window, "RichEditColors"), (QStringList{ "3982140", "3932415" }));
}

void tst_FigureBars::searchBeginsOnceThePictureIsPainted()
{
    // The picture control's first paint notes whether the search had already begun.
    class PaintWatch : public QObject
    {
    public:
        std::shared_ptr<std::atomic<bool>> begun;
        std::optional<bool> begunAtFirstPaint;

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            // Only the first paint counts, since later ones may well come after the search has
            // begun.
            if (event->type() == QEvent::Paint && !begunAtFirstPaint) {
                begunAtFirstPaint = bool(*begun);
            }
            // False passes the event on, so the control still paints itself.
            return false;
        }
    };

    TestWindow window;
    window.setPictureDirectory(m_programDir);
    window.setPictureFile(save(DrawnFigure::draw(), QStringLiteral("figure.png")));
    PaintWatch watch;
    watch.begun = window.searchBegun;
    // Installed before show, or the first paint could go unnoticed.
    view(window)->installEventFilter(&watch);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(watch.begunAtFirstPaint.has_value());
    QCOMPARE(*watch.begunAtFirstPaint, false);
    // Without this check a search that never begins would pass as well.
    QTRY_VERIFY(*window.searchBegun);
}

void tst_FigureBars::closingTheWindowStopsTheSearch_data()
{
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("barsFound");
    // 0 means the search ended with nothing, while barsFound is -1 until it has ended.
    QTest::newRow("window closed: the search gives up") << true << 0;
    QTest::newRow("window open: the search finds both bars") << false << 2;
}

void tst_FigureBars::closingTheWindowStopsTheSearch()
{
    QFETCH(bool, closes);
    QFETCH(int, barsFound);

    // The search is held back until the window has closed, so that the close comes while it
    // runs, wherever the search may be on a slower machine.
    TestWindow window;
    window.gate = std::make_shared<QSemaphore>();
    window.setPictureDirectory(m_programDir);
    window.setPictureFile(save(DrawnFigure::draw(), QStringLiteral("figure.png")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window may close only after the search has begun, as the case to test is a close during
    // a running search.
    QTRY_VERIFY(bool(*window.searchBegun));
    if (closes) {
        window.close();
    }
    // Released after the close, so the real search starts looking when the stop has already been
    // asked for.
    window.gate->release();
    QTRY_VERIFY_WITH_TIMEOUT(*window.barsFound >= 0, SearchTimeoutMs);
    QCOMPARE(int(*window.barsFound), barsFound);
}

void tst_FigureBars::captionsHideForTheUsersPicture()
{
    // Label3 is left out because it stays visible over a user's picture, which is checked on its
    // own below.
    const QStringList captions{ "Label1", "Label2", "Label4", "Label5", "Label6" };
    const auto shownCaptions = [&](QWidget &window) {
        QStringList shown;
        for (const QString &name : captions) {
            // isVisible is also false for a label whose window is not shown, so this list makes
            // sense only after show.
            if (window.findChild<QLabel *>(name)->isVisible()) {
                shown.append(name);
            }
        }
        return shown;
    };

    TestWindow builtIn;
    builtIn.setPictureDirectory(m_programDir);
    builtIn.show();
    QCOMPARE(shownCaptions(builtIn), captions);
    builtIn.openPicture(save(DrawnFigure::draw(), QStringLiteral("dropped.png")));
    QCOMPARE(shownCaptions(builtIn), QStringList());
    QVERIFY(builtIn.findChild<QLabel *>(QStringLiteral("Label3"))->isVisible());

    TestWindow opened;
    opened.setPictureDirectory(m_programDir);
    opened.setPictureFile(save(DrawnFigure::draw(), QStringLiteral("figure.png")));
    opened.show();
    QCOMPARE(shownCaptions(opened), QStringList());

    // Saved only now, as the first window above needs a directory without a replacement to show
    // the built-in picture.
    QVERIFY(DrawnFigure::draw().save(QDir(m_programDir).filePath(replacementFileName()), "BMP"));
    TestWindow replaced;
    replaced.setPictureDirectory(m_programDir);
    replaced.show();
    QCOMPARE(replaced.picture().height(), 400);
    // A replacement picture keeps the captions just as the built-in one does. Only a picture
    // opened by the user hides them.
    QCOMPARE(shownCaptions(replaced), captions);
}

void tst_FigureBars::tooltip_data()
{
    // A point of the control, not of the picture. The two differ once the view has scrolled.
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("scrolled");
    QTest::addColumn<QString>("expected");

    QTest::newRow("white ground") << QPoint(10, 10) << 0 << "x 10, y 10: 16777215 / #FFFFFF";
    // Row 60 is 20 rows below the bar's top: (60, 195, 60); 65 of the 85 rows up from its
    // bottom end, which is 0, towards 1 at its top.
    QTest::newRow("bar with a range: its value, two decimals for 1 / 85 a row")
            << QPoint(409, 60) << 0 << "x 409, y 60: 3982140 / #3CC33C\nWert 0,76";
    QTest::newRow("bar's bottom end")
            << QPoint(404, 125) << 0 << "x 404, y 125: 3932415 / #3C00FF\nWert 0,00";
    // The search is given the vertical bar alone in this test, so the window knows of no bar at
    // this point.
    QTest::newRow("bar without a range: the colour alone")
            << QPoint(60, 349) << 0 << "x 60, y 349: 12794910 / #C33C1E";
    // The pointer is at y 0 and the tip names row 60, so one notch moves the picture by 60 rows.
    QTest::newRow("scrolled by one wheel notch: the picture point under the pointer")
            << QPoint(409, 0) << 1 << "x 409, y 60: 3982140 / #3CC33C\nWert 0,76";
    QTest::newRow("right of the picture") << QPoint(530, 10) << 0 << QString();
}

void tst_FigureBars::tooltip()
{
    QFETCH(QPoint, at);
    QFETCH(int, scrolled);
    QFETCH(QString, expected);

    TestWindow window;
    // Replaces the real search, as the drawn bars have no labels to take a range from.
    window.bars = BarSearch::Bars{ labelledVerticalBar() };
    window.setPictureDirectory(m_programDir);
    window.setPictureFile(save(DrawnFigure::draw(), QStringLiteral("figure.png")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A press that reads waits for the search, after which the tooltip knows the bars.
    window.answers = { QStringLiteral("1") };
    window.ImageMouseDown(Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
    for (int notch = 0; notch < scrolled; ++notch) {
        // An angle of -120 is one notch of a usual wheel, turned so that the view moves down.
        QWheelEvent wheel(QPointF(100, 100), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view(window), &wheel);
    }
    QCOMPARE(tooltipAt(window, at), expected);
}

void tst_FigureBars::noTooltipOverTheBuiltInPicture()
{
    TestWindow window;
    window.setPictureDirectory(m_programDir);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(tooltipAt(window, QPoint(33, 8)), QString());
}

void tst_FigureBars::valueText_data()
{
    QTest::addColumn<double>("value");
    // The change of value from one pixel row to the next, which decides how many decimals are
    // worth showing.
    QTest::addColumn<double>("resolution");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a row is 0.04: two decimals") << 4.2712 << 0.0392 << "4,27";
    QTest::newRow("a row is 0.4: one decimal") << 42.712 << 0.392 << "42,7";
    // The border case: a step of 0.1 still needs just one decimal, while anything smaller needs
    // two.
    QTest::newRow("a row is exactly 0.1: one decimal") << 7.26 << 0.1 << "7,3";
    QTest::newRow("a row is 4: whole numbers") << 427.12 << 3.92 << "427";
    QTest::newRow("no thousands separator") << 12345.6 << 10.0 << "12346";
    QTest::newRow("negative") << -1.234 << 0.01 << "-1,23";
    // Rounding leaves only zeros, and the minus sign has to go with the lost digits.
    QTest::newRow("negative, rounded to nothing") << -0.001 << 0.01 << "0,00";
    // With an exponent the text has two decimals, although a step of 1e6 alone would ask for whole
    // numbers.
    QTest::newRow("very large: exponent") << 2.5e8 << 1e6 << "2,50E+08";
    QTest::newRow("very small: exponent") << 3.2e-6 << 1e-8 << "3,20E-06";
    // A step of 0 gives no number of decimals to work out, so two are expected.
    QTest::newRow("both ends alike: two decimals") << 5.0 << 0.0 << "5,00";
}

void tst_FigureBars::valueText()
{
    QFETCH(double, value);
    QFETCH(double, resolution);
    QFETCH(QString, expected);

    QCOMPARE(windowValueText(value, resolution), expected);
}

// The windows are real widgets and need a QApplication, which this macro creates.
QTEST_MAIN(tst_FigureBars)
#include "tst_figurebars.moc"
