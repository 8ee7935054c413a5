#ifndef APP_APPSETUP_H
#define APP_APPSETUP_H

class QApplication;
class QFont;

/// The window's font: "MS Sans Serif" 8 pt, or the nearest sans-serif font of similar width.
QFont windowFont();

/// Names the application "Velmora" (the title of its error boxes), gives it its icon and loads
/// Qt's German texts, so that key names read "Strg+C" and "Entf" whatever the system language.
void setUpApplication(QApplication &application);

#endif
