// Fuzzes velmora-sample's command-line reading: the bytes are split at NUL into arguments. Every
// command line must either be refused with a usage error or a conversion failure, or give an
// invocation that keeps the promises the rest of the program relies on. The bar's points and the
// colour tables' values are checked for the run it describes, at 32-bit extremes included; for a
// value run (--bar), the bar's values and the points read of it on a small picture. The ways that
// find the colour bar (auto, --bar auto, --find-bar) must leave to the bar what it gives; the
// medians of --bar auto --average are checked on the small picture over the area given.

#include "barpath.h"
#include "barrange.h"
#include "commandline.h"
#include "mediansampler.h"
#include "pixelsource.h"
#include "runningmedian.h"
#include "sampleformat.h"
#include "valuebar.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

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
        if (path.at(0) != BarPoint{ run.x, run.y }) {
            broken(arguments, "the first point is not the first end");
        }
        if (last > 0 && path.at(last) != BarPoint{ x2, y2 }) {
            broken(arguments, "the last point is not the other end");
        }
    }
}

void checkValues(const QStringList &arguments, const Invocation &invocation)
{
    const std::int64_t count = std::max<std::int64_t>(invocation.run->count, 0);
    for (const std::int64_t step :
         { std::int64_t(0), std::int64_t(1), count / 2, count - 1, count }) {
        if (step < 0 || step > count || count == 0) {
            continue;
        }
        const double value = valueBetween(invocation.low, invocation.high, step, count);
        if (!std::isfinite(value) || value < std::min(invocation.low, invocation.high)
            || value > std::max(invocation.low, invocation.high)) {
            broken(arguments, "a table value leaves the range");
        }
    }
}

// A picture of 7 x 5 pixels in which every pixel has its own colour.
class SmallPicture : public PixelSource
{
public:
    int width() const override { return 7; }
    int height() const override { return 5; }
    ColorValue pixel(std::int64_t x, std::int64_t y) const override
    {
        if (x < 0 || y < 0 || x >= 7 || y >= 5) {
            return NoPixel;
        }
        return colorValue(int(x) * 30, int(y) * 50, 99);
    }
};

// The bar's colours on the small picture, read at every one of its points: the plain way,
// only affordable for short bars.
std::vector<IndexedColor> everyPoint(const ValueRun &run, int radius, std::int64_t count)
{
    const BarPath path(run.low.x, run.low.y, run.high.x, run.high.y, count, BarPlacement::Ends);
    std::vector<IndexedColor> colors;
    for (std::int64_t j = 0; j < count; ++j) {
        const BarPoint point = path.at(j);
        const MedianColor color = medianColor(SmallPicture(), point.x, point.y, radius);
        if (color.value != NoPixel) {
            colors.push_back(IndexedColor{ color.value, j });
        }
    }
    return colors;
}

// The coordinates of first ... first + size - 1 from low to high, at most 24 of them: the first,
// middle and last eight.
std::vector<std::int64_t> someOf(std::int64_t first, std::int64_t size, std::int64_t low,
                                 std::int64_t high)
{
    const std::int64_t from = std::max(first, low);
    // first + size - 1 without passing the largest 64-bit number.
    const std::int64_t to = first > high - (size - 1) ? high : first + (size - 1);
    std::vector<std::int64_t> coordinates;
    const std::int64_t count = to - from + 1;
    for (std::int64_t i = 0; i < count; ++i) {
        if (count > 24 && i == 8) {
            i = count / 2 - 4;
        } else if (count > 24 && i == count / 2 + 4) {
            i = count - 8;
        }
        coordinates.push_back(from + i);
    }
    return coordinates;
}

// --bar auto --average reads the area through running medians: read on the small picture in
// rows, in strips of a width the radius picks, they must be medianColor()'s at every point near
// the picture, whatever the area's place and size.
void checkAreaMedians(const QStringList &arguments, const ValueRun &run, int radius)
{
    const SmallPicture picture;
    const ValueArea area = run.areaGiven ? run.area : ValueArea{ -2, -2, 11, 9 };
    RunningMedian medians(picture, radius, area.x, area.y, area.width, area.height,
                          1 + radius % 5);
    const std::vector<std::int64_t> columns =
            someOf(area.x, area.width, -radius - 1, picture.width() + radius);
    for (const std::int64_t y : someOf(area.y, area.height, -radius - 1,
                                       picture.height() + radius)) {
        for (const std::int64_t x : columns) {
            if (medians.value(x, y) != medianColor(picture, x, y, radius).value) {
                broken(arguments, "a running median differs from the median of its square");
            }
        }
    }
}

