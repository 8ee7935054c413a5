/*
 * Gives the benchmark programs their clocks and memory reading, the text protocol between a child
 * and the harness, and the formatting of the result tables. reportValue() and reportText() print
 * the lines that parseReport() reads back, so a name must contain no space. Reports and tables go
 * to standard output and progress to standard error, so progress never mixes with the figures.
 */
#include "benchcommon.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

std::int64_t monotonicNanos()
{
    // steady_clock is CLOCK_MONOTONIC on Linux, shared by every process on the machine.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
}

std::int64_t processCpuNanos()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

qint64 peakResidentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmHWM:")) {
            // For a line such as "VmHWM:    20480 kB", mid(6) drops the label, trimmed() the
            // padding, and the first word left is 20480.
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return 0;
}

void reportValue(const char *name, double value)
{
    std::printf("%s %.6f\n", name, value);
    std::fflush(stdout);
}

void reportText(const char *name, const QString &text)
{
    // simplified() turns line breaks into single spaces, which keeps the text on the one line that
    // parseReport() expects.
    std::printf("%s %s\n", name, text.simplified().toUtf8().constData());
    std::fflush(stdout);
}

QMap<QString, QString> parseReport(const QByteArray &output)
{
    QMap<QString, QString> values;
    for (const QByteArray &line : output.split('\n')) {
        // Only the first space separates, so a value may contain spaces itself. Lines without a
        // name are skipped, and a repeated name keeps its last value.
        const int space = line.indexOf(' ');
        if (space > 0) {
            values.insert(QString::fromUtf8(line.left(space)),
                          QString::fromUtf8(line.mid(space + 1)).trimmed());
        }
    }
    return values;
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString grouped(qint64 number)
{
    QString text = QString::number(number);
    // Working from the right keeps the remaining positions valid: 1234567 gets commas at 4 and
    // then at 1, giving 1,234,567.
    for (qsizetype i = text.size() - 3; i > 0; i -= 3) {
        text.insert(i, QLatin1Char(','));
    }
    return text;
}

QString milliseconds(double ms)
{
    return QStringLiteral("%1 ms").arg(ms, 0, 'f', ms < 100 ? 1 : 0);
}

QString seconds(double millis)
{
    return millis < 1000 ? milliseconds(millis)
                         : QStringLiteral("%1 s").arg(millis / 1000, 0, 'f', 2);
}

void progress(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void print(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
}

QString row(const QStringList &cells)
{
    return QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |");
}

QString rule(int columns)
{
    QStringList cells;
    for (int i = 0; i < columns; ++i) {
        cells << QStringLiteral("---");
    }
    return row(cells);
}

QString verdict(bool met)
{
    return met ? QStringLiteral("yes") : QStringLiteral("**no**");
}
