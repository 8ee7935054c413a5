#ifndef BENCH_WINDOWBENCH_H
#define BENCH_WINDOWBENCH_H

// Each of these runs in a process of its own, started by the harness, and reports its
// figures on standard output (see benchcommon.h).

/// One sampling run of the real window for count colours from (33, 8).
int runWindowChild(int &argc, char **argv, int count);

/// The same run written the naive way: one line at a time into the window's own widgets.
int runBaselineChild(int &argc, char **argv, int count);

#endif
