#ifndef BENCH_COMMANDLINEBENCH_H
#define BENCH_COMMANDLINEBENCH_H

#include <QList>
#include <QString>

/// One measured row of the command-line table, with its target where it has one.
struct CommandLineFigure
{
    QString measurement;
    QString result;
    /// Empty for a row without a target.
    QString target;
    bool met = true;
};

/// Runs velmora-sample reading a colour bar: a million averaged colours into a file, its peak
/// memory against a short run, and a 289-row column with a 5 x 5 median paired with ImageMagick
/// doing the same read (when its convert is installed).
QList<CommandLineFigure> runCommandLineBenchmarks(const QString &program);

#endif
