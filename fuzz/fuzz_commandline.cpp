// Fuzzes velmora-sample's command-line reading: the bytes are split at NUL into arguments. Every
// command line must either be refused with a usage error or a conversion failure, or give an
// invocation that keeps the promises the rest of the program relies on. The bar's points and the
// colour tables' values are checked for the run it describes, at 32-bit extremes included.

#include "barpath.h"
#include "commandline.h"
#include "mediansampler.h"
#include "sampleformat.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void broken(const QStringList &arguments, const char *what)
{
    std::fprintf(stderr, "command line %s: %s\n",
                 qUtf8Printable(arguments.join(QStringLiteral("' '"))), what);
    std::abort();
}

bool between(std::int64_t value, std::int64_t end1, std::int64_t end2)
{
    return value >= std::min(end1, end2) && value <= std::max(end1, end2);
}

void checkPath(const QStringList &arguments, const Run &run)
{
    const std::int64_t x2 = run.to ? run.to->x : run.x;
    const std::int64_t y2 = run.to ? run.to->y : run.y;
    const BarPath path(run.x, run.y, x2, y2, run.count, run.placement);
    if (path.count() != std::max<std::int64_t>(run.count, 0)) {
        broken(arguments, "the path has another count");
    }
    if (path.count() == 0) {
        return;
    }
    const std::int64_t last = path.count() - 1;
    for (const std::int64_t index : { std::int64_t(0), last / 2, last }) {
        const BarPoint point = path.at(index);
        if (!between(point.x, run.x, x2) || !between(point.y, run.y, y2)) {
            broken(arguments, "a point lies outside the bar");
        }
    }
    if (run.placement == BarPlacement::Ends) {
        if (path.at(0) != BarPoint { run.x, run.y }) {
            broken(arguments, "the first point is not the first end");
        }
        if (last > 0 && path.at(last) != BarPoint { x2, y2 }) {
            broken(arguments, "the last point is not the other end");
        }
    }
}

void checkValues(const QStringList &arguments, const Invocation &invocation)
{
    const std::int64_t count = std::max<std::int64_t>(invocation.run->count, 0);
    for (const std::int64_t step : { std::int64_t(0), std::int64_t(1), count / 2, count - 1, count }) {
        if (step < 0 || step > count || count == 0) {
            continue;
        }
        const double value = valueBetween(invocation.low, invocation.high, step, count);
        if (!std::isfinite(value)
            || value < std::min(invocation.low, invocation.high)
            || value > std::max(invocation.low, invocation.high)) {
            broken(arguments, "a table value leaves the range");
        }
    }
}

void check(const QStringList &arguments, const Invocation &invocation)
{
    if (invocation.action != Invocation::Action::Sample) {
        return;
    }
    if ((invocation.picturePath && invocation.picturePath->isEmpty())
        || (invocation.exportPath && invocation.exportPath->isEmpty())) {
        broken(arguments, "an empty file name was accepted");
    }
    if (!invocation.run && !invocation.exportPath) {
        broken(arguments, "nothing to do");
    }
    if (invocation.run && invocation.exportPath == QStringLiteral("-")) {
        broken(arguments, "picture and colours both to standard output");
    }
    if (invocation.averageRadius
        && (*invocation.averageRadius < 0 || *invocation.averageRadius > MaximumMedianRadius)) {
        broken(arguments, "a radius out of range was accepted");
    }
    if (!std::isfinite(invocation.low) || !std::isfinite(invocation.high)
        || invocation.low == invocation.high) {
        broken(arguments, "a range that is no range was accepted");
    }
    if (invocation.run) {
        if (invocation.run->placement == BarPlacement::Ends && !invocation.run->to) {
            broken(arguments, "--ends without --to was accepted");
        }
        checkPath(arguments, *invocation.run);
        checkValues(arguments, invocation);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QStringList arguments { QStringLiteral("velmora-sample") };
    QByteArray current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.append(QString::fromUtf8(current));
            current.clear();
        } else {
            current.append(char(data[i]));
        }
    }
    arguments.append(QString::fromUtf8(current));

    CommandLine commandLine;
    try {
        check(arguments, commandLine.parse(arguments));
    } catch (const UsageError &) {
    } catch (const Failure &failure) {
        // The only other refusals are the conversions of numbers, in English.
        const QString message = failure.message();
        if (!message.endsWith(QStringLiteral("' is not a valid integer"))
            && !message.endsWith(QStringLiteral("' is not a valid number"))) {
            broken(arguments, "an unexpected failure");
        }
    }
    return 0;
}
