#ifndef APP_ERRORBOX_H
#define APP_ERRORBOX_H

#include <QString>

class QWidget;

/// The text the error box shows: the message, with "." appended when its last character sorts
/// after ".".
QString errorBoxText(const QString &message);

/// Shows the one error box of the program: modal, titled with the application's name, an error
/// icon and an "OK" button.
void showErrorBox(QWidget *parent, const QString &message);

#endif
