#include "barstrip.h"
#include "labellocator.h"
#include "labelreader.h"
#include "scalepicture.h"
#include "ticklabelfinder.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(BarStrip)

namespace {

// How a drawn bar marks the positions of its labels: Faint marks are light lines inwards
// between two rows, too faint in either alone.
enum class Marks { Outward, Inward, Faint, None };

// A label to draw beside the bar: its text and where along the bar it stands. An exponent is
// drawn raised and smaller after the text.
struct DrawnLabel
{
    DrawnLabel(const QString &text, int at, const QString &exponent = QString())
        : text(text), at(at), exponent(exponent)
    { }

    QString text;
    int at = 0;
    QString exponent;
};

struct Style
{
    Qt::Orientation orientation = Qt::Vertical;
    // Right of a vertical bar, below a horizontal one; otherwise left or above.
    bool after = true;
    Marks marks = Marks::Outward;
    QColor paper = Qt::white;
    QColor ink = Qt::black;
    QString title;
    // How far beyond the labels the title is written.
    int titleDistance = 8;
    QString factor;
    // Labels of different widths aligned at their far end, as some programs print them.
    bool alignedOutside = false;
    // Saved as a JPEG of this quality and read back; 0 for none.
    int jpegQuality = 0;
    // A leading minus drawn as a stroke that runs into its digit's bar, as a low resolution
    // leaves it ("−4"); the text is drawn without it.
    bool minusJoined = false;
    // Exponents raised only a little, their minus a faint grey stroke, as a low resolution
    // leaves them.
    bool exponentsLow = false;
    // The strip's colour running on for a few rows on the labels' side before a thick frame,
    // as compression leaves a strip's edge.
    bool blurredEdge = false;
    // Every "7" cut under its bar, the stroke apart from the bar, as thin strokes break up.
    bool brokenSevens = false;
    // The pixel sizes of the labels and of raised exponents.
    int textSize = 14;
    int exponentSize = 10;
    // Labels drawn this many pixels along the bar from their tick marks.
    int labelShift = 0;
    // No frame, but the strip's edges smoothed into the paper: a pixel around it that is part
    // strip colour and part paper.
    bool softEdges = false;
    // The ticks' distance out from the first pixel beyond the strip (its frame or smoothed edge).
    int tickGap = 0;
    // A plot in dark colours beyond the labels, 12 pixels past them and as wide as the bar and
    // its margins, as a legend above a heat map has it.
    bool plotBeyond = false;
    // The title written before the start of a horizontal bar with labels below, level with the
    // strip and reaching a little below it.
    bool titleBeforeStart = false;
    // The labels drawn right against the frame (or the strip's smoothed edge), where tick
    // marks would start.
    bool againstFrame = false;
};

// Labels a small figure crowds together, a few pixels apart where characters are one or two.
QList<DrawnLabel> crowdedLabels()
{
    return { { QStringLiteral("0.000002"), 75 },
             { QStringLiteral("0.000004"), 145 },
             { QStringLiteral("0.000006"), 215 },
             { QStringLiteral("0.000008"), 285 } };
}

constexpr int TickLength = 5;
constexpr int Gap = 4;

QFont labelFont(int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    return font;
}

// A figure of 420 x 320 pixels with one framed colour bar and its labels, drawn as plotting
// programs draw them; the strip's colours run through the hues.
struct Figure
{
    QImage image;
    BarStrip strip;
};

Figure drawFigure(const Style &style, const QList<DrawnLabel> &labels)
{
    Figure figure;
    figure.image = QImage(420, 320, QImage::Format_RGB32);
    figure.image.fill(style.paper);
    const bool vertical = style.orientation == Qt::Vertical;
    figure.strip.orientation = style.orientation;
    figure.strip.rect = vertical ? QRect(200, 40, 20, 240) : QRect(60, 100, 300, 20);
    const QRect strip = figure.strip.rect;

    QPainter painter(&figure.image);
    for (int k = 0; k < figure.strip.length(); ++k) {
        // A strip without a frame runs from dark to light, as most colour maps do.
        const QColor color = style.softEdges
                ? QColor::fromHsv(k * 300 / figure.strip.length(), 100,
                                  40 + 200 * k / figure.strip.length())
                : QColor::fromHsv(k * 300 / figure.strip.length(), 200, 230);
        // Smoothed edges: the strip's colour over the paper at 60 %.
        const QColor soft = QColor::fromRgbF(0.6f * color.redF() + 0.4f * style.paper.redF(),
                                             0.6f * color.greenF() + 0.4f * style.paper.greenF(),
                                             0.6f * color.blueF() + 0.4f * style.paper.blueF());
        const QRect line = vertical ? QRect(strip.left(), strip.top() + k, strip.width(), 1)
                                    : QRect(strip.left() + k, strip.top(), 1, strip.height());
        if (style.softEdges) {
            painter.fillRect(vertical ? line.adjusted(-1, 0, 1, 0) : line.adjusted(0, -1, 0, 1),
                             soft);
        }
        painter.fillRect(line, color);
    }
    painter.setPen(QPen(style.ink, 1));
    if (!style.softEdges) {
        painter.drawRect(strip.adjusted(-1, -1, 0, 0));
    }
    if (style.blurredEdge) {
        const QRect blurred = vertical ? (style.after ? QRect(strip.right() + 1, strip.top(), 3,
                                                              strip.height())
                                                      : QRect(strip.left() - 4, strip.top(), 3,
                                                              strip.height()))
                                       : (style.after ? QRect(strip.left(), strip.bottom() + 1,
                                                              strip.width(), 3)
                                                      : QRect(strip.left(), strip.top() - 4,
                                                              strip.width(), 3));
        painter.fillRect(blurred, QColor::fromHsv(150, 120, 230));
        const QRect frame = vertical ? blurred.translated((style.after ? 3 : -4), 0)
                                               .adjusted(0, -1, 1, 1)
                                     : blurred.translated(0, style.after ? 3 : -4)
                                               .adjusted(-1, 0, 1, 1);
        painter.fillRect(frame, style.ink);
    }

    const QFont font = labelFont(style.textSize);
    const QFontMetrics metrics(font);
    const QRect digit = metrics.tightBoundingRect(QStringLiteral("0"));
    const QFont small = labelFont(style.exponentSize);
    const QFontMetrics smallMetrics(small);
    // The outer edge of the frame on the labels' side, and the way out from it.
    const int out = style.after ? 1 : -1;
    const int edge = (vertical ? (style.after ? strip.right() + 1 : strip.left() - 1)
                               : (style.after ? strip.bottom() + 1 : strip.top() - 1))
                     + (style.blurredEdge ? 7 * out : 0) + style.tickGap * out;
    int farthest = edge;
    for (const DrawnLabel &label : labels) {
        // The tick mark: outward from the frame, or inward over the strip's edges.
        if (style.marks == Marks::Outward) {
            if (vertical) {
                painter.drawLine(edge, label.at, edge + out * TickLength, label.at);
            } else {
                painter.drawLine(label.at, edge, label.at, edge + out * TickLength);
            }
        } else if (style.marks == Marks::Inward) {
            if (vertical) {
                painter.drawLine(strip.left(), label.at, strip.left() + 3, label.at);
                painter.drawLine(strip.right() - 3, label.at, strip.right(), label.at);
            } else {
                painter.drawLine(label.at, strip.top(), label.at, strip.top() + 3);
                painter.drawLine(label.at, strip.bottom() - 3, label.at, strip.bottom());
            }
        } else if (style.marks == Marks::Faint) {
            // A light line half a pixel before the position, a quarter and a third of the way
            // from the strip's colour to white in the rows on either side.
            for (const auto &[row, share] : { std::pair{ label.at - 1, 0.25 },
                                              std::pair{ label.at, 0.3 } }) {
                for (int w = 0; w < 4; ++w) {
                    for (const QPoint p : { vertical ? QPoint(strip.left() + w, row)
                                                     : QPoint(row, strip.top() + w),
                                            vertical ? QPoint(strip.right() - w, row)
                                                     : QPoint(row, strip.bottom() - w) }) {
                        const QColor c = figure.image.pixelColor(p);
                        figure.image.setPixelColor(
                                p, QColor::fromRgbF(c.redF() + float(share) * (1 - c.redF()),
                                                    c.greenF() + float(share) * (1 - c.greenF()),
                                                    c.blueF() + float(share) * (1 - c.blueF())));
                    }
                }
            }
        }
        // The text, its digits centred on the tick across a vertical bar and its ink centred
        // along a horizontal one.
        const QRect ink = metrics.tightBoundingRect(label.text);
        const int exponentWidth =
                label.exponent.isEmpty()
                        ? 0
                        : smallMetrics.tightBoundingRect(label.exponent).right() + 2;
        const int width = ink.right() + 1 + exponentWidth;
        const int start = edge + out * (style.againstFrame ? 1 : TickLength + Gap);
        QPoint baseline;
        if (vertical) {
            const int labelsWidth = style.textSize * 3;
            int x = style.after ? start - ink.left() : start - width;
            if (style.alignedOutside) {
                x = style.after ? start + labelsWidth - width : start - labelsWidth - ink.left();
            }
            baseline = QPoint(x, label.at + style.labelShift - (digit.top() + digit.bottom()) / 2);
            farthest = style.after ? std::max(farthest, x + width) : std::min(farthest, x);
        } else {
            const int y = style.after ? start - digit.top() : start - digit.bottom();
            baseline = QPoint(label.at + style.labelShift - (ink.left() + width - 1) / 2, y);
            farthest =
                    style.after ? std::max(farthest, y + 2) : std::min(farthest, y + digit.top());
        }
        painter.setFont(font);
        if (style.minusJoined && label.text.startsWith(QChar(0x2212))) {
            const QString digits = label.text.mid(1);
            const QRect digitInk = metrics.tightBoundingRect(digits).translated(baseline);
            painter.drawText(baseline, digits);
            // Along the digit's bar: its row with the most ink.
            int barRow = digitInk.top();
            int most = -1;
            for (int y = digitInk.top(); y <= digitInk.bottom(); ++y) {
                int inked = 0;
                for (int x = digitInk.left(); x <= digitInk.right(); ++x) {
                    inked += qGray(figure.image.pixel(x, y)) < 128 ? 1 : 0;
                }
                if (inked > most) {
                    most = inked;
                    barRow = y;
                }
            }
            painter.fillRect(QRect(digitInk.left() - 7, barRow, 8, 1), style.ink);
        } else {
            painter.drawText(baseline, label.text);
        }
        if (style.brokenSevens) {
            for (qsizetype i = label.text.indexOf(u'7'); i >= 0;
                 i = label.text.indexOf(u'7', i + 1)) {
                const QRect seven = metrics.tightBoundingRect(QStringLiteral("7"))
                                            .translated(baseline)
                                            .translated(metrics.horizontalAdvance(
                                                                label.text.left(i)),
                                                        0);
                painter.fillRect(QRect(seven.left() - 1, seven.top() + 3, seven.width() + 2, 1),
                                 style.paper);
            }
        }
        if (!label.exponent.isEmpty()) {
            painter.setFont(small);
            QPoint at = baseline + QPoint(ink.right() + 2, digit.top() / 2 - 1);
            QString exponent = label.exponent;
            if (style.exponentsLow) {
                at = baseline + QPoint(ink.right() + 2, -4);
                if (exponent.startsWith(QChar(0x2212))) {
                    const QRect small0 = smallMetrics.tightBoundingRect(QStringLiteral("0"));
                    const int middle = at.y() + (small0.top() + small0.bottom()) / 2;
                    painter.fillRect(QRect(at.x() + 1, middle, 5, 2), QColor(200, 200, 200));
                    exponent = exponent.mid(1);
                    at.rx() += 8;
                }
            }
            painter.drawText(at, exponent);
        }
    }
    painter.setFont(font);
    if (style.plotBeyond) {
        const int from = farthest + out * 12;
        const QRect plot = vertical ? (style.after ? QRect(from, 0, 420 - from, 320)
                                                   : QRect(0, 0, from + 1, 320))
                                    : (style.after ? QRect(0, from, 420, 320 - from)
                                                   : QRect(0, 0, 420, from + 1));
        for (int k = 0; k < 8; ++k) {
            const int band = vertical ? plot.height() / 8 : plot.width() / 8;
            const QRect part =
                    vertical ? QRect(plot.left(), plot.top() + k * band, plot.width(), band)
                             : QRect(plot.left() + k * band, plot.top(), band, plot.height());
            painter.fillRect(part, QColor::fromHsv(k * 40, 180, 120));
        }
    }
    if (!style.title.isEmpty()) {
        // Written along the bar, a little beyond the labels.
        const int across = farthest + out * style.titleDistance;
        painter.save();
        if (style.titleBeforeStart) {
            // Level with the strip's far half and on beyond its edge.
            const QRect ink = metrics.tightBoundingRect(style.title);
            painter.drawText(strip.left() - 8 - ink.right(), strip.bottom() + 6 - ink.bottom(),
                             style.title);
        } else if (vertical) {
            painter.translate(style.after ? across + metrics.ascent() : across - metrics.descent(),
                              strip.center().y() + metrics.horizontalAdvance(style.title) / 2);
            painter.rotate(-90);
            painter.drawText(0, 0, style.title);
        } else {
            painter.drawText(strip.center().x() - metrics.horizontalAdvance(style.title) / 2,
                             style.after ? across + metrics.ascent() : across - metrics.descent(),
                             style.title);
        }
        painter.restore();
    }
    if (!style.factor.isEmpty()) {
        // Over the top of a vertical bar.
        painter.drawText(strip.center().x() - metrics.horizontalAdvance(style.factor) / 2,
                         strip.top() - 8, style.factor);
    }
    painter.end();
    if (style.jpegQuality > 0) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        figure.image.save(&buffer, "JPEG", style.jpegQuality);
        figure.image = QImage::fromData(bytes, "JPEG").convertToFormat(QImage::Format_RGB32);
    }
    return figure;
}

