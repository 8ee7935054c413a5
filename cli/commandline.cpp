/*
 * Decides from the parsed options which of the ways of calling is meant and gathers the result in
 * an Invocation. Help and version end the reading first, a bar search next; the remaining calls
 * fill values or run, or neither when just the picture is exported. The readers of each way check
 * their own arguments, while parse checks the options they share and the combinations of them. The
 * range comes last because its checks depend on the scale the values are read on. The first
 * problem met is thrown, so no half-filled Invocation is returned.
 */
#include "commandline.h"

#include "mediansampler.h"
#include "rangeoverflow.h"

QString CommandLine::usageLine()
{
    // Also the first line of helpText, which puts the other ways of calling below it.
    return QStringLiteral("Usage: velmora-sample [options] X Y N");
}

Invocation CommandLine::parse(const QStringList &arguments)
{
    const OptionSet &options = m_options;
    m_options.parse(arguments);
    Invocation invocation;
    // Asked before the checks below, so --help and --version answer even beside arguments that
    // would be refused further down, such as a wrong count of numbers.
    if (options.isSet(options.help)) {
        invocation.action = Invocation::Action::ShowHelp;
        return invocation;
    }
    if (options.isSet(options.version)) {
        invocation.action = Invocation::Action::ShowVersion;
        return invocation;
    }
    // An empty name would only fail later as a file that cannot be opened.
    for (const QCommandLineOption *option :
         { &options.picture, &options.exportPicture, &options.overlay }) {
        if (options.isSet(*option) && options.value(*option).isEmpty()) {
            throw UsageError(
                    QStringLiteral("The file name after '%1' is empty.").arg(optionText(*option)));
        }
    }
    if (options.isSet(options.picture)) {
        invocation.picturePath = options.value(options.picture);
    }
    if (options.isSet(options.exportPicture)) {
        invocation.exportPath = options.value(options.exportPicture);
    }
    const QStringList positionals = options.positionalArguments();
    // Finding the bars prints text or json, formats of its own.
    if (options.isSet(options.findBar)) {
        // Run and values stay empty on this path. The checks of --range and --average below are
        // not reached, which is fine because readBarQuery refuses both options.
        invocation.barQuery = readBarQuery(options, positionals);
        // An absent exportPath compares unequal to any text, so only an export to "-" is refused.
        // That covers "--overlay -" too, where the drawn picture takes the list's place on
        // standard output.
        if (invocation.exportPath == QStringLiteral("-")) {
            throw UsageError(QStringLiteral("The picture and the colour bars found cannot both be "
                                            "written to standard output."));
        }
        return invocation;
    }
    // Reached only without --find-bar, so an overlay given here has no search whose result it
    // could show.
    options.requireFor({ &options.overlay }, optionText(options.findBar));
    const QString formatName = options.value(options.format);
    const auto format = sampleFormatNamed(formatName);
    // The figure's data table is one of the forms of values through a colour bar.
    const bool table = options.isSet(options.bar) && formatName == TableFormatName;
    if (!format && !table) {
        throw UsageError(QStringLiteral("Unknown format '%1' (use %2).")
                                 .arg(formatName, sampleFormatNames().join(QStringLiteral(", "))));
    }
    // After the check above, an empty format can only mean the data table, whose name gave no
    // SampleFormat; Csv then fills the field.
    invocation.format = format.value_or(SampleFormat::Csv);
    if (options.isSet(options.ends) && !options.isSet(options.to)) {
        throw UsageError(QStringLiteral("'--ends' needs '--to'."));
    }
    if (!options.isSet(options.bar)) {
        options.requireFor({ &options.area, &options.log, &options.linear, &options.tolerance },
                           QStringLiteral("--bar"));
    }

    // The way of calling: values through a colour bar, colours of a scale, or only the export.
    if (options.isSet(options.bar)) {
        invocation.values = readValueRun(options, positionals, invocation.format);
    } else if (!positionals.isEmpty() || !invocation.exportPath) {
        // Without --bar, positionals ask for colours. With none, an export alone is a complete
        // call and leaves run empty, but a call that exports nothing still goes to readColorRun,
        // which reports the missing X Y N.
        invocation.run = readColorRun(options, positionals);
    }
    // An export to standard output is accepted only when no colours or values are printed there as
    // well.
    if ((invocation.run || invocation.values) && invocation.exportPath == QStringLiteral("-")) {
        throw UsageError(QStringLiteral(
                "The picture and the colours cannot both be written to standard output."));
    }

    if (options.isSet(options.average)) {
        const QString text = options.value(options.average);
        const std::int32_t radius = integerArgument(text);
        // The radius counts the pixels on each side of the middle one, so 1 means a square of 3 x
        // 3. A radius of 0 is accepted and still sets averageRadius, unlike a call without
        // --average.
        if (radius < 0 || radius > MaximumMedianRadius) {
            throw UsageError(QStringLiteral("The radius after '--average' must be from 0 to %1, "
                                            "not %2.")
                                     .arg(MaximumMedianRadius)
                                     .arg(text));
        }
        invocation.averageRadius = radius;
    }
    invocation.reversed = options.isSet(options.reverse);
    if (options.isSet(options.range)) {
        const QStringList range = options.lastValues(options.range, 2);
        invocation.low = realArgument(range.at(0));
        invocation.high = realArgument(range.at(1));
        invocation.rangeGiven = true;
        // The converted numbers are compared, so "1" and "1.0" count as equal. The order is free
        // here: a range from 30 down to -5 passes this check.
        if (invocation.low == invocation.high) {
            throw UsageError(QStringLiteral("The two values after '--range' must differ."));
        }
        // Refused here rather than printed as "inf" or "nan" by whichever form uses the range.
        if (const QString why = rangeOverflow(invocation.low, invocation.high, false);
            !why.isEmpty()) {
            throw UsageError(QStringLiteral("The range after '--range', %1, cannot be used: %2.")
                                     .arg(rangeText(invocation.low, invocation.high), why));
        }
    }
    // Without --range a bar found gives the range, checked once it is known.
    if (invocation.values && invocation.values->logarithmic
        && (invocation.rangeGiven || !invocation.values->automatic)
        && (invocation.low <= 0 || invocation.high <= 0)) {
        // With a bar given by hand and no --range, low keeps its default of 0, so --log alone ends
        // here. A given range of -5 to 30 fails in the same way. For --bar auto without --range,
        // foundBarRange makes this check on the range of the labels.
        throw UsageError(QStringLiteral("'--log' needs both values of '--range' above 0, not %1 "
                                        "and %2.")
                                 .arg(invocation.low)
                                 .arg(invocation.high));
    }
    // The earlier call asked about a linear scale; the same ends have to pass again for a
    // logarithmic one. A range that was not given is left to foundBarRange.
    if (invocation.values && invocation.values->logarithmic && invocation.rangeGiven) {
        if (const QString why = rangeOverflow(invocation.low, invocation.high, true);
            !why.isEmpty()) {
            throw UsageError(QStringLiteral("The range after '--range', %1, cannot be used with "
                                            "'--log': %2.")
                                     .arg(rangeText(invocation.low, invocation.high), why));
        }
    }
    return invocation;
}

