// Showing what was read: the colour bars found, drawn over their figure for a person to check.
#include "baroverlay.h"

#include "valuetext.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>

namespace {

const QColor BarColor = QColor::fromRgb(BarOutlineColor);
const QColor AreaColor = QColor::fromRgb(AreaOutlineColor);
// Magenta and cyan stand out on the colour maps figures use and on white; the dark ring beyond
// keeps them apart from a bar or an area that comes near their colour.
const QColor HaloColor = Qt::black;

// An outline is a ring this wide one pixel outside what it outlines, its halo one more beyond.
constexpr int RingWidth = 2;
constexpr int OutlineReach = RingWidth + 1;
// Between an outline's halo and a note beside it.
constexpr int NoteGap = 4;
constexpr int NotePadding = 3;
// The caption is wrapped to at least this width, so that a narrow figure keeps it readable.
constexpr int MinimumCaptionWidth = 360;
// The text grows with the figure, so that it reads the same once the picture is shown to fit.
constexpr int MinimumTextSize = 12;
constexpr int MaximumTextSize = 28;
constexpr int FigureSidesPerTextSize = 45;

// Worded as the text of --find-bar says it, so that both tell the same.
const QString NoRangeReason =
        QStringLiteral("no range: fewer than two tick labels read, or they do not fit one scale");

struct Note
{
    enum class Look { EndName, Value, LeftOutValue, AreaName };

