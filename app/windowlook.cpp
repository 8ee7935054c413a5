/*
 * Adjusts widgets that already exist: one function centres a window on the screen it is on, the
 * other copies the active selection colours into the palette's inactive group.
 */
#include "windowlook.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void placeOnDesktop(QWidget *window)
{
    const QScreen *desktop = window->screen();
    if (!desktop) {
        return;
    }
    // geometry() is the whole screen, including any space that panels take up.
    const QRect area = desktop->geometry();
    const QSize outer = window->frameGeometry().size();
    window->move(area.left() + std::max(0, (area.width() - outer.width()) / 2),
                 area.top() + std::max(0, (area.height() - outer.height()) / 2));
}

void keepSelectionVisible(QPlainTextEdit *box)
{
    QPalette palette = box->palette();
    for (const auto role : { QPalette::Highlight, QPalette::HighlightedText }) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    box->setPalette(palette);
}
