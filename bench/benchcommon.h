#ifndef BENCH_BENCHCOMMON_H
#define BENCH_BENCHCOMMON_H

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

/// Nanoseconds on the system's monotonic clock: comparable between the harness and the
/// processes it starts, so a child can report when it reached a point of its life.
std::int64_t monotonicNanos();

/// CPU time the whole process has used so far (all threads), in nanoseconds: unlike wall time it
/// hardly grows when other programs share the machine.
std::int64_t processCpuNanos();

/// The process's peak resident memory so far (VmHWM), in KiB; 0 when it cannot be read.
qint64 peakResidentKib();

/// A child reports its figures as "name value" lines on its standard output.
void reportValue(const char *name, double value);
void reportText(const char *name, const QString &text);
QMap<QString, QString> parseReport(const QByteArray &output);

/// The middle value of a set of measurements (the upper one of the two middles); 0 for none.
double median(std::vector<double> values);

/// A whole number with its thousands grouped by commas: 1,000,000.
QString grouped(qint64 number);

/// A time in milliseconds as the tables show it: one decimal below 100 ms.
QString milliseconds(double ms);
/// A time in milliseconds, in seconds from one second on.
QString seconds(double millis);

/// A line on standard error telling how far the harness has come.
void progress(const QString &text);
/// A line of the tables on standard output.
void print(const QString &line = QString());
/// A row of a markdown table, and the rule under its head.
QString row(const QStringList &cells);
QString rule(int columns);
/// "yes", or a bold "no", for a target met or missed.
QString verdict(bool met);

#endif
