#include "figurewindowbench.h"

#include "UnitMain.h"
#include "appsetup.h"
#include "barsearch.h"
#include "benchcommon.h"
#include "pictureview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>

#include <algorithm>
#include <vector>

namespace {

constexpr int SearchRuns = 5;
constexpr int PaintTimeoutMs = 10'000;
// The bar's strip and a point near its top, where a user starts reading it.
const QRect BarStrip(1650, 150, 60, 1200);
const QPoint PressAt(1680, 160);
constexpr int BarLevels = 128;

// Five colours of a perceptual colour map, blended in between.
QColor rampColor(double fraction)
{
    static const QColor Anchors[] = {
        { 68, 1, 84 }, { 59, 82, 139 }, { 33, 145, 140 }, { 94, 201, 98 }, { 253, 231, 37 }
    };
    const double scaled = std::clamp(fraction, 0.0, 1.0) * 4;
    const int low = std::min(3, int(scaled));
    const double t = scaled - low;
    const QColor &a = Anchors[low];
    const QColor &b = Anchors[low + 1];
    return QColor(int(a.red() + (b.red() - a.red()) * t + 0.5),
                  int(a.green() + (b.green() - a.green()) * t + 0.5),
                  int(a.blue() + (b.blue() - a.blue()) * t + 0.5));
}

QImage drawFigure()
{
    QImage image(FigureWindowSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The heat map: a smooth field over the colour map.
    const QRect field(150, 150, 1400, 1200);
    for (int y = field.top(); y <= field.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = field.left(); x <= field.right(); ++x) {
            const double u = double(x - field.left()) / field.width();
            const double v = double(y - field.top()) / field.height();
            line[x] = rampColor(0.5 + 0.25 * std::sin(6 * u) + 0.25 * std::cos(5 * v)).rgb();
        }
    }
    // The colour bar, its high end at the top, framed, with a tick and a label every 240 rows.
    // Its colour map has 128 levels, as a plotting program's table of colours has a fixed
    // number of them.
    for (int y = BarStrip.top(); y <= BarStrip.bottom(); ++y) {
        const int level = (BarStrip.bottom() - y) * BarLevels / BarStrip.height();
        painter.setPen(rampColor(double(level) / (BarLevels - 1)));
        painter.drawLine(BarStrip.left(), y, BarStrip.right(), y);
    }
    painter.setPen(Qt::black);
    painter.drawRect(field.adjusted(-1, -1, 0, 0));
    painter.drawRect(BarStrip.adjusted(-1, -1, 0, 0));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(32);
    painter.setFont(font);
    for (int tick = 0; tick <= 5; ++tick) {
        const int y = BarStrip.bottom() - tick * (BarStrip.height() - 1) / 5;
        painter.drawLine(BarStrip.right() + 1, y, BarStrip.right() + 10, y);
        painter.drawText(QRect(BarStrip.right() + 18, y - 20, 120, 40),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::number(tick * 20));
    }
    return image;
}

// Answers the count prompt with 2 and, without a search, finds nothing.
class FigureWindow : public TfrmMain
{
public:
    explicit FigureWindow(bool search) : m_search(search) { }

    QString error;

protected:
    QString promptCount() override { return QStringLiteral("2"); }
    void showError(const QString &message) override { error = message; }
    BarSearch::Finder barFinder() const override
    {
        if (m_search) {
            return TfrmMain::barFinder();
        }
        return [](const ScalePicture &, const SearchStop &) { return BarSearch::Bars(); };
    }

private:
    bool m_search;
};

// Notes when a widget is first painted.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(const QElapsedTimer &clock) : m_clock(clock) { }

    qint64 firstPaintNanos = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && firstPaintNanos < 0) {
            firstPaintNanos = m_clock.nsecsElapsed();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer &m_clock;
};

} // namespace

int runFigureSearchChild(int &argc, char **argv, const QString &picture)
{
    QApplication application(argc, argv);
    const QImage figure = drawFigure();
    if (!figure.save(picture, "PNG")) {
        reportText("error", QStringLiteral("cannot write %1").arg(picture));
        return 1;
    }
    const ScalePicture scalePicture(figure);
    // The first search of a thread loads the text recogniser; the later ones reuse it.
    QElapsedTimer clock;
    clock.start();
    const SearchStop running;
    BarSearch::Bars bars = BarSearch::findWithLabels(scalePicture, running);
    reportValue("first_search_ms", double(clock.nsecsElapsed()) / 1e6);
    std::vector<double> times;
    for (int run = 0; run < SearchRuns; ++run) {
        clock.start();
        bars = BarSearch::findWithLabels(scalePicture, running);
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    reportValue("search_ms", median(times));
    reportValue("bars", double(bars.size()));
    if (!bars.empty() && bars.front().range) {
        reportText("range", QStringLiteral("%1 to %2")
                                    .arg(bars.front().range->low())
                                    .arg(bars.front().range->high()));
    }
    return 0;
}

int runFigureWindowChild(int &argc, char **argv, const QString &picture, bool search)
{
    QApplication application(argc, argv);
    setUpApplication(application);
    QElapsedTimer clock;
    clock.start();
    FigureWindow window(search);
    window.setPictureFile(picture);
    auto *image = window.findChild<PictureView *>(QStringLiteral("Image"));
    PaintWatch watch(clock);
    image->installEventFilter(&watch);
    const qint64 shown = clock.nsecsElapsed();
    window.show();
    while (watch.firstPaintNanos < 0 && clock.elapsed() < PaintTimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    const qint64 painted = clock.nsecsElapsed();
    window.ImageMouseDown(Qt::LeftButton, Qt::NoModifier, PressAt);
    const qint64 pressed = clock.nsecsElapsed();

    const auto *decimal = window.findChild<QPlainTextEdit *>(QStringLiteral("RichEditColors"));
    const QStringList colours = decimal->toPlainText().split(QLatin1Char('\n'));
    reportValue("first_paint_ms", double(watch.firstPaintNanos - shown) / 1e6);
    // The press comes right after the first paint; it is answered once the search is done.
    reportValue("press_answered_ms", double(pressed - shown) / 1e6);
    reportValue("press_waited_ms", double(pressed - painted) / 1e6);
    // Along the bar, the second colour is the bar's bottom end, the colour map's low end.
    reportValue("read_along_bar",
                colours.value(1) == QString::number(68 + 256 * 1 + 65536 * 84) ? 1 : 0);
    if (!window.error.isEmpty()) {
        reportText("error", window.error);
    }
    return 0;
}
