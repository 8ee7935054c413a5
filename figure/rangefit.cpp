// Range fit: the line through a bar's tick labels, and the range it gives the bar's ends.
#include "rangefit.h"

#include "foundbar.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How far, in pixels along the bar, a label's tick may lie from the fitted line: a label read
// right is placed to within a pixel, and its tick may be smoothed over two.
constexpr double MaximumMisfit = 1.5;
// A label is left out as a misreading only when at least this many others agree, and when
// other labels could be left out as well, only when the others then agree this many times
// better than after any other choice.
constexpr std::size_t MinimumAgreeing = 4;
constexpr double ClearlyBetter = 2;
// Labels step evenly where every step between neighbours is within this share of a whole
// number of the smallest step (printed values are exact; read ones in log10 are not quite).
constexpr double EvenStepSlack = 0.02;
// The mark of a label not read stands for a value of the read labels' steps when the line
// places it within this share of a step of that value (a label between two steps, "5" between
// "0" and "10" or "2×10¹" between decades, lies a quarter step away at least); the line
// fitted again must still place every label within MaximumMisfit.
constexpr double MarkSlack = 0.1;
// A label is read for sure when the recogniser is this sure of every character of it:
// misreadings of small print ("8" as "5", "40" as "0") come at 82 to 94, clean print reads at
// 94 to 99. Two labels alone must both be read for sure, more at least two of them.
constexpr int FullConfidence = 95;
// The labels used must span more than this share of the bar between its ends: a line carried
// far beyond them takes a colour map that bends (two slopes about a centre) for a straight one.
// Labels from the centre of such a bar to one end cover half of it, give or take the pixels
// a label's tick stands off its place; ordinary bars' labels cover 60 % of them and more.
constexpr double LeastCoverage = 0.55;

struct Sample
{
    double position;
    double value;
};

std::optional<TickLine> fitSamples(const std::vector<Sample> &samples, bool logarithmic)
{
    if (samples.size() < 2) {
        return std::nullopt;
    }
    const double n = double(samples.size());
    double meanPosition = 0;
    double meanValue = 0;
    for (const Sample &sample : samples) {
        meanPosition += sample.position / n;
        meanValue += sample.value / n;
    }
    double covariance = 0;
    double variance = 0;
    for (const Sample &sample : samples) {
        covariance += (sample.position - meanPosition) * (sample.value - meanValue);
        variance += (sample.position - meanPosition) * (sample.position - meanPosition);
    }
    if (variance <= 0 || covariance == 0 || !std::isfinite(covariance)) {
        return std::nullopt;
    }
    TickLine line;
    line.slope = covariance / variance;
    line.offset = meanValue - line.slope * meanPosition;
    line.logarithmic = logarithmic;
    for (const Sample &sample : samples) {
        const double placed = (sample.value - line.offset) / line.slope;
        if (!std::isfinite(placed) || std::abs(placed - sample.position) > MaximumMisfit) {
            return std::nullopt;
        }
    }
    return line;
}

std::optional<std::vector<Sample>> samplesOf(const std::vector<TickLabel> &ticks, bool logarithmic)
{
    std::vector<Sample> samples;
    for (const TickLabel &tick : ticks) {
        if (!std::isfinite(tick.value) || (logarithmic && tick.value <= 0)) {
            return std::nullopt;
        }
        samples.push_back({ tick.position, logarithmic ? std::log10(tick.value) : tick.value });
    }
    return samples;
}

// Labels written as powers ("10⁻²", "1e3") mark a logarithmic bar where two labels cannot tell.
bool writtenAsPowers(const std::vector<TickLabel> &ticks)
{
    for (const TickLabel &tick : ticks) {
        static const QString powerMarks = QStringLiteral("eE^×⁰¹²³⁴⁵⁶⁷⁸⁹⁻");
        if (std::none_of(tick.text.cbegin(), tick.text.cend(),
                         [](QChar c) { return powerMarks.contains(c); })) {
            return false;
        }
    }
    return true;
}

std::optional<TickLine> fitAll(const std::vector<TickLabel> &ticks)
{
    const bool preferLog = ticks.size() == 2 && writtenAsPowers(ticks);
    for (const bool logarithmic : { preferLog, !preferLog }) {
        if (const auto samples = samplesOf(ticks, logarithmic)) {
            if (auto line = fitSamples(*samples, logarithmic)) {
                return line;
            }
        }
    }
    return std::nullopt;
}

// A number printed with a leading zero before another digit ("039") is a reading that lost its
// decimal point; the other labels of the bar may have lost theirs too, and still fit a line.
bool lostDecimalPoint(const std::vector<TickLabel> &ticks)
{
    for (const TickLabel &tick : ticks) {
        QString digits = tick.text;
        while (!digits.isEmpty() && !digits.front().isDigit()) {
            digits.remove(0, 1);
        }
        if (digits.size() > 1 && digits.at(0) == u'0' && digits.at(1).isDigit()) {
            return true;
        }
    }
    return false;
}

