// What was read drawn over the figure: outlines where the bar and the area are, the ends named,
// the labels joined to their ticks and struck through when left out, and the caption below.

#include "baroverlay.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

const QRgb Magenta = qRgb(255, 0, 255);
const QRgb Cyan = qRgb(0, 255, 255);
const QRgb Black = qRgb(0, 0, 0);

// A white figure of 400 x 300 pixels:
// - a vertical strip in columns 300 to 309, rows 20 to 119, row r in (2(r - 20), 100, 200);
// - a horizontal strip in columns 60 to 259, rows 250 to 259, column c in (c - 60, 50, 0);
// - a data area in columns 40 to 239, rows 30 to 109, pixel (x, y) in (x, y, 128).
QImage figure()
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int row = 20; row < 120; ++row) {
        for (int x = 300; x < 310; ++x) {
            image.setPixel(x, row, qRgb(2 * (row - 20), 100, 200));
        }
    }
    for (int x = 60; x < 260; ++x) {
        for (int row = 250; row < 260; ++row) {
            image.setPixel(x, row, qRgb(x - 60, 50, 0));
        }
    }
    for (int y = 30; y < 110; ++y) {
        for (int x = 40; x < 240; ++x) {
            image.setPixel(x, y, qRgb(x, y, 128));
        }
    }
    return image;
}

const QRect VerticalStrip(300, 20, 10, 100);
const QRect HorizontalStrip(60, 250, 200, 10);
const QRect Area(40, 30, 200, 80);

TickLabel label(const QString &text, double value, QPoint at, const QRect &box, bool used)
{
    TickLabel tick;
    tick.text = text;
    tick.value = value;
    tick.position = at.y();
    tick.at = at;
    tick.box = box;
    tick.hasTick = true;
    tick.used = used;
    return tick;
}

// The vertical strip from its bottom row (0) to its top row (100), labelled on its right, the
// label 50 left out of the fit, with the area.
FoundBar verticalBar()
{
    FoundBar bar;
    bar.strip = { VerticalStrip, Qt::Vertical };
    bar.from = QPoint(304, 119);
    bar.to = QPoint(304, 20);
    bar.ticks = { label(QStringLiteral("100"), 100, QPoint(304, 20), QRect(320, 14, 22, 12), true),
                  label(QStringLiteral("50"), 50, QPoint(304, 70), QRect(320, 64, 16, 12), false),
                  label(QStringLiteral("0"), 0, QPoint(304, 119), QRect(320, 113, 10, 12), true) };
    bar.range = BarRange(0, 100, false);
    bar.area = Area;
    return bar;
}

// The horizontal strip from its left end, without labels, range or area.
FoundBar horizontalBar()
{
    FoundBar bar;
    bar.strip = { HorizontalStrip, Qt::Horizontal };
    bar.from = QPoint(60, 254);
    bar.to = QPoint(259, 254);
    return bar;
}

bool isDark(QRgb color)
{
    return qGray(color) < 100;
}

int darkPixels(const QImage &image, const QRect &rect)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            count += isDark(image.pixel(x, y)) ? 1 : 0;
        }
    }
    return count;
}

// The longest row of dark pixels side by side in rect.
int longestDarkRun(const QImage &image, const QRect &rect)
{
    int longest = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        int run = 0;
        for (int x = rect.left(); x <= rect.right(); ++x) {
            run = isDark(image.pixel(x, y)) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// The first point from start on, a step at a time, in the colour; an invalid point if none
// comes within limit steps.
QPoint firstInColor(const QImage &image, QPoint start, QPoint step, QRgb color, int limit = 200)
{
    QPoint point = start;
    for (int i = 0; i < limit && image.rect().contains(point); ++i, point += step) {
        if (image.pixel(point) == color) {
            return point;
        }
    }
    return QPoint(-1, -1);
}

// The width of the box that names an end: its black border is the first black met going from
// start by step, and the other side of its border the next black beyond it.
int nameWidthLeftOf(const QImage &image, QPoint start)
{
    const QPoint right = firstInColor(image, start, QPoint(-1, 0), Black);
    const QPoint left = firstInColor(image, right - QPoint(1, 0), QPoint(-1, 0), Black);
    return right.x() - left.x() + 1;
}

int nameWidthAbove(const QImage &image, QPoint start)
{
    const QPoint bottom = firstInColor(image, start, QPoint(0, -1), Black);
    const QPoint inside = bottom - QPoint(0, 3);
    const QPoint left = firstInColor(image, inside, QPoint(-1, 0), Black);
    const QPoint right = firstInColor(image, inside, QPoint(1, 0), Black);
    return right.x() - left.x() + 1;
}

} // namespace

class tst_BarOverlay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void figureAtTheTopLeftWithACaptionBelow_data();
    void figureAtTheTopLeftWithACaptionBelow();
    void outlinesLieJustOutside_data();
    void outlinesLieJustOutside();
    void outlinedPixelsStayAsDrawn();
    void endsAreNamedAtTheirEnds();
    void labelsJoinTheirTicksAndShowTheirValue_data();
    void labelsJoinTheirTicksAndShowTheirValue();
    void areaIsNamed();
};

