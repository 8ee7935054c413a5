#ifndef APP_SWATCHDELEGATE_H
#define APP_SWATCHDELEGATE_H

#include <QStyledItemDelegate>

/// Paints each item of the swatch list as a band of its colour with its decimal value.
class SwatchDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int ItemHeight = 16;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

#endif
