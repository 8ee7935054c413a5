#ifndef BENCH_STARTUPBENCH_H
#define BENCH_STARTUPBENCH_H

#include <QString>

#include <optional>

/// The programs the start-up is measured with.
struct StartupPrograms
{
    QString velmora;
    QString bare; // velmora-bench-bare
    QString picture; // a large figure for velmora to open
};

/// Medians of alternating runs, from process start to the program's first window mapped on the
/// X server, in milliseconds.
struct MappedTimes
{
    double velmoraMs = 0;
    double bareMs = 0;
    double labelMs = 0; // the bare window with one line of text
};

struct StartupFigures
{
    std::optional<MappedTimes> withBus; // a session bus, as in every desktop session
    std::optional<MappedTimes> withoutBus;
    std::optional<double> pictureMs; // velmora opening the large figure, with a session bus
    int runs = 0;
    QString problem; // why a figure is missing
};

/// Starts a private X server (Xvfb) and session bus (dbus-daemon) and measures each program's
/// start-up in alternating runs.
StartupFigures measureStartup(const StartupPrograms &programs, int runs);

#endif
