/*
 * Rewrites an argument list, in which numbers may be negative and options may take several values,
 * into one that Qt's parser can read. numbersBehindOptions() does the rewriting, with valueCount()
 * telling it how many arguments belong to an option, and m_parser then reads the result. An option
 * of several values reaches the parser as repeated single values, and lastValues() counts back
 * from the end to put them together again. The queries and the checks between options therefore
 * need parse() to have run first. Input that does not fit ends in a UsageError or, for a malformed
 * number, a Failure.
 */
#include "optionset.h"

#include "colortext.h"

#include <cmath>

namespace {

// Looks at the first character after the dash and no further, so "-5" and "-5abc" both pass as
// numbers here; whether the whole text converts is settled later by integerArgument() or
// realArgument(). The size test keeps at(1) in range.
bool isNumber(const QString &argument)
{
    return argument.size() > 1 && argument.front() == u'-' && argument.at(1).isDigit();
}

// A lone "-" is too short to be an option and so stays an ordinary argument. "--" does count as
// one here, which is why the caller has to test for it beforehand.
bool isOption(const QString &argument)
{
    return argument.size() > 1 && argument.front() == u'-' && !isNumber(argument);
}

// The option's name without its leading dashes ("format=csv" keeps its value).
QString optionName(const QString &argument)
{
    // Any number of dashes goes, so "-format" and "--format" give the same name, in line with the
    // parser's ParseAsLongOptions mode. The bound on start ends the loop for a text of dashes
    // alone, which gives an empty name.
    qsizetype start = 0;
    while (start < argument.size() && argument.at(start) == u'-') {
        ++start;
    }
    return argument.mid(start);
}

// Cuts at the first "=": "to=5" gives "to", and a name without "=" comes back whole. The option
// tables hold bare names, so a lookup with the value still attached would find nothing.
QString withoutValue(const QString &name)
{
    return name.section(u'=', 0, 0);
}

// What velmora-sample does and its positional arguments, as its help shows them.
void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
            QStringLiteral("Reads N colours of a colour scale straight down from the point (X, Y)\n"
                           "of a picture, in steps of the picture's height divided by N\n"
                           "(truncated, at least 1), and prints them one a line. With --to it\n"
                           "reads them along a colour bar from (X, Y) to (X2, Y2) instead.\n"
                           "With --bar it turns a colour-coded figure back into numbers: each\n"
                           "pixel of the --area takes the value its colour stands for on the\n"
                           "colour bar. With auto in place of X Y, or with --bar auto, it finds\n"
                           "the colour bar by itself; --find-bar shows what it finds."));
    // The parser uses these entries for its help text and does not check the arguments against
    // them. The last parameter is the form shown in the usage line, and the order of the calls is
    // the order there.
    parser.addPositionalArgument(QStringLiteral("X"),
                                 QStringLiteral("Column of the first colour, or auto in "
                                                "place of X Y: the best colour bar found, read "
                                                "from its low end to its high end, a stepped "
                                                "one in the middle of each block, a continuous "
                                                "one at both ends and between (one painted as a "
                                                "staircase of many flat steps between its "
                                                "steps; N may then be left out: the blocks of a "
                                                "stepped bar, 256 colours of a continuous "
                                                "one)."),
                                 QStringLiteral("X"));
    parser.addPositionalArgument(QStringLiteral("Y"), QStringLiteral("Row of the first colour."),
                                 QStringLiteral("Y"));
    parser.addPositionalArgument(
            QStringLiteral("N"),
            QStringLiteral("How many colours: decimal, or hexadecimal after \"$\", \"x\" or "
                           "\"0x\". N <= 0 prints nothing."),
            QStringLiteral("N"));
}

} // namespace

// Relies on the constructor naming the long form last: { "h", "help" } gives "--help". An option
// listing its short form last would show up wrongly in the messages.
QString optionText(const QCommandLineOption &option)
{
    return QStringLiteral("--") + option.names().constLast();
}

// An empty result from toInt32() becomes an exception here, so a caller never has to tell a failed
// conversion from a real 0.
std::int32_t integerArgument(const QString &text)
{
    const auto value = toInt32(text);
    if (!value) {
        throw Failure(QStringLiteral("'%1' is not a valid integer").arg(text));
    }
    return *value;
}

double realArgument(const QString &text)
{
    bool converted = false;
    const double value = text.toDouble(&converted);
    if (!converted || !std::isfinite(value)) {
        throw Failure(QStringLiteral("'%1' is not a valid number").arg(text));
    }
    return value;
}

