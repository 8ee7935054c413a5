#ifndef CLI_COLORRUN_H
#define CLI_COLORRUN_H

#include "barpath.h"

#include <QStringList>

#include <cstdint>
#include <optional>

class OptionSet;

/// A point given on the command line.
struct RunPoint
{
    std::int32_t x;
    std::int32_t y;
};

/// Where to read and how many colours.
struct Run
{
    std::int32_t x;
    std::int32_t y;
    std::int32_t count;
    /// The bar's other end (--to); absent for the window's steps straight down.
    std::optional<RunPoint> to;
    /// With an other end: the middles of count equal parts, or both ends and between (--ends).
    BarPlacement placement = BarPlacement::Centres;
    /// Along the best colour bar found ("auto" in place of X Y): its ends, placement and, unless
    /// given, count are taken from the bar when the picture has been read.
    bool automatic = false;
    bool countGiven = true;
};

/// The colours to read, from the arguments X Y N or auto [N] and --to, --ends. Throws UsageError
/// for a wrong number of arguments and Failure for a number the count conversion rejects.
Run readColorRun(const OptionSet &options, const QStringList &positionals);

#endif
