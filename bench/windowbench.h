#ifndef BENCH_WINDOWBENCH_H
#define BENCH_WINDOWBENCH_H

#include <QByteArray>
#include <QString>

#include <cstdint>

// Each of these runs in a process of its own, started by the harness, and reports its
// figures on standard output (see benchcommon.h).

/// One sampling run of the real window for count colours from (33, 8).
int runWindowChild(int &argc, char **argv, int count);

/// The same run written the naive way: one line at a time into the window's own widgets.
int runBaselineChild(int &argc, char **argv, int count);

/// Builds and shows a window and reports when it was first painted: Velmora's ("velmora"),
/// Velmora's opening the picture file given ("picture"), or a bare Qt window of the same size
/// ("bare"), the yardstick for the others.
int runStartupChild(int &argc, char **argv, std::int64_t mainEntered, const QByteArray &kind,
                    const QString &picture);

#endif