    QRect box;
    QString text;
    Look look = Look::Value;
};

QFont overlayFont(QSize figure, bool bold)
{
    QFont font;
    font.setFamilies({ QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans") });
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::clamp(std::max(figure.width(), figure.height()) / FigureSidesPerTextSize,
                                 MinimumTextSize, MaximumTextSize));
    font.setBold(bold);
    return font;
}

QSize noteSize(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(font);
    return QSize(metrics.horizontalAdvance(text) + 2 * NotePadding, metrics.height() + 2);
}

// The first place that lies wholly right of and below the picture's top left corner (the
// picture grows only to the right and down), else the first moved there.
QRect firstPlaceInside(std::initializer_list<QRect> places)
{
    for (const QRect &place : places) {
        if (place.left() >= 0 && place.top() >= 0) {
            return place;
        }
    }
    const QRect &first = *places.begin();
    return first.translated(std::max(0, -first.left()), std::max(0, -first.top()));
}

// Which side of the bar its labels are on: 1 after it (right of a vertical bar, below a
// horizontal one), -1 before it, 0 without labels.
int labelSide(const FoundBar &bar)
{
    if (bar.ticks.empty()) {
        return 0;
    }
    const bool vertical = bar.strip.isVertical();
    long long sum = 0;
    for (const TickLabel &tick : bar.ticks) {
        const QPoint centre = tick.box.isEmpty() ? tick.at : tick.box.center();
        sum += (vertical ? centre.x() : centre.y()) - bar.strip.centre();
    }
    return sum >= 0 ? 1 : -1;
}

QRect labelBox(const TickLabel &tick)
{
    return tick.box.isEmpty() ? QRect(tick.at, QSize(1, 1)) : tick.box;
}

// The end names go on the side away from the labels, beside the end they name.
QRect endNameBox(const FoundBar &bar, QPoint end, QSize size)
{
    const QRect strip = bar.strip.rect;
    const bool before = labelSide(bar) >= 0;
    if (bar.strip.isVertical()) {
        const int top = end.y() - size.height() / 2;
        const QRect left(strip.left() - OutlineReach - NoteGap - size.width(), top, size.width(),
                         size.height());
        const QRect right(strip.right() + OutlineReach + NoteGap + 1, top, size.width(),
                          size.height());
        return before ? firstPlaceInside({ left, right }) : firstPlaceInside({ right, left });
    }
    const int left = end.x() - size.width() / 2;
    const QRect above(left, strip.top() - OutlineReach - NoteGap - size.height(), size.width(),
                      size.height());
    const QRect below(left, strip.bottom() + OutlineReach + NoteGap + 1, size.width(),
                      size.height());
    return before ? firstPlaceInside({ above, below }) : firstPlaceInside({ below, above });
}

// A label's value goes on its far side from the bar, or else right of it or below it.
QRect valueBox(const FoundBar &bar, const QRect &label, QSize size)
{
    const int side = labelSide(bar);
    const QRect right(label.right() + NoteGap, label.center().y() - size.height() / 2, size.width(),
                      size.height());
    const QRect left(label.left() - NoteGap - size.width(), right.top(), size.width(),
                     size.height());
    const QRect below(label.center().x() - size.width() / 2, label.bottom() + NoteGap, size.width(),
                      size.height());
    const QRect above(below.left(), label.top() - NoteGap - size.height(), size.width(),
                      size.height());
    if (bar.strip.isVertical()) {
        return side >= 0 ? firstPlaceInside({ right, below }) : firstPlaceInside({ left, right });
    }
    return side >= 0 ? firstPlaceInside({ below, right }) : firstPlaceInside({ above, right });
}

QString barNumber(std::size_t index, std::size_t count)
{
    return count > 1 ? QStringLiteral(" %1").arg(index + 1) : QString();
}

std::vector<Note> barNotes(const std::vector<FoundBar> &bars, const QFont &font,
                           const QFont &boldFont)
{
    std::vector<Note> notes;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const FoundBar &bar = bars[i];
        for (const auto &[end, name] : { std::pair{ bar.from, QStringLiteral("from") },
                                         std::pair{ bar.to, QStringLiteral("to") } }) {
            const QString text = name + barNumber(i, bars.size());
            notes.push_back(
                    { endNameBox(bar, end, noteSize(boldFont, text)), text, Note::Look::EndName });
        }
        for (const TickLabel &tick : bar.ticks) {
            const QString text = QStringLiteral("= ") + QString::fromLatin1(valueText(tick.value));
            notes.push_back(
                    { valueBox(bar, labelBox(tick).adjusted(-2, -2, 2, 2), noteSize(font, text)),
                      text, tick.used ? Note::Look::Value : Note::Look::LeftOutValue });
        }
    }
    // One name for each area, numbered with the bars it belongs to where there are several.
    std::vector<std::pair<QRect, QStringList>> areas;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (!bars[i].area) {
            continue;
        }
        const auto same = std::find_if(areas.begin(), areas.end(), [&](const auto &area) {
            return area.first == *bars[i].area;
        });
        QStringList &numbers = same != areas.end()
                                       ? same->second
                                       : areas.emplace_back(*bars[i].area, QStringList()).second;
        numbers.append(QString::number(i + 1));
    }
    for (const auto &[area, numbers] : areas) {
        const QString text =
                QStringLiteral("data area")
                + (bars.size() > 1 ? QStringLiteral(" ") + numbers.join(QStringLiteral(", "))
                                   : QString());
        const QSize size = noteSize(font, text);
        const QRect above(area.left(), area.top() - OutlineReach - NoteGap - size.height(),
                          size.width(), size.height());
        const QRect inside(area.left() + NoteGap, area.top() + NoteGap, size.width(),
                           size.height());
        notes.push_back({ firstPlaceInside({ above, inside }), text, Note::Look::AreaName });
    }
    return notes;
}

