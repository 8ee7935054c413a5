#ifndef APP_BARSEARCH_H
#define APP_BARSEARCH_H

#include "foundbar.h"
#include "scalepicture.h"
#include "searchstop.h"

#include <QFuture>

#include <functional>
#include <memory>
#include <vector>

/// The search for the colour bars of one picture, run on a thread of the application's pool so
/// that a large figure does not hold up the window. Copies share the one search. A search never
/// started has found nothing and is finished.
class BarSearch
{
public:
    using Bars = std::vector<FoundBar>;
    /// Finds the bars of a picture; called on the search's thread, so it may share nothing with
    /// the window. It looks at the stop now and then and ends early once it is set.
    using Finder = std::function<Bars(const ScalePicture &, const SearchStop &)>;

    BarSearch() = default;
    /// Starts finder on picture.
    BarSearch(const ScalePicture &picture, const Finder &finder);

    /// The finder of the programs: findBars() with a text recogniser of the search's own thread,
    /// kept by the thread for its next search.
    static Bars findWithLabels(const ScalePicture &picture, const SearchStop &stop);

    bool isFinished() const;
    /// Tells the search to end early, with nothing found; the window does so when it closes,
    /// so that the program need not wait for a search nobody will see.
    void stop();
    /// Whether the search was told to end early.
    bool isStopped() const;
    /// The bars found, best first; nothing while the search runs.
    Bars bars() const;
    /// The bars found, after waiting for the search to end: the wait cursor is shown and the
    /// event loop serves everything but the user's input meanwhile.
    Bars waitForBars() const;

private:
    QFuture<Bars> m_future;
    std::shared_ptr<SearchStop> m_stop = std::make_shared<SearchStop>();
    bool m_started = false;
};

#endif