// A value name as the third argument is what makes an option take a value; those without one are
// plain switches. A name of several words, such as "X2 Y2", still means one value per occurrence
// to the parser, and valueCount() holds the real number. An option added here with a value needs
// an entry there too, or its value would be sorted among the positional arguments.
OptionSet::OptionSet()
    : help({ QStringLiteral("h"), QStringLiteral("help") },
           QStringLiteral("Shows this help and ends.")),
      version({ QStringLiteral("v"), QStringLiteral("version") },
              QStringLiteral("Shows the version and ends.")),
      picture(QStringLiteral("picture"),
              QStringLiteral("Reads <file> instead of the built-in picture. Any format Qt's "
                             "image readers know (PNG, JPEG, BMP, GIF, PPM, ...), recognised "
                             "by its content."),
              QStringLiteral("file")),
      format(QStringLiteral("format"),
             QStringLiteral("How the colours are printed: dec (default; decimal values "
                            "red + 256 * green + 65536 * blue, -1 for no pixel), hex (\"#\" and "
                            "blue, green, red), rgb (\"#RRGGBB\", \"none\" for no pixel), csv, "
                            "json, gpl (a palette file for image editors), css (custom "
                            "properties --velmora-0, ...), matplotlib (a Python snippet defining "
                            "a ListedColormap named cmap), cpt (a colour palette table for GMT), "
                            "paraview (a colour map preset for ParaView)."),
             QStringLiteral("format"), QStringLiteral("dec")),
      exportPicture(
              QStringLiteral("export-picture"),
              QStringLiteral("Writes the picture in use as a 24-bit Windows bitmap to <file> ('-': "
                             "standard output), for editing and for use as the window's "
                             "replacement picture. An existing regular file is replaced; a device, "
                             "pipe or folder is refused. X Y N may then be left out."),
              QStringLiteral("file")),
      to(QStringLiteral("to"),
         QStringLiteral("The colour bar's other end: reads the N colours on the line from "
                        "(X, Y) to (X2, Y2), in any direction, each in the middle of one of N "
                        "equal parts, instead of straight down in the window's steps."),
         QStringLiteral("X2 Y2")),
      ends(QStringLiteral("ends"),
           QStringLiteral("With --to: reads at both ends and in equal steps between them, as "
                          "resampling a continuous gradient to N colours wants.")),
      average(QStringLiteral("average"),
              QStringLiteral("Takes each colour as the median, for red, green and blue "
                             "separately, of the pixels inside the picture within R of its point "
                             "(a square of 2R + 1 pixels a side; R from 0 to 50, 0 reads the one "
                             "pixel). csv and json then add each colour's spread: the largest "
                             "range of a channel among those pixels; a large one marks an edge, "
                             "a tick mark or a label. With --bar auto the pixels of the area are "
                             "read so."),
              QStringLiteral("R")),
      reverse(QStringLiteral("reverse"),
              QStringLiteral("Prints the colours in the opposite order, the last read first.")),
      range(QStringLiteral("range"),
            QStringLiteral("The data values at the first and the last colour printed, for cpt "
                           "and paraview (default 0 1); with --bar the values at its two "
                           "ends. With auto the range fitted to the colour bar's labels unless "
                           "given."),
            QStringLiteral("LOW HIGH")),
      bar(QStringLiteral("bar"),
          QStringLiteral("Turns the pixels of the --area into data values through the colour "
                         "bar from (X1, Y1), the end of LOW, to (X2, Y2): the bar is read at "
                         "one point per pixel along its longer side, each point standing for "
                         "a value from LOW to HIGH in equal steps, and every pixel takes the "
                         "value of the bar point whose colour is nearest (the first on a "
                         "tie). Prints csv (default), json or table (the figure's data "
                         "table: a header line, then a line per pixel with its x, y and value, x "
                         "and y read off the area's axes, or its column and row where an axis "
                         "has no numbers); takes no X Y N. '--bar auto' "
                         "takes the best colour bar found (see --find-bar) with its range, "
                         "scale and data area unless --range, --log or --linear and --area are "
                         "given; a colour between two bar colours then takes a value between "
                         "theirs, a colour of a stepped bar the middle of its block's values."),
          QStringLiteral("X1 Y1 X2 Y2")),
      area(QStringLiteral("area"),
           QStringLiteral("With --bar: the rectangle of W x H pixels from (X, Y) whose values "
                          "are printed, one row a line. Pixels outside the picture have no "
                          "value. With --bar auto the data area found unless given."),
           QStringLiteral("X Y W H")),
      log(QStringLiteral("log"),
          QStringLiteral("With --bar: the values rise in equal ratios along the bar rather "
                         "than in equal steps (LOW and HIGH both above 0).")),
      tolerance(QStringLiteral("tolerance"),
                QStringLiteral("With --bar: a pixel whose colour lies farther than T (0 to "
                               "441, default 30; the square root of the red, green and blue "
                               "differences squared and added) from every bar colour has no "
                               "value, so that axes, labels and background come out empty."),
                QStringLiteral("T")),
      linear(QStringLiteral("linear"),
             QStringLiteral("With --bar: the values rise in equal steps along the bar, whatever "
                            "the labels of a bar found by --bar auto suggest.")),
      findBar(QStringLiteral("find-bar"),
              QStringLiteral("Finds the colour bars of the picture, best first, and prints for "
                             "each its ends (the first and the last pixel of its centre line, "
                             "from the end of the smaller values), thickness, kind (continuous "
                             "or stepped), the range fitted to its tick labels and the data area "
                             "drawn in its colours: as text (default) ending with the two "
                             "commands that read the same by hand, or with --format json as one "
                             "JSON object. Takes no X Y N; exit status 1 when none is found.")),
      overlay(QStringLiteral("overlay"),
              QStringLiteral("With --find-bar: also writes the picture with what was read drawn "
                             "over it, as a PNG, to <file> ('-': standard output, in place of "
                             "the list), to check at a glance: each bar's outline and its from "
                             "and to ends, each tick label with the value it was read as (struck "
                             "through when left out of the fit), the data area's outline, and "
                             "below the picture a line per bar with its range or why it has "
                             "none. An existing regular file is replaced; a device, pipe or "
                             "folder is refused."),
              QStringLiteral("file"))
{
    // Without this mode "-format" would be read as the run of short options f, o, r and so on,
    // while optionName() takes it for the long name.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    describe(m_parser);
    // The parser looks options up by name, so isSet(), value() and lastValues() work for those
    // registered here. The order of this list is also their order in the help.
    m_parser.addOptions({ help, version, picture, format, to, ends, average, reverse, range, bar,
                          area, log, linear, tolerance, findBar, overlay, exportPicture });
}

