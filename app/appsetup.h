#ifndef APP_APPSETUP_H
#define APP_APPSETUP_H

class QApplication;

/// Names the application "Velmora" (the title of its error boxes), gives it its icon and loads
/// Qt's German texts, so that key names read "Strg+C" and "Entf" whatever the system language.
void setUpApplication(QApplication &application);

#endif
