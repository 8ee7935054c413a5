#ifndef APP_STARTUPPRELOADER_H
#define APP_STARTUPPRELOADER_H

#include <latch>
#include <thread>

/// Start-up work that needs no window, done on a second thread while the main thread connects to
/// the display and builds the window: the system's font configuration is read, then Qt's font
/// database is filled. Made before the application object.
class StartupPreloader
{
public:
    StartupPreloader();
    ~StartupPreloader();

    StartupPreloader(const StartupPreloader &) = delete;
    StartupPreloader &operator=(const StartupPreloader &) = delete;

    /// The application object exists: the thread goes on to fill Qt's font database.
    void applicationReady();

    /// Waits until the font configuration has been read. Call it before anything lays out text,
    /// so that Qt does not read the configuration a second time beside the thread.
    void waitForFontConfiguration();

    /// Waits for the thread. Call it before the application object is destroyed.
    void finish();

private:
    std::latch m_fontConfigurationRead{ 1 };
    std::latch m_applicationReady{ 1 };
    bool m_applicationReadySignalled = false;
    bool m_fillFontDatabase = false;
    std::thread m_thread;
};

#endif
