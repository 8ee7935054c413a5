#ifndef APP_BARSEARCH_H
#define APP_BARSEARCH_H

#include "foundbar.h"
#include "scalepicture.h"

#include <QFuture>

#include <functional>
#include <vector>

/// The search for the colour bars of one picture, run on a thread of the application's pool so
/// that a large figure does not hold up the window. Copies share the one search. A search never
/// started has found nothing and is finished.
class BarSearch
{
public:
    using Bars = std::vector<FoundBar>;
    /// Finds the bars of a picture; called on the search's thread, so it may share nothing with
    /// the window.
    using Finder = std::function<Bars(const ScalePicture &)>;

    BarSearch() = default;
    /// Starts finder on picture.
    BarSearch(const ScalePicture &picture, const Finder &finder);

    /// The finder of the programs: findBars() with a text recogniser of the search's own thread,
    /// kept by the thread for its next search.
    static Bars findWithLabels(const ScalePicture &picture);

    bool isFinished() const;
    /// The bars found, best first; nothing while the search runs.
    Bars bars() const;
    /// The bars found, after waiting for the search to end: the wait cursor is shown and the
    /// event loop serves everything but the user's input meanwhile.
    Bars waitForBars() const;

private:
    QFuture<Bars> m_future;
    bool m_started = false;
};

#endif
