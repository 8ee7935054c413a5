#ifndef APP_PRESSRUN_H
#define APP_PRESSRUN_H

#include "foundbar.h"

#include <functional>
#include <vector>

class QPoint;
class RunListFiller;
class ScalePicture;

/// Fills the lists with the count colours a press at point reads: along the colour bar the
/// press falls into, or, outside every bar, down the picture's height. Returns what
/// RunListFiller::fill() returns.
bool fillForPress(RunListFiller &filler, const ScalePicture &picture,
                  const std::vector<FoundBar> &bars, const QPoint &point, int count,
                  const std::function<bool()> &stopRequested);

#endif
