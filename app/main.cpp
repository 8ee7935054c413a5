#include "UnitMain.h"
#include "appsetup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    setUpApplication(application);

    TfrmMain frmMain;
    frmMain.show();
    return application.exec();
}
