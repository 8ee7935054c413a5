#include "UnitMain.h"
#include "pictureview.h"

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <optional>

// Runs under a screen scale factor (QT_SCALE_FACTOR, set by the test's environment), where a
// picture pixel covers more than one pixel of the screen.

namespace {

// The colour of each picture pixel by whether its column and row are odd: every pixel differs
// from its right, lower and lower-right neighbours.
constexpr QRgb Colours[2][2] = { { qRgb(254, 51, 1), qRgb(0, 0, 255) },
                                 { qRgb(0, 128, 0), qRgb(255, 255, 255) } };

class TestWindow : public TfrmMain
{
public:
    QStringList errors;

protected:
    QString promptCount() override { return QStringLiteral("1"); }
    void showError(const QString &message) override { errors.append(message); }
};

} // namespace

class tst_ScaledPress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pressReadsThePixelDrawnUnderThePointer_data();
    void pressReadsThePixelDrawnUnderThePointer();

private:
    QTemporaryDir m_dir;
    std::optional<TestWindow> m_window;
};

void tst_ScaledPress::initTestCase()
{
    QVERIFY(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));
    QImage checks(40, 40, QImage::Format_RGB32);
    for (int y = 0; y < checks.height(); ++y) {
        for (int x = 0; x < checks.width(); ++x) {
            checks.setPixel(x, y, Colours[y % 2][x % 2]);
        }
    }
    const QString file = m_dir.filePath(QStringLiteral("checks.png"));
    QVERIFY(checks.save(file, "PNG"));
    m_window.emplace();
    m_window->setPictureDirectory(m_dir.path());
    m_window->setPictureFile(file);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(&*m_window));
    QVERIFY(m_window->errors.isEmpty());
}

void tst_ScaledPress::pressReadsThePixelDrawnUnderThePointer_data()
{
    // A picture pixel, and which of the screen pixels it covers the pointer is on: the first
    // or the last in each direction. The pointer always lies on a whole screen pixel.
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("lastColumn");
    QTest::addColumn<bool>("lastRow");

    QTest::newRow("top left screen pixel of a picture pixel") << QPoint(7, 2) << false << false;
    QTest::newRow("right edge of a picture pixel") << QPoint(4, 2) << true << false;
    QTest::newRow("lower edge of a picture pixel") << QPoint(4, 2) << false << true;
    QTest::newRow("lower right corner of a picture pixel") << QPoint(5, 3) << true << true;
    QTest::newRow("lower right corner, further in") << QPoint(26, 17) << true << true;
}

void tst_ScaledPress::pressReadsThePixelDrawnUnderThePointer()
{
    QFETCH(QPoint, pixel);
    QFETCH(bool, lastColumn);
    QFETCH(bool, lastRow);

    auto *image = m_window->findChild<PictureView *>(QStringLiteral("Image"));
    QVERIFY(image);
    const double ratio = image->devicePixelRatioF();
    QVERIFY(ratio > 1);
    const auto screenPixel = [ratio](int picturePixel, bool last) {
        return last ? int(std::ceil((picturePixel + 1) * ratio)) - 1
                    : int(std::ceil(picturePixel * ratio));
    };
    const QPoint onScreen(screenPixel(pixel.x(), lastColumn), screenPixel(pixel.y(), lastRow));

    // As the platform delivers it: to the window, at the screen pixel's position in the
    // window's coordinates, which keeps the fraction the scale gives it.
    QWindow *window = m_window->windowHandle();
    const QPointF inWindow =
            QPointF(onScreen) / ratio + QPointF(image->mapTo(&*m_window, QPoint()));
    QMouseEvent press(QEvent::MouseButtonPress, inWindow, window->mapToGlobal(inWindow),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, inWindow, window->mapToGlobal(inWindow),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);

    const QRgb expected = Colours[pixel.y() % 2][pixel.x() % 2];
    const int value = qRed(expected) + 256 * qGreen(expected) + 65536 * qBlue(expected);
    const auto *decimals = m_window->findChild<QPlainTextEdit *>(QStringLiteral("RichEditColors"));
    QVERIFY(decimals);
    QCOMPARE(decimals->toPlainText(), QString::number(value));
    // The screen shows that colour there.
    QCOMPARE(image->grab().toImage().pixel(onScreen), expected);
}

QTEST_MAIN(tst_ScaledPress)
#include "tst_scaledpress.moc"