void tst_BarOverlay::figureAtTheTopLeftWithACaptionBelow_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<std::vector<FoundBar>>("bars");
    QTest::addColumn<int>("width");

    QTest::newRow("two bars, labels and an area")
            << figure() << std::vector<FoundBar>{ verticalBar(), horizontalBar() } << 400;
    QTest::newRow("no bar found: the figure and its caption")
            << figure() << std::vector<FoundBar>() << 400;
    // The caption's line would not fit 60 pixels.
    QTest::newRow("a narrow figure widens for its caption")
            << figure().copy(280, 0, 60, 140) << std::vector<FoundBar>() << -1;
}

void tst_BarOverlay::figureAtTheTopLeftWithACaptionBelow()
{
    QFETCH(QImage, picture);
    QFETCH(std::vector<FoundBar>, bars);
    QFETCH(int, width);

    const QImage overlay = drawBarOverlay(picture, bars);
    if (width > 0) {
        QCOMPARE(overlay.width(), width);
    } else {
        QVERIFY2(overlay.width() > picture.width() * 3,
                 qPrintable(QString::number(overlay.width())));
    }
    // One line of text or more below the figure, and no more than a few.
    QVERIFY(overlay.height() > picture.height() + 10);
    QVERIFY(overlay.height() < picture.height() + 120);
    const QRect caption(0, picture.height() + 1, overlay.width(),
                        overlay.height() - picture.height() - 1);
    QVERIFY(darkPixels(overlay, caption) > 50);
    // Away from what is drawn over it, the figure is as it was.
    QCOMPARE(overlay.pixel(0, 0), picture.pixel(0, 0));
    QCOMPARE(overlay.pixel(picture.width() - 1, picture.height() - 1),
             picture.pixel(picture.width() - 1, picture.height() - 1));
}

void tst_BarOverlay::outlinesLieJustOutside_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QRgb>("color");

    // The vertical strip, columns 300 to 309 and rows 20 to 119, seen at row 60 and column 304.
    QTest::newRow("bar, left") << QPoint(299, 60) << Magenta;
    QTest::newRow("bar, left, outer ring") << QPoint(298, 60) << Magenta;
    QTest::newRow("bar, left, halo") << QPoint(297, 60) << Black;
    QTest::newRow("bar, right") << QPoint(310, 60) << Magenta;
    QTest::newRow("bar, right, outer ring") << QPoint(311, 60) << Magenta;
    QTest::newRow("bar, right, halo") << QPoint(312, 60) << Black;
    QTest::newRow("bar, top") << QPoint(304, 19) << Magenta;
    QTest::newRow("bar, bottom") << QPoint(304, 120) << Magenta;
    // The horizontal strip, columns 60 to 259 and rows 250 to 259.
    QTest::newRow("horizontal bar, left") << QPoint(59, 255) << Magenta;
    QTest::newRow("horizontal bar, bottom") << QPoint(150, 261) << Magenta;
    QTest::newRow("horizontal bar, bottom, halo") << QPoint(150, 262) << Black;
    // The area, columns 40 to 239 and rows 30 to 109.
    QTest::newRow("area, left") << QPoint(39, 70) << Cyan;
    QTest::newRow("area, left, outer ring") << QPoint(38, 70) << Cyan;
    QTest::newRow("area, left, halo") << QPoint(37, 70) << Black;
    QTest::newRow("area, right") << QPoint(240, 70) << Cyan;
    QTest::newRow("area, bottom") << QPoint(140, 110) << Cyan;
    QTest::newRow("area, top") << QPoint(140, 29) << Cyan;
}

void tst_BarOverlay::outlinesLieJustOutside()
{
    QFETCH(QPoint, point);
    QFETCH(QRgb, color);

    const QImage overlay = drawBarOverlay(figure(), { verticalBar(), horizontalBar() });
    QCOMPARE(QColor(overlay.pixel(point)).name(), QColor(color).name());
}

