#ifndef APP_FONTPRELOADER_H
#define APP_FONTPRELOADER_H

#include <thread>

/// Reads the system's font configuration on a thread of its own while the application is set
/// up. That reading is the largest single cost of opening the window; done beside the rest, it
/// no longer adds to it. wait() returns once it is done, and must be called before any text is
/// laid out, so that the font database finds the configuration ready instead of reading it a
/// second time.
class FontPreloader
{
public:
    FontPreloader();
    ~FontPreloader();
    FontPreloader(const FontPreloader &) = delete;
    FontPreloader &operator=(const FontPreloader &) = delete;

    void wait();

private:
    std::thread m_thread;
};

#endif
