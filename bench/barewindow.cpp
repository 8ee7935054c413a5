// velmora-bench-bare: what any Qt program of the window's size pays before its window is on the
// screen, the start-up benchmark's yardstick: the application object and one empty window.
// With --label the window shows one line of text, which makes Qt read the system's fonts.

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char *argv[])
{
    const bool withLabel = argc > 1 && std::strcmp(argv[1], "--label") == 0;
    QApplication application(argc, argv);
    QWidget window;
    window.resize(821, 340);
    if (withLabel) {
        auto *label = new QLabel(QStringLiteral("Anzahl der Farben"), &window);
        label->move(8, 8);
    }
    window.show();
    return QApplication::exec();
}
