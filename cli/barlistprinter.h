#ifndef CLI_BARLISTPRINTER_H
#define CLI_BARLISTPRINTER_H

#include "barquery.h"
#include "foundbar.h"

#include <QString>

#include <cstdio>
#include <optional>
#include <vector>

/// Prints the colour bars found to file: as text, a few lines per bar ending with the two
/// commands that read its colours and its values by hand (picturePath names the picture in them;
/// absent for the built-in one), or as one JSON object {"bars": [...]}. Returns the errno of the
/// first failed write; 0 when all was written.
int printBars(const std::vector<FoundBar> &bars, BarListFormat format,
              const std::optional<QString> &picturePath, std::FILE *file);

/// The bars as the JSON object --find-bar --format json prints, ending in a line break.
QByteArray barsJson(const std::vector<FoundBar> &bars);

/// The bars as the text --find-bar prints.
QByteArray barsText(const std::vector<FoundBar> &bars, const std::optional<QString> &picturePath);

#endif
