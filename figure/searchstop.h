// Stopping a search: a flag another thread sets to end the finder's work early.
#ifndef FIGURE_SEARCHSTOP_H
#define FIGURE_SEARCHSTOP_H

#include <atomic>

/// Set from any thread to end a bar search early: the finder looks at it between strips,
/// between labels and between its passes over the picture, and once it is set gives up with
/// nothing found. A window that closes during a search sets it, so that the program can end.
class SearchStop
{
public:
    void stop() { m_stopped.store(true, std::memory_order_relaxed); }
    bool isStopped() const { return m_stopped.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_stopped = false;
};

/// Whether the search given stop has been told to end; a search without one never is.
inline bool isStopped(const SearchStop *stop)
{
    return stop && stop->isStopped();
}

#endif
