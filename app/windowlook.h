#ifndef APP_WINDOWLOOK_H
#define APP_WINDOWLOOK_H

class QPlainTextEdit;
class QWidget;

/// Centres the window, frame included, on its screen; a window larger than the screen keeps
/// its top-left corner on the screen's.
void placeOnDesktop(QWidget *window);

/// Draws the box's selection in the same colours when the box has lost the focus, so that the
/// lists a run selected still show as selected.
void keepSelectionVisible(QPlainTextEdit *box);

#endif
