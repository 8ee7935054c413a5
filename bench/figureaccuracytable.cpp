/*
 * Prints the accuracy of the colour bar search as one markdown table on standard output. The
 * tallies arrive complete: this code only turns counts into percentages and texts, and adds
 * nothing up across groups. tallyCells() makes the cells of one tally, and
 * printFigureAccuracyTable() puts a name in front of them, for each group first and then for the
 * PNG, JPEG and overall totals.
 */
#include "figureaccuracytable.h"

#include "benchcommon.h"
#include "figuremeasure.h"

#include <QStringList>

namespace {

// Returns 14 cells in the order of the header's columns after the first, which holds the row's
// name. A column added, removed or moved here needs the same change in the header, as nothing
// checks that the two agree.
QStringList tallyCells(const Tally &tally)
{
    // The median and the 95th percentile of the errors, or a dash when no error was recorded, so
    // percentile() is not called on an empty list.
    const QString trueRange =
            tally.trueRangeErrors.empty()
                    ? QStringLiteral("–")
                    : QStringLiteral("%1 % / %2 %")
                              .arg(percentile(tally.trueRangeErrors, 0.5), 0, 'f', 2)
                              .arg(percentile(tally.trueRangeErrors, 0.95), 0, 'f', 2);
    return { QString::number(tally.figures),
             percent(tally.endsRight, tally.figures),
             percent(tally.rangeRight, tally.figures),
             QString::number(tally.wrongRanges),
             percent(tally.kindRight, tally.figures),
             percent(tally.areaRight, tally.figures),
             QStringLiteral("%1 of %2").arg(tally.valueFigures).arg(tally.figures),
             percentValue(tally.median()),
             percentValue(tally.upper()),
             percent(tally.withoutValue, tally.dataPixels),
             percent(tally.otherWithValue, tally.otherPixels),
             percent(tally.rightBlock, tally.blockPixels),
             trueRange,
             tally.colourFigures > 0 ? QStringLiteral("%1 of %2 (true bar: %3)")
                                               .arg(tally.coloursRight)
                                               .arg(tally.colourFigures)
                                               .arg(tally.truthColoursRight)
                                     : QStringLiteral("–") };
}

} // namespace

void printFigureAccuracyTable(const FigureTallies &tallies, std::size_t figureCount)
{
    print(QStringLiteral("Colour bars found in %1 figures drawn by matplotlib, gnuplot and GMT "
                         "(values with tolerance %2)")
                  .arg(figureCount)
                  .arg(ValueTolerance));
    // The empty line separates the title from the table, which markdown would otherwise read as
    // one paragraph.
    print();
    const QStringList header{
        QStringLiteral("Producer, format"),
        QStringLiteral("Figures"),
        QStringLiteral("Ends within 2 px"),
        QStringLiteral("Range right"),
        QStringLiteral("Wrong ranges"),
        QStringLiteral("Kind and steps right"),
        QStringLiteral("Area within 2 px"),
        QStringLiteral("Values measured (bar and range found)"),
        QStringLiteral("Value error, median (% of range)"),
        QStringLiteral("95th percentile"),
        QStringLiteral("Data pixels without a value"),
        QStringLiteral("Other pixels of the found area given a value (2 px around the data "
                       "left out)"),
        QStringLiteral("Stepped: pixels in the right block"),
        QStringLiteral("Values with the true range at the found ends: median / 95th"),
        QStringLiteral("auto N colours within 6 (PNG)"),
    };
    print(row(header));
    // The column count comes from the header, so the rule follows when a column is added.
    print(rule(int(header.size())));
    for (auto group = tallies.groups.cbegin(); group != tallies.groups.cend(); ++group) {
        print(row(QStringList{ group.key() } + tallyCells(group.value())));
    }
    print(row(QStringList{ QStringLiteral("**all PNG**") } + tallyCells(tallies.png)));
    print(row(QStringList{ QStringLiteral("**all JPEG**") } + tallyCells(tallies.jpeg)));
    print(row(QStringList{ QStringLiteral("**all**") } + tallyCells(tallies.all)));
    // Ends the table, so that text printed next is not taken for another row.
    print();
}