QString barCaption(const FoundBar &bar, std::size_t index, std::size_t count)
{
    QString text = QStringLiteral("Colour bar %1 of %2: %3, from (%4, %5) to (%6, %7); ")
                           .arg(index + 1)
                           .arg(count)
                           .arg(bar.kind == FoundBar::Kind::Stepped
                                        ? QStringLiteral("stepped in %1 blocks").arg(bar.steps)
                                        : QStringLiteral("continuous"))
                           .arg(bar.from.x())
                           .arg(bar.from.y())
                           .arg(bar.to.x())
                           .arg(bar.to.y());
    if (bar.range) {
        const QString high = QString::fromLatin1(valueText(bar.range->high()));
        text += QStringLiteral("range %1 to %2, %3")
                        .arg(QString::fromLatin1(valueText(bar.range->low())),
                             bar.unit.isEmpty() ? high : high + u' ' + bar.unit,
                             bar.range->isLogarithmic() ? QStringLiteral("logarithmic")
                                                        : QStringLiteral("linear"));
    } else {
        text += bar.rangeDoubt.isEmpty() ? NoRangeReason
                                         : QStringLiteral("no range: ") + bar.rangeDoubt;
    }
    if (!bar.area) {
        text += QStringLiteral("; no data area in its colours found");
    }
    return text;
}

QStringList captionLines(const std::vector<FoundBar> &bars)
{
    if (bars.empty()) {
        return { QStringLiteral("no colour bar found") };
    }
    QStringList lines;
    bool leftOut = false;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        lines.append(barCaption(bars[i], i, bars.size()));
        leftOut = leftOut
                  || std::any_of(bars[i].ticks.begin(), bars[i].ticks.end(),
                                 [](const TickLabel &tick) { return !tick.used; });
    }
    if (leftOut) {
        lines.append(QStringLiteral("Struck through: tick labels left out of the range fit."));
    }
    return lines;
}

int wrappedHeight(const QFont &font, int width, const QString &text)
{
    return QFontMetrics(font)
            .boundingRect(QRect(0, 0, width, INT_MAX), Qt::TextWordWrap, text)
            .height();
}

// Fills the ring of the given width along the inside of outer.
void fillRing(QPainter &painter, const QRect &outer, int width, const QColor &color)
{
    painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), width), color);
    painter.fillRect(QRect(outer.left(), outer.bottom() - width + 1, outer.width(), width), color);
    const int side = outer.height() - 2 * width;
    painter.fillRect(QRect(outer.left(), outer.top() + width, width, side), color);
    painter.fillRect(QRect(outer.right() - width + 1, outer.top() + width, width, side), color);
}

void outline(QPainter &painter, const QRect &rect, const QColor &color)
{
    fillRing(painter, rect.adjusted(-OutlineReach, -OutlineReach, OutlineReach, OutlineReach), 1,
             HaloColor);
    fillRing(painter, rect.adjusted(-RingWidth, -RingWidth, RingWidth, RingWidth), RingWidth,
             color);
}

// A line from the nearest side of box to the point, straight along the bar's cross direction.
void lineTo(QPainter &painter, const QRect &box, QPoint point, bool vertical)
{
    if (vertical) {
        const int x = box.center().x() < point.x() ? box.right() + 1 : box.left() - 1;
        painter.drawLine(x, point.y(), point.x(), point.y());
    } else {
        const int y = box.center().y() < point.y() ? box.bottom() + 1 : box.top() - 1;
        painter.drawLine(point.x(), y, point.x(), point.y());
    }
}

