#include "appsetup.h"
#include "startuppreloader.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

// The preloader is made before the application object, as the program does; the cases run once
// the application exists.
class tst_StartupPreloader : public QObject
{
    Q_OBJECT

public:
    explicit tst_StartupPreloader(StartupPreloader &preloader) : m_preloader(preloader) { }

private slots:
    void leavesTheFontDatabaseFilled();
    void finishesOnlyOnce();

private:
    StartupPreloader &m_preloader;
};

// Qt's font database is one for all threads: what the second thread filled, the window finds.
void tst_StartupPreloader::leavesTheFontDatabaseFilled()
{
    m_preloader.finish();
    const QString family = QFontInfo(windowFont()).family();
    QVERIFY(!family.isEmpty());
    QVERIFY2(QFontDatabase::families().contains(family), qPrintable(family));
}

void tst_StartupPreloader::finishesOnlyOnce()
{
    m_preloader.finish();
    m_preloader.finish();
    m_preloader.applicationReady();
}

int main(int argc, char *argv[])
{
    // Ended before any application exists, the preloader must leave Qt's font database alone:
    // Qt ends the process when the database is asked for without an application.
    {
        StartupPreloader unused;
    }
    {
        StartupPreloader finished;
        finished.waitForFontConfiguration();
        finished.finish();
    }

    StartupPreloader preloader;
    QApplication application(argc, argv);
    preloader.applicationReady();
    setUpApplication(application);
    preloader.waitForFontConfiguration();
    tst_StartupPreloader test(preloader);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startuppreloader.moc"
