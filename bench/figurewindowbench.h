#ifndef BENCH_FIGUREWINDOWBENCH_H
#define BENCH_FIGUREWINDOWBENCH_H

#include <QSize>
#include <QString>

// Each of these runs in a process of its own, started by the harness, and reports its
// figures on standard output (see benchcommon.h).

/// The size of the figure the window is measured with.
inline constexpr QSize FigureWindowSize(2000, 1500);

/// Draws the figure (a heat map with a labelled vertical colour bar) into picture and times
/// the colour-bar search on it as the window runs it (with a text recogniser of its own).
int runFigureSearchChild(int &argc, char **argv, const QString &picture);

/// The window opening picture: when its picture control is first painted, with the colour-bar
/// search running beside it (search) or with no search at all, and when a press into the bar
/// has its two colours listed, which waits for the search.
int runFigureWindowChild(int &argc, char **argv, const QString &picture, bool search);

#endif