QString CommandLine::helpText() const
{
    // Everything before the parser's first line break is exchanged for the five ways of calling.
    // The added lines start with seven spaces, the width of "Usage: ", so that the program names
    // stand below each other.
    QString text = m_options.parserHelpText();
    // The parser names the program by the path it was started with.
    text.replace(0, text.indexOf(u'\n'),
                 usageLine()
                         + QStringLiteral("\n       velmora-sample [options] --bar X1 Y1 X2 Y2 "
                                          "--area X Y W H"
                                          "\n       velmora-sample [options] --find-bar"
                                          "\n       velmora-sample [options] auto [N]"
                                          "\n       velmora-sample [options] --bar auto"));
    // This text repeats rules kept elsewhere, such as the formats, the exit statuses and the 3 x 3
    // pixels of --average 1, so a change to one of them has to be made here too.
    return text
           + QStringLiteral(
                   "\nNumbers may be negative without \"--\": an argument of \"-\" and a digit\n"
                   "is a number, not an option. Points outside the picture read as no pixel.\n"
                   "\nWith --bar, a line on standard error says when more than 1 % of the\n"
                   "pixels with a value took the value of an end of the bar from a colour\n"
                   "beyond it: the bar may go on beyond the points it was read to.\n"
                   "\nExit status:\n"
                   "  0  done, also when the reader of the output stops early\n"
                   "  1  the output, the exported picture or the overlay could not be\n"
                   "     written, or --find-bar found no colour bar\n"
                   "  2  wrong arguments, an unreadable picture, a colour bar (--bar)\n"
                   "     with no point inside the picture, or for auto no colour bar found\n"
                   "     or none of the range or area that had to be given\n"
                   "\nExamples:\n"
                   "  velmora-sample 33 8 18\n"
                   "      the 18 colours of the built-in picture's first scale, as decimal "
                   "values\n"
                   "  velmora-sample --picture figure.png --format rgb 120 40 10\n"
                   "      10 colours of a colour bar in figure.png as \"#RRGGBB\" texts\n"
                   "  velmora-sample --format gpl 33 8 18 > scale.gpl\n"
                   "      a palette file for image editors\n"
                   "  velmora-sample --picture figure.png --to 300 40 --average 1 \\\n"
                   "          --format matplotlib 60 40 12\n"
                   "      the 12 colours of a horizontal bar from (60, 40) to (300, 40), each\n"
                   "      the median of 3 x 3 pixels, as a matplotlib colour map\n"
                   "  velmora-sample --to 33 0 --ends --range -5 30 --format cpt \\\n"
                   "          33 288 256\n"
                   "      a scale resampled to 256 colours, bottom first, as a GMT palette\n"
                   "      for data from -5 to 30\n"
                   "  velmora-sample --picture heatmap.png --bar 410 295 410 40 --range 0 100 \\\n"
                   "          --area 0 0 500 360 > values.csv\n"
                   "      the data values of a heat map whose colour bar runs from 0 at\n"
                   "      (410, 295) up to 100 at (410, 40), one line per pixel row, empty\n"
                   "      where a pixel has none of the bar's colours\n"
                   "  velmora-sample --picture heatmap.png --find-bar\n"
                   "      the colour bars velmora-sample finds in heatmap.png, with the two\n"
                   "      commands that read each by hand\n"
                   "  velmora-sample --picture heatmap.png --find-bar --overlay read.png\n"
                   "      the same, and in read.png the figure with what was read drawn\n"
                   "      over it, to check at a glance\n"
                   "  velmora-sample --picture heatmap.png --bar auto > values.csv\n"
                   "      the data values of the heat map through the colour bar found, its\n"
                   "      range read from its labels and its data area found\n"
                   "  velmora-sample --picture heatmap.png --format matplotlib auto 12\n"
                   "      12 colours of the colour bar found, from its low end, as a\n"
                   "      matplotlib colour map\n");
}