void OptionSet::parse(const QStringList &arguments)
{
    // Rewriting the list sets the flag only when it meets a --bar, so a second parse without one
    // would otherwise keep the earlier answer.
    m_barIsAutomatic = false;
    // parse() reports an error through its result, where process() would print it and end the
    // program. The rewriting can itself throw a UsageError before the parser sees anything.
    if (!m_parser.parse(numbersBehindOptions(arguments))) {
        throw UsageError(m_parser.errorText());
    }
}

// Does not test whether the need is met: the caller calls this once it knows that what is missing.
// With ends set and "--to" as what, the message is "'--ends' needs '--to'." The first option is
// the first in the caller's list, not on the command line.
void OptionSet::requireFor(std::initializer_list<const QCommandLineOption *> options,
                           const QString &what) const
{
    for (const QCommandLineOption *option : options) {
        if (isSet(*option)) {
            throw UsageError(QStringLiteral("'%1' needs '%2'.").arg(optionText(*option), what));
        }
    }
}

// As in requireFor(), the caller has already established that what is in use, and the order of its
// list decides which clash is named.
void OptionSet::refuseWith(std::initializer_list<const QCommandLineOption *> options,
                           const QString &what) const
{
    for (const QCommandLineOption *option : options) {
        if (isSet(*option)) {
            throw UsageError(QStringLiteral("'%1' cannot be used with '%2'.")
                                     .arg(optionText(*option), what));
        }
    }
}

// Expects a name without dashes or "=value". The counts must match how many values callers ask of
// lastValues().
int OptionSet::valueCount(const QString &name) const
{
    if (bar.names().contains(name) || area.names().contains(name)) {
        return 4;
    }
    if (to.names().contains(name) || range.names().contains(name)) {
        return 2;
    }
    if (picture.names().contains(name) || format.names().contains(name)
        || exportPicture.names().contains(name) || overlay.names().contains(name)
        || average.names().contains(name) || tolerance.names().contains(name)) {
        return 1;
    }
    // Switches and unknown names both end here. An unknown one is passed on unchanged, and the
    // parser then reports it.
    return 0;
}

