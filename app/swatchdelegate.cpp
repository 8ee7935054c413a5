#include "swatchdelegate.h"

#include "colortext.h"
#include "swatchpainter.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

void SwatchDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    // The item is its decimal text; the sampler writes only texts that convert.
    const ColorValue value = toInt32(index.data(Qt::DisplayRole).toString()).value_or(NoPixel);

    // Selection changes only the colour of the number: the swatch keeps its own colour.
    const bool selected = option.state & QStyle::State_Selected;
    const QColor textColor = option.palette.color(
            selected ? QPalette::HighlightedText : QPalette::WindowText);

    painter->save();
    paintSwatch(*painter, option.rect, value, textColor);
    painter->restore();

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = swatchColor(value);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

QSize SwatchDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), ItemHeight);
}
