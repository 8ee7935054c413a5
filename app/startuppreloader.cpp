#include "startuppreloader.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

// Reading the font configuration parses every file of /etc/fonts, about ten milliseconds; filling
// Qt's font database lists every installed font, a few more. Fontconfig keeps its configuration
// for the whole process, Qt its database, and Qt's font database may be used from any thread.
StartupPreloader::StartupPreloader()
    : m_thread([this] {
          FcInit();
          m_fontConfigurationRead.count_down();
          m_applicationReady.wait();
          if (m_fillFontDatabase) {
              QFontDatabase::families();
          }
      })
{ }

StartupPreloader::~StartupPreloader()
{
    finish();
}

void StartupPreloader::applicationReady()
{
    if (!m_applicationReadySignalled) {
        m_fillFontDatabase = true;
        m_applicationReadySignalled = true;
        m_applicationReady.count_down();
    }
}

void StartupPreloader::waitForFontConfiguration()
{
    m_fontConfigurationRead.wait();
}

void StartupPreloader::finish()
{
    if (!m_applicationReadySignalled) {
        m_applicationReadySignalled = true;
        m_applicationReady.count_down();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}
