/*
 * Words and shows the program's error message, blocking the caller until the box is closed.
 */
#include "errorbox.h"

#include <QCoreApplication>
#include <QMessageBox>

QString errorBoxText(const QString &message)
{
    // Compares character codes: "Datei" gains a full stop, "Halt!" stays as it is.
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) {
        return message + QLatin1Char('.');
    }
    return message;
}

void showErrorBox(QWidget *parent, const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                    errorBoxText(message), QMessageBox::NoButton, parent);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}