void tst_BarOverlay::outlinedPixelsStayAsDrawn()
{
    const QImage picture = figure();
    const QImage overlay = drawBarOverlay(picture, { verticalBar(), horizontalBar() });
    for (const QRect &rect : { VerticalStrip, HorizontalStrip, Area }) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if (overlay.pixel(x, y) != picture.pixel(x, y)) {
                    QFAIL(qPrintable(QStringLiteral("(%1, %2) was drawn over").arg(x).arg(y)));
                }
            }
        }
    }
}

void tst_BarOverlay::endsAreNamedAtTheirEnds()
{
    // The names stand beside the ends, away from the labels, joined to the outline: "from" is
    // the wider box, so a name at the wrong end shows.
    const QImage one = drawBarOverlay(figure(), { verticalBar() });
    const int from = nameWidthLeftOf(one, QPoint(299, 119));
    const int to = nameWidthLeftOf(one, QPoint(299, 20));
    QVERIFY2(to > 10 && from > to, qPrintable(QStringLiteral("%1, %2").arg(from).arg(to)));

    // Above a horizontal bar, without labels on either side.
    const QImage other = drawBarOverlay(figure(), { horizontalBar() });
    const int left = nameWidthAbove(other, QPoint(60, 249));
    const int right = nameWidthAbove(other, QPoint(259, 249));
    QVERIFY2(right > 10 && left > right, qPrintable(QStringLiteral("%1, %2").arg(left).arg(right)));
}

void tst_BarOverlay::labelsJoinTheirTicksAndShowTheirValue_data()
{
    QTest::addColumn<QRect>("box");
    QTest::addColumn<int>("tickRow");
    QTest::addColumn<bool>("struck");

    QTest::newRow("a label of the fit") << QRect(320, 113, 10, 12) << 119 << false;
    QTest::newRow("a label left out of the fit") << QRect(320, 64, 16, 12) << 70 << true;
}

void tst_BarOverlay::labelsJoinTheirTicksAndShowTheirValue()
{
    QFETCH(QRect, box);
    QFETCH(int, tickRow);
    QFETCH(bool, struck);

    const QImage overlay = drawBarOverlay(figure(), { verticalBar() });
    // A line from the bar's outline to the label's, at the row of its tick.
    QCOMPARE(QColor(overlay.pixel(315, tickRow)).name(), QColor(Magenta).name());
    // The label outlined two pixels out, clear of its glyphs.
    const QRect ring = box.adjusted(-2, -2, 2, 2);
    QCOMPARE(QColor(overlay.pixel(ring.left(), box.center().y())).name(), QColor(Magenta).name());
    QCOMPARE(QColor(overlay.pixel(box.center().x(), ring.bottom())).name(), QColor(Magenta).name());
    // Struck through across its middle, or left as it is.
    const QRgb middle = overlay.pixel(box.center().x(), box.center().y());
    QCOMPARE(middle == Magenta, struck);

    // The value beside it, on its far side from the bar: a framed note with text in it, struck
    // through by a line longer than any stroke of "= 0" or "= 50".
    const QPoint note = firstInColor(overlay, QPoint(ring.right() + 1, box.center().y()),
                                     QPoint(1, 0), Magenta, 12);
    QVERIFY(note.x() > 0);
    const QRect text(note.x() + 1, box.top() - 2, 40, box.height() + 4);
    QVERIFY(darkPixels(overlay, text) > 10);
    QCOMPARE(longestDarkRun(overlay, text) > 20, struck);
}

void tst_BarOverlay::areaIsNamed()
{
    // Above the area, filled in the area's colour, with its name in it.
    const QImage overlay = drawBarOverlay(figure(), { verticalBar() });
    const QRect above(Area.left(), 0, Area.width(), Area.top() - 3);
    int cyan = 0;
    for (int y = above.top(); y <= above.bottom(); ++y) {
        for (int x = above.left(); x <= above.right(); ++x) {
            cyan += overlay.pixel(x, y) == Cyan ? 1 : 0;
        }
    }
    QVERIFY2(cyan > 200, qPrintable(QString::number(cyan)));
    QVERIFY(darkPixels(overlay, above) > 30);
}

// The notes and the caption are drawn in a font, so the full application.
QTEST_MAIN(tst_BarOverlay)
#include "tst_baroverlay.moc"
