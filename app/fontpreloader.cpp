/*
 * Runs fontconfig's FcInit() on a thread that wait() or the destructor joins.
 */
#include "fontpreloader.h"

#include <fontconfig/fontconfig.h>

FontPreloader::FontPreloader()
    : m_thread([] { FcInit(); })
{
}

FontPreloader::~FontPreloader()
{
    wait();
}

void FontPreloader::wait()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
}
