#ifndef APP_SWATCHLISTVIEW_H
#define APP_SWATCHLISTVIEW_H

#include <QListView>

/// The swatch list. Unlike Qt's item views it has no copy command of its own: the edit
/// commands serve only the two text lists, so Ctrl+C here leaves the clipboard alone.
class SwatchListView : public QListView
{
    Q_OBJECT

public:
    explicit SwatchListView(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

#endif