LabelReader &reader()
{
    static LabelReader instance;
    return instance;
}

} // namespace

class tst_TickLabelFinder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labels_data();
    void labels();
    void labelsApart_data();
    void labelsApart();
    void preparedCrop();
};

void tst_TickLabelFinder::labels_data()
{
    QTest::addColumn<Style>("style");
    QTest::addColumn<QList<DrawnLabel>>("drawn");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QList<int>>("positions");

    const QList<DrawnLabel> decimals = { { QStringLiteral("1.00"), 60 },
                                         { QStringLiteral("0.75"), 110 },
                                         { QStringLiteral("0.50"), 160 },
                                         { QStringLiteral("0.25"), 210 },
                                         { QStringLiteral("0.00"), 260 } };
    const QStringList decimalTexts = { QStringLiteral("1.00"), QStringLiteral("0.75"),
                                       QStringLiteral("0.50"), QStringLiteral("0.25"),
                                       QStringLiteral("0.00") };
    const QList<double> decimalValues = { 1.0, 0.75, 0.5, 0.25, 0.0 };
    const QList<int> decimalPositions = { 60, 110, 160, 210, 260 };

    Style right;
    QTest::newRow("vertical bar, labels at ticks on the right")
            << right << decimals << decimalTexts << decimalValues << decimalPositions;

    Style left;
    left.after = false;
    QTest::newRow("vertical bar, labels on the left")
            << left << decimals << decimalTexts << decimalValues << decimalPositions;

    Style titled;
    titled.title = QStringLiteral("Temperature");
    QTest::newRow("an axis title beside the labels is no label")
            << titled << decimals << decimalTexts << decimalValues << decimalPositions;

    Style shortTitle;
    shortTitle.title = QStringLiteral("T (K)");
    shortTitle.titleDistance = 5;
    QTest::newRow("a short title of two words close beyond the labels")
            << shortTitle << decimals << decimalTexts << decimalValues << decimalPositions;

    Style inward;
    inward.marks = Marks::Inward;
    QTest::newRow("tick marks drawn inwards over the strip")
            << inward << decimals << decimalTexts << decimalValues << decimalPositions;

    Style dark;
    dark.paper = QColor(25, 25, 35);
    dark.ink = QColor(235, 235, 235);
    QTest::newRow("light labels on a dark figure")
            << dark << decimals << decimalTexts << decimalValues << decimalPositions;

    Style compressed;
    compressed.jpegQuality = 75;
    QTest::newRow("a JPEG of quality 75")
            << compressed << decimals << decimalTexts << decimalValues << decimalPositions;

    Style aligned;
    aligned.alignedOutside = true;
    QTest::newRow("labels aligned at their far end")
            << aligned
            << QList<DrawnLabel>{ { QStringLiteral("15"), 60 },
                                  { QStringLiteral("10"), 120 },
                                  { QStringLiteral("5"), 180 },
                                  { QStringLiteral("0"), 240 } }
            << QStringList{ QStringLiteral("15"), QStringLiteral("10"), QStringLiteral("5"),
                            QStringLiteral("0") }
            << QList<double>{ 15, 10, 5, 0 } << QList<int>{ 60, 120, 180, 240 };

    Style horizontal;
    horizontal.orientation = Qt::Horizontal;
    QTest::newRow("horizontal bar, minus signs and hyphens")
            << horizontal
            << QList<DrawnLabel>{ { QStringLiteral("\u2212200"), 80 },
                                  { QStringLiteral("-100"), 140 },
                                  { QStringLiteral("0"), 200 },
                                  { QStringLiteral("100"), 260 },
                                  { QStringLiteral("200"), 320 } }
            << QStringList{ QStringLiteral("\u2212200"), QStringLiteral("-100"),
                            QStringLiteral("0"), QStringLiteral("100"), QStringLiteral("200") }
            << QList<double>{ -200, -100, 0, 100, 200 } << QList<int>{ 80, 140, 200, 260, 320 };

    Style above = horizontal;
    above.after = false;
    above.title = QStringLiteral("Depth");
    QTest::newRow("horizontal bar, thousands above, a title farther out")
            << above
            << QList<DrawnLabel>{ { QStringLiteral("0"), 90 },
                                  { QStringLiteral("1,000"), 180 },
                                  { QStringLiteral("2,000"), 270 } }
            << QStringList{ QStringLiteral("0"), QStringLiteral("1,000"),
                            QStringLiteral("2,000") }
            << QList<double>{ 0, 1000, 2000 } << QList<int>{ 90, 180, 270 };

    QTest::newRow("raised exponents of a logarithmic bar")
            << right
            << QList<DrawnLabel>{ { QStringLiteral("10"), 70, QStringLiteral("1") },
                                  { QStringLiteral("10"), 140, QStringLiteral("0") },
                                  { QStringLiteral("10"), 210, QStringLiteral("\u22121") },
                                  { QStringLiteral("10"), 270, QStringLiteral("\u22122") } }
            << QStringList{ QStringLiteral("10\u00B9"), QStringLiteral("10\u2070"),
                            QStringLiteral("10\u207B\u00B9"), QStringLiteral("10\u207B\u00B2") }
            << QList<double>{ 10, 1, 0.1, 0.01 } << QList<int>{ 70, 140, 210, 270 };

    QTest::newRow("exponents written out")
            << right
            << QList<DrawnLabel>{ { QStringLiteral("3e-3"), 70 },
                                  { QStringLiteral("2e-3"), 150 },
                                  { QStringLiteral("1e-3"), 230 } }
            << QStringList{ QStringLiteral("3e-3"), QStringLiteral("2e-3"), QStringLiteral("1e-3") }
            << QList<double>{ 0.003, 0.002, 0.001 } << QList<int>{ 70, 150, 230 };

    Style factor;
    factor.factor = QStringLiteral("1e\u22123");
    QTest::newRow("a factor over the bar multiplies every label")
            << factor
            << QList<DrawnLabel>{ { QStringLiteral("4"), 70 },
                                  { QStringLiteral("2"), 170 },
                                  { QStringLiteral("0"), 270 } }
            << QStringList{ QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("0") }
            << QList<double>{ 0.004, 0.002, 0 } << QList<int>{ 70, 170, 270 };

    Style joined;
    joined.minusJoined = true;
    QTest::newRow("a minus run into its digit")
            << joined
            << QList<DrawnLabel>{ { QStringLiteral("4"), 70 },
                                  { QStringLiteral("0"), 170 },
                                  { QStringLiteral("\u22124"), 270 } }
            << QStringList{ QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("\u22124") }
            << QList<double>{ 4, 0, -4 } << QList<int>{ 70, 170, 270 };

    Style lowExponents = horizontal;
    lowExponents.exponentsLow = true;
    QTest::newRow("exponents raised a little, a faint minus")
            << lowExponents
            << QList<DrawnLabel>{ { QStringLiteral("10"), 80, QStringLiteral("\u22122") },
                                  { QStringLiteral("10"), 160, QStringLiteral("\u22121") },
                                  { QStringLiteral("10"), 240, QStringLiteral("0") },
                                  { QStringLiteral("10"), 320, QStringLiteral("1") } }
            << QStringList{ QStringLiteral("10\u207B\u00B2"), QStringLiteral("10\u207B\u00B9"),
                            QStringLiteral("10\u2070"), QStringLiteral("10\u00B9") }
            << QList<double>{ 0.01, 0.1, 1, 10 } << QList<int>{ 80, 160, 240, 320 };

    // Read alone, small raised digits come back wrong now and then (this 8 as a 5); read after
    // their base as well, a reading the two ways do not agree on is left out.
    Style smallExponents;
    smallExponents.exponentSize = 10;
    QTest::newRow("small raised digits")
            << smallExponents
            << QList<DrawnLabel>{ { QStringLiteral("10"), 70, QStringLiteral("9") },
                                  { QStringLiteral("10"), 140, QStringLiteral("8") },
                                  { QStringLiteral("10"), 210, QStringLiteral("7") },
                                  { QStringLiteral("10"), 270, QStringLiteral("6") } }
            << QStringList{ QStringLiteral("10\u2079"), QStringLiteral("10\u2077"),
                            QStringLiteral("10\u2076") }
            << QList<double>{ 1e9, 1e7, 1e6 } << QList<int>{ 70, 210, 270 };

    // Read alone, a small lone digit is missed or misread now and then (this 8 as a 5); read
    // after a label of several digits as well, a reading the two ways do not agree on is left
    // out.
    const QList<DrawnLabel> digits = { { QStringLiteral("8"), 60 },
                                       { QStringLiteral("6"), 110 },
                                       { QStringLiteral("4"), 160 },
                                       { QStringLiteral("2"), 210 },
                                       { QStringLiteral("10"), 260 } };
    Style smallDigits = compressed;
    smallDigits.textSize = 10;
    QTest::newRow("small single digits")
            << smallDigits << digits
            << QStringList{ QStringLiteral("6"), QStringLiteral("4"), QStringLiteral("2"),
                            QStringLiteral("10") }
            << QList<double>{ 6, 4, 2, 10 } << QList<int>{ 110, 160, 210, 260 };

    Style blurred;
    blurred.blurredEdge = true;
    QTest::newRow("the strip's blurred edge before a thick frame")
            << blurred << decimals << decimalTexts << decimalValues << decimalPositions;

    Style soft;
    soft.softEdges = true;
    QTest::newRow("a dark strip without a frame, its edges smoothed into the paper")
            << soft << decimals << decimalTexts << decimalValues << decimalPositions;

    Style apart = soft;
    apart.tickGap = 2;
    QTest::newRow("tick marks a pixel apart from a strip without a frame")
            << apart << decimals << decimalTexts << decimalValues << decimalPositions;

    Style faint;
    faint.marks = Marks::Faint;
    faint.labelShift = 3;
    QTest::newRow("faint marks between two rows, the labels a little apart from them")
            << faint << decimals << decimalTexts << decimalValues << decimalPositions;

    // Along a horizontal bar.
    const QList<DrawnLabel> tens = { { QStringLiteral("0"), 80 },
                                     { QStringLiteral("10"), 170 },
                                     { QStringLiteral("20"), 260 },
                                     { QStringLiteral("30"), 350 } };
    const QStringList tensTexts = { QStringLiteral("0"), QStringLiteral("10"),
                                    QStringLiteral("20"), QStringLiteral("30") };
    const QList<double> tensValues = { 0, 10, 20, 30 };
    const QList<int> tensPositions = { 80, 170, 260, 350 };

    Style titleFirst = horizontal;
    titleFirst.title = QStringLiteral("Zone");
    titleFirst.titleBeforeStart = true;
    QTest::newRow("a title before a horizontal bar's start, level with it")
            << titleFirst
            << tens << tensTexts << tensValues << tensPositions;

    Style overPlot = horizontal;
    overPlot.plotBeyond = true;
    QTest::newRow("a plot a little beyond the labels of a horizontal bar")
            << overPlot
            << tens << tensTexts << tensValues << tensPositions;

    QTest::newRow("horizontal bar, crowded labels of one format")
            << horizontal << crowdedLabels()
            << QStringList{ QStringLiteral("0.000002"), QStringLiteral("0.000004"),
                            QStringLiteral("0.000006"), QStringLiteral("0.000008") }
            << QList<double>{ 2e-6, 4e-6, 6e-6, 8e-6 } << QList<int>{ 75, 145, 215, 285 };

    // Without tick marks, labels laid out by their boxes a few pixels off their values; the
    // first and the last at the strip's end pixels.
    Style unmarked;
    unmarked.marks = Marks::None;
    unmarked.softEdges = true;
    unmarked.againstFrame = true;
    unmarked.labelShift = -3;
    QTest::newRow("labels without marks against a vertical bar, spread from end to end")
            << unmarked
            << QList<DrawnLabel>{ { QStringLiteral("40.0"), 40 },
                                  { QStringLiteral("28.0"), 100 },
                                  { QStringLiteral("16.0"), 160 },
                                  { QStringLiteral("4.00"), 220 },
                                  { QStringLiteral("\u22128.00"), 279 } }
            << QStringList{ QStringLiteral("40.0"), QStringLiteral("28.0"),
                            QStringLiteral("16.0"), QStringLiteral("4.00"),
                            QStringLiteral("\u22128.00") }
            << QList<double>{ 40, 28, 16, 4, -8 } << QList<int>{ 40, 100, 160, 220, 279 };

    Style unmarkedBelow = unmarked;
    unmarkedBelow.orientation = Qt::Horizontal;
    QTest::newRow("labels without marks against a horizontal bar, narrow digits")
            << unmarkedBelow
            << QList<DrawnLabel>{ { QStringLiteral("0.001"), 60 },
                                  { QStringLiteral("0.0018"), 160 },
                                  { QStringLiteral("0.0026"), 260 },
                                  { QStringLiteral("0.0034"), 359 } }
            << QStringList{ QStringLiteral("0.001"), QStringLiteral("0.0018"),
                            QStringLiteral("0.0026"), QStringLiteral("0.0034") }
            << QList<double>{ 0.001, 0.0018, 0.0026, 0.0034 } << QList<int>{ 60, 160, 260, 359 };

    Style inside = unmarked;
    inside.againstFrame = false;
    inside.labelShift = 0;
    QTest::newRow("labels without marks inside the bar's ends stay where they stand")
            << inside
            << QList<DrawnLabel>{ { QStringLiteral("30"), 70 },
                                  { QStringLiteral("20"), 140 },
                                  { QStringLiteral("10"), 210 } }
            << QStringList{ QStringLiteral("30"), QStringLiteral("20"), QStringLiteral("10") }
            << QList<double>{ 30, 20, 10 } << QList<int>{ 70, 140, 210 };

    Style broken;
    broken.brokenSevens = true;
    QTest::newRow("a seven in two pieces")
            << broken
            << QList<DrawnLabel>{ { QStringLiteral("77.5"), 60 },
                                  { QStringLiteral("27.5"), 160 },
                                  { QStringLiteral("-22.5"), 260 } }
            << QStringList{ QStringLiteral("77.5"), QStringLiteral("27.5"),
                            QStringLiteral("-22.5") }
            << QList<double>{ 77.5, 27.5, -22.5 } << QList<int>{ 60, 160, 260 };

    QTest::newRow("words are no labels") << right
                                         << QList<DrawnLabel>{ { QStringLiteral("high"), 70 },
                                                               { QStringLiteral("medium"), 160 },
                                                               { QStringLiteral("low"), 250 } }
                                         << QStringList() << QList<double>() << QList<int>();

    QTest::newRow("a word among numbers is left out")
            << right
            << QList<DrawnLabel>{ { QStringLiteral("50"), 70 },
                                  { QStringLiteral("normal"), 160 },
                                  { QStringLiteral("10"), 250 } }
            << QStringList{ QStringLiteral("50"), QStringLiteral("10") } << QList<double>{ 50, 10 }
            << QList<int>{ 70, 250 };
}

