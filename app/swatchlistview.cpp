#include "swatchlistview.h"

#include "swatchdelegate.h"

#include <QKeyEvent>

SwatchListView::SwatchListView(QWidget *parent) : QListView(parent)
{
    setItemDelegate(new SwatchDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void SwatchListView::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        event->ignore();
        return;
    }
    QListView::keyPressEvent(event);
}
