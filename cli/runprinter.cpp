#include "runprinter.h"

#include "barreader.h"
#include "outputstream.h"
#include "pixelsource.h"
#include "sampleformat.h"

#include <QFileInfo>

#include <utility>

namespace {

constexpr std::int64_t ReaderCheckStride = 65536;

BarReader readerFor(const PixelSource &picture, const Run &run, int radius, bool reversed)
{
    if (run.to) {
        return BarReader(picture,
                         BarPath(run.x, run.y, run.to->x, run.to->y, run.count, run.placement),
                         radius, reversed);
    }
    return BarReader(picture, run.x, run.y, run.count, radius, reversed);
}

} // namespace

QString runTitle(const std::optional<QString> &picturePath, const Run &run)
{
    QString picture = QStringLiteral("built-in picture");
    if (picturePath) {
        picture = *picturePath == u"-" ? QStringLiteral("standard input")
                                       : QFileInfo(*picturePath).fileName();
    }
    const QString end =
            run.to ? QStringLiteral(" to %1,%2").arg(run.to->x).arg(run.to->y) : QString();
    return QStringLiteral("%1 at %2,%3%4, %5 colours")
            .arg(picture)
            .arg(run.x)
            .arg(run.y)
            .arg(end)
            .arg(run.count);
}

int printRun(const PixelSource &picture, const Invocation &invocation, const QString &title,
             std::FILE *file)
{
    const Run &run = *invocation.run;
    bool reversed = invocation.reversed;
    SampleLayout layout;
    layout.withSpread = invocation.averageRadius.has_value();
    layout.low = invocation.low;
    layout.high = invocation.high;
    // A colour table's values must rise from line to line: a falling range is written as the
    // same colours against the same values, from the other end.
    if (invocation.format == SampleFormat::Cpt && layout.low > layout.high) {
        std::swap(layout.low, layout.high);
        reversed = !reversed;
    }
    BarReader reader = readerFor(picture, run, invocation.averageRadius.value_or(0), reversed);
    layout.count = reader.count();

    OutputStream out(file);
    SampleFormatter formatter(invocation.format, layout);
    out.write(formatter.opening(title));
    std::int64_t sinceCheck = 0;
    while (!reader.atEnd() && !out.failed()) {
        const BarReading reading = reader.next();
        out.write(formatter.entry(Sample{ reading.index, reading.point.x, reading.point.y,
                                          reading.color.value, reading.color.spread }));
        // Some formats write nothing for points off the picture, so their buffer may never
        // fill: at a fixed stride what there is goes out (a reader waiting for its first bytes
        // gets them) and the reader is asked whether it is still there.
        if (++sinceCheck == ReaderCheckStride) {
            sinceCheck = 0;
            out.flush();
            out.readerGone();
        }
    }
    out.write(formatter.closing(reader.taken()));
    out.flush();
    return out.error();
}