void tst_TickLabelFinder::labels()
{
    QFETCH(Style, style);
    QFETCH(QList<DrawnLabel>, drawn);
    QFETCH(QStringList, texts);
    QFETCH(QList<double>, values);
    QFETCH(QList<int>, positions);

    if (!reader().isAvailable()) {
        QSKIP("The text recogniser or its English language data is not installed.");
    }
    const Figure figure = drawFigure(style, drawn);
    const std::vector<TickLabel> labels =
            findTickLabels(ScalePicture(figure.image), figure.strip, reader());

    QStringList foundTexts;
    QList<double> foundValues;
    for (const TickLabel &label : labels) {
        foundTexts << label.text;
        foundValues << label.value;
    }
    QCOMPARE(foundTexts, texts);
    QCOMPARE(foundValues, values);
    for (size_t i = 0; i < labels.size(); ++i) {
        QVERIFY2(std::abs(labels[i].position - positions[int(i)]) <= 1.0,
                 qPrintable(QStringLiteral("%1 stands at %2, drawn at %3")
                                    .arg(labels[i].text)
                                    .arg(labels[i].position)
                                    .arg(positions[int(i)])));
        QCOMPARE(labels[i].at, figure.strip.pointAt(qRound(labels[i].position)));
    }
}

// Where one label ends and the next begins along a horizontal bar, without reading them.
void tst_TickLabelFinder::labelsApart_data()
{
    QTest::addColumn<QList<DrawnLabel>>("drawn");
    QTest::addColumn<int>("located");

    QTest::newRow("crowded labels of one format, each at its mark") << crowdedLabels() << 4;
    // The groups of one label's digits are as alike, but only the label stands at a mark.
    QTest::newRow("digits grouped by spaces")
            << QList<DrawnLabel>{ { QStringLiteral("100 000 000"), 80 },
                                  { QStringLiteral("200 000 000"), 200 },
                                  { QStringLiteral("300 000 000"), 320 } }
            << 3;
}

