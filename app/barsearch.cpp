#include "barsearch.h"

#include "barfinder.h"
#include "labelreader.h"

#include <QApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>

BarSearch::BarSearch(const ScalePicture &picture, const Finder &finder) : m_started(true)
{
    m_future = QtConcurrent::run([picture, finder, stop = m_stop]() -> Bars {
        // An exception cannot cross into the window's thread; a picture whose search fails is
        // read as one without a bar.
        try {
            return finder(picture, *stop);
        } catch (...) {
            return {};
        }
    });
}

BarSearch::Bars BarSearch::findWithLabels(const ScalePicture &picture, const SearchStop &stop)
{
    // Loading the recogniser's language data takes a large part of a second: each thread keeps
    // its reader for the next picture searched on it.
    thread_local LabelReader reader;
    Bars bars = findBars(picture.overWhite(), &reader, &stop);
    // A search that read no label leaves the language data loading on a thread of the reader's
    // own; the search waits for it, so that no loading is left running when the program ends
    // (a thread still loading then can hang the exit of a build with the sanitizers).
    reader.isAvailable();
    return bars;
}

bool BarSearch::isFinished() const
{
    return !m_started || m_future.isFinished();
}

void BarSearch::stop()
{
    m_stop->stop();
}

bool BarSearch::isStopped() const
{
    return m_stop->isStopped();
}

BarSearch::Bars BarSearch::bars() const
{
    if (!m_started || !m_future.isFinished()) {
        return {};
    }
    return m_future.result();
}

BarSearch::Bars BarSearch::waitForBars() const
{
    if (!isFinished()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // The window keeps painting while it waits; a finish between the test and the loop's
        // start still reaches the loop as a posted event.
        QFutureWatcher<Bars> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(m_future);
        if (!m_future.isFinished()) {
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    return bars();
}