// Powers of ten whose raised exponent was read on the line ("10²" as "102") give labels of "10"
// and one more digit that fit a line as well as the true ones fit on a logarithmic bar.
bool lostExponents(const std::vector<TickLabel> &ticks)
{
    static const QRegularExpression tenAndDigit(QStringLiteral("^[-−]?10[-−]?[0-9]$"));
    return ticks.size() >= 2
           && std::all_of(ticks.cbegin(), ticks.cend(), [](const TickLabel &tick) {
                  return tenAndDigit.match(tick.text).hasMatch();
              });
}

// The largest distance in pixels of a label from where the line places its value.
double largestMisfit(const TickLine &line, const std::vector<TickLabel> &ticks)
{
    double largest = 0;
    for (const TickLabel &tick : ticks) {
        const double value = line.logarithmic ? std::log10(tick.value) : tick.value;
        largest = std::max(largest, std::abs((value - line.offset) / line.slope - tick.position));
    }
    return largest;
}

// The line through the labels, and the label it left out as a misreading, if any.
struct LabelFit
{
    TickLine line;
    std::optional<std::size_t> leftOut;
};

std::optional<LabelFit> fitLabels(const std::vector<TickLabel> &ticks)
{
    if (lostDecimalPoint(ticks) || lostExponents(ticks)) {
        return std::nullopt;
    }
    if (auto line = fitAll(ticks)) {
        return LabelFit{ *line, std::nullopt };
    }
    if (ticks.size() < MinimumAgreeing + 1) {
        return std::nullopt;
    }
    // One misread or misplaced label: one choice of label to leave out must make the rest
    // agree, or agree far better than any other choice does (an end label whose tick is hidden
    // in the frame, the line pulled towards it by the others left out in turn).
    struct Choice
    {
        TickLine line;
        double misfit;
        std::size_t left;
    };
    std::vector<Choice> choices;
    for (std::size_t left = 0; left < ticks.size(); ++left) {
        std::vector<TickLabel> others = ticks;
        others.erase(others.begin() + std::ptrdiff_t(left));
        if (auto line = fitAll(others)) {
            choices.push_back({ *line, largestMisfit(*line, others), left });
        }
    }
    if (choices.empty()) {
        return std::nullopt;
    }
    std::sort(choices.begin(), choices.end(),
              [](const Choice &a, const Choice &b) { return a.misfit < b.misfit; });
    if (choices.size() > 1 && choices[0].misfit * ClearlyBetter > choices[1].misfit) {
        return std::nullopt;
    }
    return LabelFit{ choices.front().line, choices.front().left };
}

int positionOf(const BarStrip &strip, QPoint point)
{
    return strip.isVertical() ? point.y() : point.x();
}

// The line of the labels it was fitted to (used), tightened by the marks of labels not read
// where they stand for values of the labels' steps (see fitTicks()).
TickLine withMarks(const TickLine &line, const std::vector<TickLabel> &used,
                   const std::vector<double> &unreadMarks)
{
    if (unreadMarks.empty()) {
        return line;
    }
    // The read labels' values (log10 on a logarithmic bar) in order along the bar, and the
    // smallest step between neighbours; every other step a whole number of it.
    std::vector<Sample> read;
    for (const TickLabel &tick : used) {
        read.push_back({ tick.position, line.logarithmic ? std::log10(tick.value) : tick.value });
    }
    std::sort(read.begin(), read.end(),
              [](const Sample &a, const Sample &b) { return a.position < b.position; });
    double step = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < read.size(); ++i) {
        step = std::min(step, std::abs(read[i].value - read[i - 1].value));
    }
    if (read.size() < 2 || !(step > 0) || !std::isfinite(step)) {
        return line;
    }
    for (std::size_t i = 1; i < read.size(); ++i) {
        const double steps = std::abs(read[i].value - read[i - 1].value) / step;
        if (std::abs(steps - std::round(steps)) > EvenStepSlack) {
            return line;
        }
    }
    const double first = read.front().value;
    const double lastSteps = std::round(std::abs(read.back().value - first) / step);
    const double direction = read.back().value > first ? 1 : -1;
    const std::size_t readCount = read.size();
    for (const double mark : unreadMarks) {
        const double at = (line.offset + line.slope * mark - first) / (direction * step);
        const double whole = std::round(at);
        const double value = first + direction * whole * step;
        const bool near = std::abs(at - whole) <= MarkSlack;
        const bool taken = std::any_of(read.begin(), read.end(), [&](const Sample &sample) {
            return std::abs(sample.value - value) < step / 2;
        });
        if (near && !taken && whole >= -1 && whole <= lastSteps + 1) {
            read.push_back({ mark, value });
        }
    }
    if (read.size() == readCount) {
        return line;
    }
    const auto refitted = fitSamples(read, line.logarithmic);
    return refitted ? *refitted : line;
}

