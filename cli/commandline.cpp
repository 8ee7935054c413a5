#include "commandline.h"

#include "colortext.h"
#include "mediansampler.h"

#include <cmath>

namespace {

bool isNumber(const QString &argument)
{
    return argument.size() > 1 && argument.front() == u'-' && argument.at(1).isDigit();
}

bool isOption(const QString &argument)
{
    return argument.size() > 1 && argument.front() == u'-' && !isNumber(argument);
}

// The option's name without its leading dashes ("format=csv" keeps its value).
QString optionName(const QString &argument)
{
    qsizetype start = 0;
    while (start < argument.size() && argument.at(start) == u'-') {
        ++start;
    }
    return argument.mid(start);
}

QString withoutValue(const QString &name)
{
    return name.section(u'=', 0, 0);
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

} // namespace

std::int32_t integerArgument(const QString &text)
{
    const auto value = toInt32(text);
    if (!value) {
        throw Failure(QStringLiteral("'%1' is not a valid integer").arg(text));
    }
    return *value;
}

CommandLine::CommandLine()
    : m_help({ QStringLiteral("h"), QStringLiteral("help") },
             QStringLiteral("Shows this help and ends.")),
      m_version({ QStringLiteral("v"), QStringLiteral("version") },
                QStringLiteral("Shows the version and ends.")),
      m_picture(QStringLiteral("picture"),
                QStringLiteral("Reads <file> instead of the built-in picture. Any format Qt's "
                               "image readers know (PNG, JPEG, BMP, GIF, PPM, ...), recognised "
                               "by its content."),
                QStringLiteral("file")),
      m_format(QStringLiteral("format"),
               QStringLiteral("How the colours are printed: dec (default; decimal values "
                              "red + 256 * green + 65536 * blue, -1 for no pixel), hex (\"#\" and "
                              "blue, green, red), rgb (\"#RRGGBB\", \"none\" for no pixel), csv, "
                              "json, gpl (a palette file for image editors), css (custom "
                              "properties --velmora-0, ...), matplotlib (a Python snippet defining "
                              "a ListedColormap named cmap), cpt (a colour palette table for GMT), "
                              "paraview (a colour map preset for ParaView)."),
               QStringLiteral("format"), QStringLiteral("dec")),
      m_export(
              QStringLiteral("export-picture"),
              QStringLiteral("Writes the picture in use as a 24-bit Windows bitmap to <file> ('-': "
                             "standard output), for editing and for use as the window's "
                             "replacement picture. An existing regular file is replaced; a device, "
                             "pipe or folder is refused. X Y N may then be left out."),
              QStringLiteral("file")),
      m_to(QStringLiteral("to"),
           QStringLiteral("The colour bar's other end: reads the N colours on the line from "
                          "(X, Y) to (X2, Y2), in any direction, each in the middle of one of N "
                          "equal parts, instead of straight down in the window's steps."),
           QStringLiteral("X2 Y2")),
      m_ends(QStringLiteral("ends"),
             QStringLiteral("With --to: reads at both ends and in equal steps between them, as "
                            "resampling a continuous gradient to N colours wants.")),
      m_average(QStringLiteral("average"),
                QStringLiteral("Takes each colour as the median, for red, green and blue "
                               "separately, of the pixels inside the picture within R of its point "
                               "(a square of 2R + 1 pixels a side; R from 0 to 50, 0 reads the one "
                               "pixel). csv and json then add each colour's spread: the largest "
                               "range of a channel among those pixels; a large one marks an edge, "
                               "a tick mark or a label."),
                QStringLiteral("R")),
      m_reverse(QStringLiteral("reverse"),
                QStringLiteral("Prints the colours in the opposite order, the last read first.")),
      m_range(QStringLiteral("range"),
              QStringLiteral("The data values at the first and the last colour printed, for cpt "
                             "and paraview (default 0 1); with --bar the values at its two "
                             "ends."),
              QStringLiteral("LOW HIGH")),
      m_bar(QStringLiteral("bar"),
            QStringLiteral("Turns the pixels of the --area into data values through the colour "
                           "bar from (X1, Y1), the end of LOW, to (X2, Y2): the bar is read at "
                           "one point per pixel along its longer side, each point standing for "
                           "a value from LOW to HIGH in equal steps, and every pixel takes the "
                           "value of the bar point whose colour is nearest (the first on a "
                           "tie). Prints csv (default) or json; takes no X Y N."),
            QStringLiteral("X1 Y1 X2 Y2")),
      m_area(QStringLiteral("area"),
             QStringLiteral("With --bar: the rectangle of W x H pixels from (X, Y) whose values "
                            "are printed, one row a line. Pixels outside the picture have no "
                            "value."),
             QStringLiteral("X Y W H")),
      m_log(QStringLiteral("log"),
            QStringLiteral("With --bar: the values rise in equal ratios along the bar rather "
                           "than in equal steps (LOW and HIGH both above 0).")),
      m_tolerance(QStringLiteral("tolerance"),
                  QStringLiteral("With --bar: a pixel whose colour lies farther than T (0 to "
                                 "441, default 30; the square root of the red, green and blue "
                                 "differences squared and added) from every bar colour has no "
                                 "value, so that axes, labels and background come out empty."),
                  QStringLiteral("T"))
{
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.setApplicationDescription(
            QStringLiteral("Reads N colours of a colour scale straight down from the point (X, Y)\n"
                           "of a picture, in steps of the picture's height divided by N\n"
                           "(truncated, at least 1), and prints them one a line. With --to it\n"
                           "reads them along a colour bar from (X, Y) to (X2, Y2) instead.\n"
                           "With --bar it turns a colour-coded figure back into numbers: each\n"
                           "pixel of the --area takes the value its colour stands for on the\n"
                           "colour bar."));
    m_parser.addOptions({ m_help, m_version, m_picture, m_format, m_to, m_ends, m_average,
                          m_reverse, m_range, m_bar, m_area, m_log, m_tolerance, m_export });
    m_parser.addPositionalArgument(QStringLiteral("X"),
                                   QStringLiteral("Column of the first colour."),
                                   QStringLiteral("X"));
    m_parser.addPositionalArgument(QStringLiteral("Y"), QStringLiteral("Row of the first colour."),
                                   QStringLiteral("Y"));
    m_parser.addPositionalArgument(
            QStringLiteral("N"),
            QStringLiteral("How many colours: decimal, or hexadecimal after \"$\", \"x\" or "
                           "\"0x\". N <= 0 prints nothing."),
            QStringLiteral("N"));
}

QString CommandLine::usageLine()
{
    return QStringLiteral("Usage: velmora-sample [options] X Y N");
}

Invocation CommandLine::parse(const QStringList &arguments)
{
    if (!m_parser.parse(numbersBehindOptions(arguments))) {
        throw UsageError(m_parser.errorText());
    }
    Invocation invocation;
    if (m_parser.isSet(m_help)) {
        invocation.action = Invocation::Action::ShowHelp;
        return invocation;
    }
    if (m_parser.isSet(m_version)) {
        invocation.action = Invocation::Action::ShowVersion;
        return invocation;
    }
    // An empty name would only fail later as a file that cannot be opened.
    for (const QCommandLineOption *option : { &m_picture, &m_export }) {
        if (m_parser.isSet(*option) && m_parser.value(*option).isEmpty()) {
            throw UsageError(QStringLiteral("The file name after '--%1' is empty.")
                                     .arg(option->names().constFirst()));
        }
    }
    if (m_parser.isSet(m_picture)) {
        invocation.picturePath = m_parser.value(m_picture);
    }
    if (m_parser.isSet(m_export)) {
        invocation.exportPath = m_parser.value(m_export);
    }
    const QString formatName = m_parser.value(m_format);
    const auto format = sampleFormatNamed(formatName);
    if (!format) {
        throw UsageError(QStringLiteral("Unknown format '%1' (use %2).")
                                 .arg(formatName, sampleFormatNames().join(QStringLiteral(", "))));
    }
    invocation.format = *format;
    if (m_parser.isSet(m_ends) && !m_parser.isSet(m_to)) {
        throw UsageError(QStringLiteral("'--ends' needs '--to'."));
    }

    if (!m_parser.isSet(m_bar)) {
        for (const QCommandLineOption *option : { &m_area, &m_log, &m_tolerance }) {
            if (m_parser.isSet(*option)) {
                throw UsageError(QStringLiteral("'--%1' needs '--bar'.")
                                         .arg(option->names().constFirst()));
            }
        }
    }

    const QStringList positionals = m_parser.positionalArguments();
    if (m_parser.isSet(m_bar)) {
        invocation.values = valueRun(positionals, invocation);
    } else if (positionals.size() == 3) {
        Run run;
        run.x = integerArgument(positionals.at(0));
        run.y = integerArgument(positionals.at(1));
        run.count = integerArgument(positionals.at(2));
        if (m_parser.isSet(m_to)) {
            const QStringList end = lastValues(m_to, 2);
            run.to = RunPoint{ integerArgument(end.at(0)), integerArgument(end.at(1)) };
            if (m_parser.isSet(m_ends)) {
                run.placement = BarPlacement::Ends;
            }
        }
        invocation.run = run;
    } else if (!positionals.isEmpty() || !invocation.exportPath) {
        throw UsageError(QStringLiteral("Expected the three arguments X Y N, got %1.")
                                 .arg(positionals.size()));
    }
    if ((invocation.run || invocation.values) && invocation.exportPath == QStringLiteral("-")) {
        throw UsageError(QStringLiteral(
                "The picture and the colours cannot both be written to standard output."));
    }

    if (m_parser.isSet(m_average)) {
        const QString text = m_parser.value(m_average);
        const std::int32_t radius = integerArgument(text);
        if (radius < 0 || radius > MaximumMedianRadius) {
            throw UsageError(QStringLiteral("The radius after '--average' must be from 0 to %1, "
                                            "not %2.")
                                     .arg(MaximumMedianRadius)
                                     .arg(text));
        }
        invocation.averageRadius = radius;
    }
    invocation.reversed = m_parser.isSet(m_reverse);
    if (m_parser.isSet(m_range)) {
        const QStringList range = lastValues(m_range, 2);
        invocation.low = realArgument(range.at(0));
        invocation.high = realArgument(range.at(1));
        if (invocation.low == invocation.high) {
            throw UsageError(QStringLiteral("The two values after '--range' must differ."));
        }
    }
    if (invocation.values && invocation.values->logarithmic
        && (invocation.low <= 0 || invocation.high <= 0)) {
        throw UsageError(QStringLiteral("'--log' needs both values of '--range' above 0, not %1 "
                                        "and %2.")
                                 .arg(invocation.low)
                                 .arg(invocation.high));
    }
    return invocation;
}

ValueRun CommandLine::valueRun(const QStringList &positionals, const Invocation &invocation) const
{
    if (!positionals.isEmpty()) {
        throw UsageError(QStringLiteral("'--bar' takes no X Y N (the pixels to read are given by "
                                        "'--area'), got %1 more arguments.")
                                 .arg(positionals.size()));
    }
    for (const QCommandLineOption *option : { &m_to, &m_ends, &m_reverse }) {
        if (m_parser.isSet(*option)) {
            throw UsageError(QStringLiteral("'--%1' cannot be used with '--bar'.")
                                     .arg(option->names().constFirst()));
        }
    }
    if (!m_parser.isSet(m_area)) {
        throw UsageError(QStringLiteral("'--bar' needs '--area X Y W H'."));
    }
    ValueRun run;
    if (m_parser.isSet(m_format)) {
        if (invocation.format != SampleFormat::Csv && invocation.format != SampleFormat::Json) {
            throw UsageError(QStringLiteral("'--bar' prints csv or json, not '%1'.")
                                     .arg(m_parser.value(m_format)));
        }
        run.format = invocation.format == SampleFormat::Json ? ValueFormat::Json : ValueFormat::Csv;
    }
    const QStringList bar = lastValues(m_bar, 4);
    run.low = RunPoint{ integerArgument(bar.at(0)), integerArgument(bar.at(1)) };
    run.high = RunPoint{ integerArgument(bar.at(2)), integerArgument(bar.at(3)) };
    const QStringList area = lastValues(m_area, 4);
    run.area = ValueArea{ integerArgument(area.at(0)), integerArgument(area.at(1)),
                          integerArgument(area.at(2)), integerArgument(area.at(3)) };
    if (run.area.width < 1 || run.area.height < 1) {
        throw UsageError(QStringLiteral("The width and the height after '--area' must be at least "
                                        "1, not %1 and %2.")
                                 .arg(run.area.width)
                                 .arg(run.area.height));
    }
    run.logarithmic = m_parser.isSet(m_log);
    if (m_parser.isSet(m_tolerance)) {
        const QString text = m_parser.value(m_tolerance);
        run.tolerance = integerArgument(text);
        if (run.tolerance < 0 || run.tolerance > MaximumTolerance) {
            throw UsageError(QStringLiteral("The tolerance after '--tolerance' must be from 0 to "
                                            "%1, not %2.")
                                     .arg(MaximumTolerance)
                                     .arg(text));
        }
    }
    return run;
}

QString CommandLine::helpText() const
{
    QString text = m_parser.helpText();
    // The parser names the program by the path it was started with.
    text.replace(0, text.indexOf(u'\n'),
                 usageLine()
                         + QStringLiteral("\n       velmora-sample [options] --bar X1 Y1 X2 Y2 "
                                          "--area X Y W H"));
    return text
           + QStringLiteral(
                   "\nNumbers may be negative without \"--\": an argument of \"-\" and a digit\n"
                   "is a number, not an option. Points outside the picture read as no pixel.\n"
                   "\nExit status:\n"
                   "  0  done, also when the reader of the output stops early\n"
                   "  1  the output or the exported picture could not be written\n"
                   "  2  wrong arguments, an unreadable picture, or a colour bar (--bar)\n"
                   "     with no point inside the picture\n"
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
                   "      where a pixel has none of the bar's colours\n");
}

int CommandLine::valueCount(const QString &name) const
{
    if (m_bar.names().contains(name) || m_area.names().contains(name)) {
        return 4;
    }
    if (m_to.names().contains(name) || m_range.names().contains(name)) {
        return 2;
    }
    if (m_picture.names().contains(name) || m_format.names().contains(name)
        || m_export.names().contains(name) || m_average.names().contains(name)
        || m_tolerance.names().contains(name)) {
        return 1;
    }
    return 0;
}

QStringList CommandLine::lastValues(const QCommandLineOption &option, int count) const
{
    // Each occurrence adds its count values; the last occurrence counts, as for other options.
    return m_parser.values(option).mid(m_parser.values(option).size() - count);
}

QStringList CommandLine::numbersBehindOptions(const QStringList &arguments) const
{
    // Qt's parser takes every argument starting with "-" for an option, "-3" included. All
    // positional arguments are therefore moved, in their order, behind a "--", where the parser
    // takes them as they are.
    QStringList options{ arguments.value(0) };
    QStringList positionals;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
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
        if (count < 2) {
            options.append(argument);
            const bool separateValue = count == 1 && !name.contains(u'=');
            if (separateValue) {
                // Left to the parser, a missing value would be taken from the "--" added below.
                if (i + 1 == arguments.size()) {
                    throw UsageError(QStringLiteral("Missing value after '%1'.").arg(argument));
                }
                options.append(arguments.at(++i));
            }
            continue;
        }
        // An option of several values ("--to X2 Y2", also "--to=X2 Y2") reaches the parser as
        // that many occurrences of one value each, attached with "=" so that "-5" stays a value.
        const QString longName = QStringLiteral("--") + withoutValue(name);
        QStringList values;
        if (name.contains(u'=')) {
            values.append(name.section(u'=', 1));
        }
        while (values.size() < count) {
            if (i + 1 == arguments.size()) {
                QString valueNames;
                for (const QCommandLineOption *option : { &m_to, &m_range, &m_bar, &m_area }) {
                    if (option->names().contains(withoutValue(name))) {
                        valueNames = option->valueName();
                    }
                }
                throw UsageError(QStringLiteral("Missing value after '%1' (it takes %2).")
                                         .arg(argument, valueNames));
            }
            values.append(arguments.at(++i));
        }
        for (const QString &value : values) {
            options.append(longName + u'=' + value);
        }
    }
    return options + QStringList{ QStringLiteral("--") } + positionals;
}