void tst_TickLabelFinder::labelsApart()
{
    QFETCH(QList<DrawnLabel>, drawn);
    QFETCH(int, located);

    Style horizontal;
    horizontal.orientation = Qt::Horizontal;
    const Figure figure = drawFigure(horizontal, drawn);
    const std::vector<LocatedLabel> labels =
            locateTickLabels(ScalePicture(figure.image), figure.strip, BarSide::After);
    QCOMPARE(int(labels.size()), located);
    for (int i = 0; i < located; ++i) {
        QVERIFY(std::abs(labels[size_t(i)].position - drawn[i].at) <= 1.0);
    }
}

void tst_TickLabelFinder::preparedCrop()
{
    // Light text on a dark crop, 8 pixels high: dark on white, its text scaled up to the
    // height the recogniser reads best, with a white margin.
    QImage crop(30, 12, QImage::Format_RGB32);
    crop.fill(QColor(20, 20, 60));
    QPainter painter(&crop);
    painter.fillRect(QRect(4, 2, 3, 8), QColor(240, 240, 240));
    painter.end();

    const QImage prepared = LabelReader::prepare(crop);
    QCOMPARE(prepared.format(), QImage::Format_Grayscale8);
    QCOMPARE(prepared.height(), 26 + 2 * 13);
    QCOMPARE(prepared.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(prepared.pixelColor(prepared.width() / 2, prepared.height() / 2), QColor(Qt::black));
    QVERIFY(LabelReader::prepare(QImage()).isNull());
}

QTEST_MAIN(tst_TickLabelFinder)

#include "tst_ticklabelfinder.moc"
