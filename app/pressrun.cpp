/*
 * Picks the path along which a press reads its colours and leaves the reading, listing and
 * stopping to the filler.
 */
#include "pressrun.h"

#include "barwalk.h"
#include "runlistfiller.h"
#include "scalepicture.h"

#include <QPoint>

#include <algorithm>
#include <cstdint>

bool fillForPress(RunListFiller &filler, const ScalePicture &picture,
                  const std::vector<FoundBar> &bars, const QPoint &point, int count,
                  const std::function<bool()> &stopRequested)
{
    // Where bars overlap, the first one in the vector wins.
    const auto bar = std::find_if(bars.begin(), bars.end(), [&](const FoundBar &found) {
        return found.strip.rect.contains(point);
    });
    if (bar != bars.end()) {
        const BarWalk walk(bar->strip, point, count);
        // The lambda borrows walk and picture by reference, which holds because fill() calls it
        // only before returning.
        return filler.fill(
                walk.count(),
                [&](std::int64_t index) {
                    const BarPoint at = walk.at(index);
                    return picture.pixel(at.x, at.y);
                },
                stopRequested);
    }
    return filler.fill(picture, point, count, stopRequested);
}