// The bar's outline; its ends marked across it and joined to their names; its labels outlined,
// joined to the bar at their ticks, and struck through when left out.
void paintBar(QPainter &painter, const FoundBar &bar, const QRect &fromName, const QRect &toName)
{
    const QRect strip = bar.strip.rect;
    const bool vertical = bar.strip.isVertical();
    outline(painter, strip, BarColor);
    painter.setPen(QPen(BarColor, 1));
    const int side = labelSide(bar);
    for (const auto &[end, name] :
         { std::pair{ bar.from, fromName }, std::pair{ bar.to, toName } }) {
        // Up to the outline, which leaves the end's own pixels to be seen.
        const bool nameBefore = vertical ? name.center().x() < strip.center().x()
                                         : name.center().y() < strip.center().y();
        const QPoint outside =
                vertical ? QPoint(nameBefore ? strip.left() - 1 : strip.right() + 1, end.y())
                         : QPoint(end.x(), nameBefore ? strip.top() - 1 : strip.bottom() + 1);
        lineTo(painter, name, outside, vertical);
    }
    for (const TickLabel &tick : bar.ticks) {
        const QRect box = labelBox(tick);
        const int edge = side >= 0 ? (vertical ? strip.right() : strip.bottom()) + OutlineReach + 1
                                   : (vertical ? strip.left() : strip.top()) - OutlineReach - 1;
        // Two pixels out, clear of the glyphs' edges.
        const QRect ring = box.adjusted(-2, -2, 2, 2);
        lineTo(painter, ring, vertical ? QPoint(edge, tick.at.y()) : QPoint(tick.at.x(), edge),
               vertical);
        fillRing(painter, ring, 1, BarColor);
        if (!tick.used) {
            painter.fillRect(QRect(box.left() - 2, box.center().y() - 1, box.width() + 4, 2),
                             BarColor);
        }
    }
}

void paintNote(QPainter &painter, const Note &note, const QFont &font, const QFont &boldFont)
{
    QColor fill = Qt::white;
    QColor border = BarColor;
    QColor text = Qt::black;
    QFont noteFont = font;
    switch (note.look) {
    case Note::Look::EndName:
        fill = BarColor;
        border = HaloColor;
        text = Qt::white;
        noteFont = boldFont;
        break;
    case Note::Look::AreaName:
        fill = AreaColor;
        border = HaloColor;
        break;
    case Note::Look::LeftOutValue:
        noteFont.setStrikeOut(true);
        break;
    case Note::Look::Value:
        break;
    }
    painter.fillRect(note.box, fill);
    fillRing(painter, note.box, 1, border);
    painter.setPen(text);
    painter.setFont(noteFont);
    painter.drawText(note.box, Qt::AlignCenter, note.text);
}

} // namespace

QImage drawBarOverlay(const QImage &figure, const std::vector<FoundBar> &bars)
{
    const QFont font = overlayFont(figure.size(), false);
    const QFont boldFont = overlayFont(figure.size(), true);
    const std::vector<Note> notes = barNotes(bars, font, boldFont);

    QRect drawn = figure.rect();
    for (const Note &note : notes) {
        drawn |= note.box;
    }
    const int width = std::max(drawn.right() + 1, MinimumCaptionWidth);
    const QStringList lines = captionLines(bars);
    const int textWidth = width - 2 * NotePadding;
    int captionHeight = NotePadding;
    for (const QString &line : lines) {
        captionHeight += wrappedHeight(font, textWidth, line);
    }
    const int captionTop = drawn.bottom() + 1;

    QImage overlay(width, captionTop + captionHeight + NotePadding, QImage::Format_RGB32);
    overlay.fill(Qt::white);
    QPainter painter(&overlay);
    painter.drawImage(0, 0, figure);

    std::size_t note = 0;
    for (const FoundBar &bar : bars) {
        if (bar.area) {
            outline(painter, *bar.area, AreaColor);
        }
    }
    for (const FoundBar &bar : bars) {
        // The notes of a bar begin with the names of its two ends.
        paintBar(painter, bar, notes[note].box, notes[note + 1].box);
        note += 2 + bar.ticks.size();
    }
    for (const Note &each : notes) {
        paintNote(painter, each, font, boldFont);
    }

    painter.fillRect(QRect(0, captionTop, width, 1), Qt::gray);
    painter.setPen(Qt::black);
    painter.setFont(font);
    int top = captionTop + NotePadding;
    for (const QString &line : lines) {
        const int height = wrappedHeight(font, textWidth, line);
        painter.drawText(QRect(NotePadding, top, textWidth, height),
                         Qt::TextWordWrap | Qt::AlignLeft, line);
        top += height;
    }
    return overlay;
}
