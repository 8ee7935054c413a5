// The finder's pipeline, step by step: this file is its table of contents.
//
// 1. Finding strips (stripfinder and the files of its steps): strips of a picture whose colour
//    changes along them and stays the same across, their frames and ends trimmed, best first.
// 2. A bar from each strip (here): its ends on the centre line, its colours (stripprofile),
//    strips that run on past both ends left out as bands of data (runonends), stepped bars
//    told and counted by their blocks of colour (stripprofile, stripsteps).
// 3. Tick labels (ticklabelfinder, labellocator, labelreader, tickvalue): the labels beside
//    the bar located, read by the text recogniser and their values made out.
// 4. Range fit (rangefit): the line through the labels, and the values it gives the bar's ends.
// 5. Area (areafinder, then areapixels, dataregions, joinedregion, barpanel, areaedges): the
//    data area drawn in the bar's colours beside it.
// 6. Evidence (barevidence): strips with neither labels nor a data area left out (a logo, a
//    legend's patches, a banner), unless the picture holds nothing else (a bar cut out).
// 7. Ranking (barranking): the likeliest bars first, patches of another bar's data left out.
// 8. Axes (axisfinder): the tick labels below and left of each bar's data area, and the data
//    coordinates they give its pixels; its cells (cellgrid), where it is a grid of them.
//
// What a found bar is used for comes after: its value map (figurevaluemap) turns colours into
// values, none for the figure's background (figurebackground) or for a colour the bar shows at
// two places (colorplaces); its walk (barwalk) reads it from a pressed point.
#include "barfinder.h"

#include "areafinder.h"
#include "axisfinder.h"
#include "barevidence.h"
#include "barranking.h"
#include "cellgrid.h"
#include "rangefit.h"
#include "runonends.h"
#include "scalepicture.h"
#include "searchstop.h"
#include "stripfinder.h"
#include "stripprofile.h"
#include "ticklabelfinder.h"

#include <QImage>

#include <algorithm>
#include <optional>

namespace {

// Every bar of a figure is read, however many panels it has, up to this many. Reading labels
// takes the text recogniser a few milliseconds a label, and strips that give no range (a
// picture of noise or of tiles of gradients has many) cost it most for nothing: the search
// gives up after this many of them, the likeliest strips being read first.
constexpr std::size_t MaximumBars = 32;
constexpr std::size_t MaximumStripsWithoutRange = 6;

// The ends of the strip on its centre line: bottom then top of a vertical strip, left then
// right of a horizontal one (a colour bar's usual low end first).
void setDefaultEnds(FoundBar &bar)
{
    const BarStrip &strip = bar.strip;
    if (strip.isVertical()) {
        bar.from = strip.pointAt(strip.rect.bottom());
        bar.to = strip.pointAt(strip.rect.top());
    } else {
        bar.from = strip.pointAt(strip.rect.left());
        bar.to = strip.pointAt(strip.rect.right());
    }
}

// A bar of blocks of colour counts them.
void setSteps(FoundBar &bar, const std::vector<QRgb> &colors)
{
    const std::vector<ColorBlock> steps = colorSteps(colors);
    if (!steps.empty()) {
        bar.kind = FoundBar::Kind::Stepped;
        bar.steps = int(steps.size());
    }
}

// The bar a strip makes, with its labels and range where there is a reader, and what speaks for
// it being a colour bar; nothing for a band of a plot's data.
std::optional<RankedBar> barOf(const ScalePicture &picture, const StripCandidate &candidate,
                               LabelReader *reader, const SearchStop *stop)
{
    const QImage &image = picture.image();
    FoundBar bar;
    bar.strip = candidate.strip;
    setDefaultEnds(bar);
    const std::vector<QRgb> colors = stripColors(image, bar.strip);
    if (runsOnPastBothEnds(image, bar.strip, colors)) {
        return std::nullopt;
    }
    setSteps(bar, colors);
    BarEvidence evidence;
    if (reader) {
        TickLabels labels = readTickLabels(picture, bar.strip, *reader, stop);
        bar.ticks = std::move(labels.labels);
        bar.unit = labels.unit;
        evidence.labels = int(bar.ticks.size() + labels.unreadMarks.size());
        // Labels whose values are in doubt give no range.
        if (labels.marksAmbiguous) {
            bar.rangeDoubt = QStringLiteral("the labels read both as thousands and as decimals");
        } else {
            fitRange(bar, labels.unreadMarks);
        }
    }
    if (isStopped(stop)) {
        return std::nullopt;
    }
    bar.area = findArea(image, bar.strip, colors, !candidate.lossless);
    evidence.dataArea = bar.area && isDataArea(image, *bar.area, colors, !candidate.lossless);
    // Tick marks are looked for only where neither labels nor a data area speak for the strip.
    if (!evidence.isEnough()) {
        evidence.marks = tickMarks(image, bar.strip);
    }
    RankedBar ranked = rankBar(std::move(bar), candidate.score);
    ranked.evidence = evidence;
    return ranked;
}

// Strips for which neither labels nor a data area speak are left out, unless the picture holds
// nothing but the strips found and their areas and the strip is more than two blocks.
void leaveOutUnlikely(const QImage &image, std::vector<RankedBar> &ranked)
{
    const auto unlikely = [](const RankedBar &bar) { return !bar.evidence.isEnough(); };
    if (std::none_of(ranked.begin(), ranked.end(), unlikely)) {
        return;
    }
    std::vector<QRect> strips;
    std::vector<QRect> areas;
    for (const RankedBar &bar : ranked) {
        strips.push_back(bar.bar.strip.rect);
        if (bar.bar.area) {
            areas.push_back(*bar.bar.area);
        }
    }
    if (!holdsNothingElse(image, strips, areas)) {
        std::erase_if(ranked, unlikely);
        return;
    }
    // Two blocks of colour alone (a flag, two patches) are no scale: such a strip needs labels,
    // tick marks or a data area whatever else the picture holds.
    std::erase_if(ranked,
                  [&](const RankedBar &bar) { return unlikely(bar) && bar.bar.steps == 2; });
}

} // namespace

std::vector<FoundBar> findBars(const ScalePicture &picture, LabelReader *reader,
                               const SearchStop *stop)
{
    std::vector<RankedBar> ranked;
    std::size_t withoutRange = 0;
    for (const StripCandidate &candidate : findStrips(picture.image(), picture.isLossy(), stop)) {
        if (ranked.size() == MaximumBars || withoutRange == MaximumStripsWithoutRange
            || isStopped(stop)) {
            break;
        }
        if (std::optional<RankedBar> bar = barOf(picture, candidate, reader, stop)) {
            withoutRange += bar->bar.range ? 0 : 1;
            ranked.push_back(std::move(*bar));
        }
    }
    // The bars of a search stopped half-way may leave one out: none is given rather than some.
    if (isStopped(stop)) {
        return {};
    }
    leaveOutUnlikely(picture.image(), ranked);
    std::vector<FoundBar> bars = rankBars(std::move(ranked));
    for (FoundBar &bar : bars) {
        if (bar.area) {
            bar.axes = findAxes(picture, *bar.area, reader, stop);
            bar.cells = findCellGrid(picture.image(), *bar.area, picture.isLossy());
        }
    }
    return isStopped(stop) ? std::vector<FoundBar>() : bars;
}