void checkValueRun(const QStringList &arguments, const Invocation &invocation)
{
    const ValueRun &run = *invocation.values;
    if (invocation.run) {
        broken(arguments, "a value run with X Y N");
    }
    if (!run.areaGiven && !run.automatic) {
        broken(arguments, "--bar without --area was accepted");
    }
    if (run.areaGiven && (run.area.width < 1 || run.area.height < 1)) {
        broken(arguments, "an empty area was accepted");
    }
    if (run.tolerance < 0 || run.tolerance > MaximumTolerance) {
        broken(arguments, "a tolerance out of range was accepted");
    }
    if (run.logarithmic && !run.scaleGiven) {
        broken(arguments, "--log taken for the bar's own scale");
    }
    // Without --range, the range of a bar found is checked once the bar is known.
    if (run.logarithmic && (invocation.rangeGiven || !run.automatic)
        && (invocation.low <= 0 || invocation.high <= 0)) {
        broken(arguments, "--log with a range through 0 was accepted");
    }
    if (run.automatic) {
        if (run.low.x != 0 || run.low.y != 0 || run.high.x != 0 || run.high.y != 0) {
            broken(arguments, "--bar auto with the ends of a bar");
        }
        if (invocation.averageRadius) {
            checkAreaMedians(arguments, run, *invocation.averageRadius);
        }
        return;
    }

    const ValueBar bar(run.low.x, run.low.y, run.high.x, run.high.y);
    const std::int64_t count = bar.count();
    const std::int64_t expected = std::max(std::abs(std::int64_t(run.high.x) - run.low.x),
                                           std::abs(std::int64_t(run.high.y) - run.low.y))
                                  + 1;
    if (count != expected) {
        broken(arguments, "the bar has another count");
    }

    const BarRange range(invocation.low, invocation.high, run.logarithmic);
    const double lowest = std::min(invocation.low, invocation.high);
    const double highest = std::max(invocation.low, invocation.high);
    // The plain formula may round a few units in the last place beyond an end.
    const double slack = 1e-14 * std::max(std::abs(lowest), std::abs(highest));
    for (const std::int64_t index : { std::int64_t(0), std::int64_t(1), count / 2, count - 1 }) {
        if (index < 0 || index >= count) {
            continue;
        }
        const double value = range.valueAt(index, count);
        if (!std::isfinite(value) || value < lowest - slack || value > highest + slack) {
            broken(arguments, "a bar value leaves the range");
        }
    }
    if (range.valueAt(0, count) != invocation.low) {
        broken(arguments, "the bar's first value is not LOW");
    }

    const int radius = invocation.averageRadius.value_or(0);
    const std::vector<IndexedColor> colors = bar.readColors(SmallPicture(), radius);
    if (std::int64_t(colors.size()) > 7 + 2 * radius) {
        broken(arguments, "more points read than fit along the picture");
    }
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (colors[i].index < 0 || colors[i].index >= count
            || (i > 0 && colors[i].index <= colors[i - 1].index)) {
            broken(arguments, "bar points out of order");
        }
    }
    if (count <= 100000) {
        const std::vector<IndexedColor> plain = everyPoint(run, radius, count);
        if (plain.size() != colors.size()
            || !std::equal(plain.begin(), plain.end(), colors.begin(),
                           [](const IndexedColor &a, const IndexedColor &b) {
                               return a.color == b.color && a.index == b.index;
                           })) {
            broken(arguments, "the bar's points in the picture differ from reading them all");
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
    if (!invocation.run && !invocation.values && !invocation.barQuery && !invocation.exportPath) {
        broken(arguments, "nothing to do");
    }
    if (invocation.barQuery) {
        if (invocation.run || invocation.values) {
            broken(arguments, "--find-bar with colours or values");
        }
        if (invocation.exportPath == QStringLiteral("-")) {
            broken(arguments, "picture and bars both to standard output");
        }
        if (invocation.averageRadius || invocation.reversed || invocation.rangeGiven) {
            broken(arguments, "--find-bar with an option it does not use");
        }
    }
    if ((invocation.run || invocation.values) && invocation.exportPath == QStringLiteral("-")) {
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
        if (invocation.run->automatic
            && (invocation.run->to
                || (!invocation.run->countGiven && invocation.run->count != 0))) {
            broken(arguments, "auto with the other end or a count of its own");
        }
        checkPath(arguments, *invocation.run);
        checkValues(arguments, invocation);
    }
    if (invocation.values) {
        checkValueRun(arguments, invocation);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QStringList arguments{ QStringLiteral("velmora-sample") };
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
