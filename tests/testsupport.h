#ifndef TESTS_TESTSUPPORT_H
#define TESTS_TESTSUPPORT_H

#include "failure.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

// The message of the Failure that body throws, or an empty text if it throws none.
inline QString failureOf(const std::function<void()> &body)
{
    try {
        body();
    } catch (const Failure &failure) {
        return failure.message();
    }
    return QString();
}

// The most memory the process has held so far, in bytes.
inline qint64 peakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
    return 0;
}

#endif
