#ifndef BENCH_COREBENCH_H
#define BENCH_COREBENCH_H

#include <QList>
#include <QString>

struct CoreFigure
{
    QString measurement;
    QString result;
};

/// Throughput of the sampling core over the built-in picture, of the two colour texts and of
/// the count conversion, and the build time of the built-in picture.
QList<CoreFigure> runCoreBenchmarks();

#endif