// The labels the fit kept, each marked in ticks as used or left out.
std::vector<TickLabel> markUsed(std::vector<TickLabel> &ticks, const LabelFit &fit)
{
    std::vector<TickLabel> used;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        ticks[i].used = i != fit.leftOut;
        if (ticks[i].used) {
            used.push_back(ticks[i]);
        }
    }
    return used;
}

// Why two labels are not enough for a range, empty where they are: two misread labels fit a
// line as well as two read right, so they are believed only where nothing speaks against them.
QString twoLabelsDoubt(const FoundBar &bar, const std::vector<TickLabel> &used,
                       const TickLine &line, const std::vector<double> &unreadMarks)
{
    if (!unreadMarks.empty()) {
        return QStringLiteral("only two tick labels read, others beside the bar left unread");
    }
    if (std::any_of(used.begin(), used.end(),
                    [](const TickLabel &tick) { return tick.confidence < FullConfidence; })) {
        return QStringLiteral("only two tick labels read and one of them doubtful");
    }
    // Values rise up a vertical bar and to the right along a horizontal one but where three
    // labels or more agree on the other way; a misread pair turns a bar over as readily.
    if (line.valueAt(positionOf(bar.strip, bar.from))
        > line.valueAt(positionOf(bar.strip, bar.to))) {
        return QStringLiteral("only two tick labels read, and they run against the bar's "
                              "usual direction");
    }
    return {};
}

// Why labels spread over too little of the bar give no range; empty where they spread enough.
QString coverageDoubt(const FoundBar &bar, const std::vector<TickLabel> &used)
{
    const double start = std::min(positionOf(bar.strip, bar.from), positionOf(bar.strip, bar.to));
    const double end = std::max(positionOf(bar.strip, bar.from), positionOf(bar.strip, bar.to));
    double lowest = end;
    double highest = start;
    for (const TickLabel &tick : used) {
        // A label beyond an end (its tick hidden in the frame) covers the bar up to that end.
        const double at = std::clamp(tick.position, start, end);
        lowest = std::min(lowest, at);
        highest = std::max(highest, at);
    }
    const double covered = end > start ? (highest - lowest) / (end - start) : 1;
    if (covered < LeastCoverage) {
        return QStringLiteral("the tick labels cover only %1 % of the bar, too little to carry "
                              "their line to its ends")
                .arg(std::lround(covered * 100));
    }
    return {};
}

// Why the labels used are not enough for a range; empty where they are.
QString evidenceDoubt(const FoundBar &bar, const std::vector<TickLabel> &used, const TickLine &line,
                      const std::vector<double> &unreadMarks)
{
    if (used.size() == 2) {
        if (QString doubt = twoLabelsDoubt(bar, used, line, unreadMarks); !doubt.isEmpty()) {
            return doubt;
        }
    }
    // Labels that all read doubtful may all have lost the same digit ("100", "40", "20" read
    // as "10", "4", "2") and still fit a line, a tenth of the true one.
    const auto sure = std::count_if(used.begin(), used.end(), [](const TickLabel &tick) {
        return tick.confidence >= FullConfidence;
    });
    if (sure < 2) {
        return QStringLiteral("fewer than two of the tick labels read for sure");
    }
    return coverageDoubt(bar, used);
}

} // namespace

double TickLine::valueAt(double position) const
{
    const double value = offset + slope * position;
    return logarithmic ? std::pow(10.0, value) : value;
}

std::optional<TickLine> fitTicks(const std::vector<TickLabel> &ticks)
{
    const std::optional<LabelFit> fit = fitLabels(ticks);
    return fit ? std::optional(fit->line) : std::nullopt;
}

std::optional<TickLine> fitTicks(const std::vector<TickLabel> &ticks,
                                 const std::vector<double> &unreadMarks)
{
    const std::optional<LabelFit> fit = fitLabels(ticks);
    if (!fit) {
        return std::nullopt;
    }
    std::vector<TickLabel> marked = ticks;
    return withMarks(fit->line, markUsed(marked, *fit), unreadMarks);
}

void fitRange(FoundBar &bar, const std::vector<double> &unreadMarks)
{
    const std::optional<LabelFit> fit = fitLabels(bar.ticks);
    if (!fit) {
        return;
    }
    const std::vector<TickLabel> used = markUsed(bar.ticks, *fit);
    const TickLine line = withMarks(fit->line, used, unreadMarks);
    bar.rangeDoubt = evidenceDoubt(bar, used, line, unreadMarks);
    if (!bar.rangeDoubt.isEmpty()) {
        return;
    }
    double low = line.valueAt(positionOf(bar.strip, bar.from));
    double high = line.valueAt(positionOf(bar.strip, bar.to));
    if (!std::isfinite(low) || !std::isfinite(high) || low == high) {
        return;
    }
    if (low > high) {
        std::swap(bar.from, bar.to);
        std::swap(low, high);
    }
    bar.range = BarRange(low, high, line.logarithmic);
}
