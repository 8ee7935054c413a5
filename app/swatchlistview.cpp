#include "swatchlistview.h"

#include "swatchdelegate.h"

#include <QKeyEvent>

namespace {

constexpr int LayoutBatchSize = 20'000;

} // namespace

SwatchListView::SwatchListView(QWidget *parent) : QListView(parent)
{
    setItemDelegate(new SwatchDelegate(this));
    setUniformItemSizes(true);
    // A list view lays out every item again after each insertion. In batches, a list of a
    // million colours is laid out over several turns of the event loop instead of in one
    // long pause of the window.
    setLayoutMode(QListView::Batched);
    setBatchSize(LayoutBatchSize);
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