// After "--to 1 2 --to 3 4" the parser holds four values, and a count of 2 starts at index 2 and
// gives 3 and 4. The option must have been given with that many values. After "--bar 1 2 3 4 --bar
// auto" a count of 4 would give 2, 3, 4 and auto, so barIsAutomatic() has to be asked first.
QStringList OptionSet::lastValues(const QCommandLineOption &option, int count) const
{
    // Each occurrence adds its count values; the last occurrence counts, as for other options.
    return m_parser.values(option).mid(m_parser.values(option).size() - count);
}

// As an example, "velmora-sample 3 -5 16 --to 10 -2 --format hex" becomes "velmora-sample --to=10
// --to=-2 --format hex -- 3 -5 16". The program's name stays in front because the parser skips the
// first entry.
QStringList OptionSet::numbersBehindOptions(const QStringList &arguments)
{
    // Qt's parser takes every argument starting with "-" for an option, "-3" included. All
    // positional arguments are therefore moved, in their order, behind a "--", where the parser
    // takes them as they are.
    QStringList options{ arguments.value(0) };
    QStringList positionals;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Has to come before the isOption() test, which "--" would pass. The user's own "--" is
        // dropped, as one is added at the end, and what follows it is positional even if it looks
        // like an option.
        if (argument == u"--") {
            positionals += arguments.mid(i + 1);
            break;
        }
        if (!isOption(argument)) {
            positionals.append(argument);
            continue;
        }
        const QString name = optionName(argument);
        const int count = valueCount(withoutValue(name));
        // Switches, unknown options and options of one value keep the form they were typed in.
        if (count < 2) {
            options.append(argument);
            // "--format=csv" brings its value along; "--format csv" leaves it in the next
            // argument.
            const bool separateValue = count == 1 && !name.contains(u'=');
            if (separateValue) {
                // Left to the parser, a missing value would be taken from the "--" added below.
                if (i + 1 == arguments.size()) {
                    throw UsageError(QStringLiteral("Missing value after '%1'.").arg(argument));
                }
                // Taken whatever it looks like, so that a value such as "-" or "-5" stays with its
                // option. Advancing i keeps the loop from sorting it again as an argument of its
                // own.
                options.append(arguments.at(++i));
            }
            continue;
        }
        // An option of several values ("--to X2 Y2", also "--to=X2 Y2") reaches the parser as
        // that many occurrences of one value each, attached with "=" so that "-5" stays a value.
        const QString longName = QStringLiteral("--") + withoutValue(name);
        QStringList values;
        // In "--to=10 -2" the text after the first "=" is the first value, and the loop below
        // fetches the one still missing. Later "=" signs stay part of the value.
        if (name.contains(u'=')) {
            values.append(name.section(u'=', 1));
        }
        // Arguments are taken without a look at their form, so negative numbers need no special
        // care here.
        while (values.size() < count) {
            // "--bar auto" is complete with its one word.
            if (bar.names().contains(withoutValue(name)) && values == QStringList{ AutoWord }) {
                // The test runs before another argument is fetched, so "--bar auto" and
                // "--bar=auto" both stop with one value and leave the next argument alone. The
                // word counts only as the first value: "--bar 1 auto" goes on collecting up to
                // four.
                break;
            }
            if (i + 1 == arguments.size()) {
                QString valueNames;
                // Holds the options for which valueCount() gives more than one; another such
                // option missing here would leave the hint in the message empty.
                for (const QCommandLineOption *option : { &to, &range, &bar, &area }) {
                    if (option->names().contains(withoutValue(name))) {
                        valueNames = option->valueName();
                    }
                }
                // For "--to 5" at the end of the line this reads "Missing value after '--to' (it
                // takes X2 Y2)." argument still refers to the option itself, although i has moved
                // on over its values.
                throw UsageError(QStringLiteral("Missing value after '%1' (it takes %2).")
                                         .arg(argument, valueNames));
            }
            values.append(arguments.at(++i));
        }
        if (bar.names().contains(withoutValue(name))) {
            // One value is left only by the break on auto above; four numbers give a size of 4.
            // Each --bar overwrites the flag, so it describes the last one, as lastValues() does.
            m_barIsAutomatic = values.size() == 1;
        }
        // The order is kept, since lastValues() tells the values apart by position alone.
        for (const QString &value : values) {
            options.append(longName + u'=' + value);
        }
    }
    // The "--" is added even when no positional arguments follow.
    return options + QStringList{ QStringLiteral("--") } + positionals;
}
