#ifndef CLI_BARQUERY_H
#define CLI_BARQUERY_H

#include <QString>
#include <QStringList>

#include <optional>

class OptionSet;

/// How the colour bars found are printed.
enum class BarListFormat {
    Text, ///< a few lines per bar for a person, ending with the commands that read it by hand
    Json, ///< {"bars": [...]}
};

/// A search for the colour bars of a picture (--find-bar).
struct BarQuery
{
    BarListFormat format = BarListFormat::Text;
    /// Where the picture with what was read drawn over it goes (--overlay); "-" is standard
    /// output, in place of the list.
    std::optional<QString> overlayPath;
};

/// The search of --find-bar and its format. Throws UsageError for arguments and options that do
/// not go with it.
BarQuery readBarQuery(const OptionSet &options, const QStringList &positionals);

#endif
