#ifndef CLI_RUNPRINTER_H
#define CLI_RUNPRINTER_H

#include "commandline.h"

#include <QString>

#include <cstdio>
#include <optional>

class PixelSource;

/// The name of a run in the formats that carry one: the picture, the point (and the bar's other
/// end) and the count.
QString runTitle(const std::optional<QString> &picturePath, const Run &run);

/// Reads the invocation's run from the picture and prints it to file in its format, one colour
/// at a time, so memory stays the same whatever the count. Stops at the first failed write and
/// returns its errno; 0 when everything was written.
int printRun(const PixelSource &picture, const Invocation &invocation, const QString &title,
             std::FILE *file);

#endif
