#include "appsetup.h"

#include "velmora16.xpm"
#include "velmora32.xpm"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTranslator>

QFont windowFont()
{
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void setUpApplication(QApplication &application)
{
    // The name, not the display name: Qt appends a display name to every window title.
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    // Wayland compositors find the menu entry, its name and icon through this id; X11 ones
    // through the window class, "Velmora", named in the entry as StartupWMClass.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.velmora.Velmora"));

    // Compiled in: an image file would first make Qt scan its image format plugins.
    QIcon icon;
    icon.addPixmap(QPixmap(velmora16_xpm));
    icon.addPixmap(QPixmap(velmora32_xpm));
    QApplication::setWindowIcon(icon);

    // The prompt, the error box and the menu use the window's font too.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               { QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                 QStringLiteral("DejaVu Sans") });
    QApplication::setFont(windowFont());

    auto *translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    }
}
