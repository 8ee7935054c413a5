#include "swatchdelegate.h"

#include "colortext.h"
#include "swatchpainter.h"

#include <QPainter>
#include <QPen>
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
        // A dotted rectangle that inverts what lies below it, so it shows on every colour.
        painter->save();
        painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter->setPen(QPen(QColor(255, 255, 255), 0, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
}

QSize SwatchDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), ItemHeight);
}
