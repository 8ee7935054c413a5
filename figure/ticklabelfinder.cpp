// Finding tick labels: both sides of a bar located and read, each label tied to its tick mark.
#include "ticklabelfinder.h"

#include "factorlocator.h"
#include "labellocator.h"
#include "labelreader.h"
#include "labelunit.h"
#include "scalepicture.h"
#include "searchstop.h"
#include "tickvalue.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

// Readings the recogniser is less sure of are left out rather than guessed at.
constexpr int MinimumConfidence = 50;
// A side whose first labels all fail to read is given up on after this many.
constexpr int GiveUpAfter = 3;
// More labels than this beside a bar are a block of text, not its labels.
constexpr std::size_t MaximumLabels = 40;

bool isMinus(QChar c)
{
    return c == u'-' || c == QChar(0x2212) || c == QChar(0x2013) || c == QChar(0x2014);
}

// The recogniser's reading of a crop with the given number of glyphs, its dashes written as
// the minus sign plotting programs print; empty when characters went missing (fewer than the
// glyphs) or when a sign stands where one was already taken off.
QString plainText(const QString &reading, int glyphs, bool hasSign)
{
    QString text;
    for (qsizetype i = 0; i < reading.size(); ++i) {
        const QChar c = reading.at(i);
        // Plotting programs print the multiplication sign before a power of ten; the
        // recogniser reads it as the letter.
        const bool times = (c == u'x' || c == u'X') && reading.mid(i + 1, 2) == u"10";
        text += c == QChar(0x2013) || c == QChar(0x2014) ? QChar(0x2212)
                : times                                  ? QChar(0x00D7)
                                                         : c;
    }
    // A percent sign's rings may stand apart from its stroke: up to two glyphs.
    qsizetype characters = 0;
    for (const QChar c : text) {
        characters += c.isSpace() ? 0 : c == u'%' ? 2 : 1;
    }
    if (text.isEmpty() || characters < glyphs
        || (hasSign && (isMinus(text.front()) || text.front() == u'+'))) {
        return {};
    }
    return text;
}

// A lone glyph's reading alone and its reading after a known text: the sure one of the two,
// none when both are sure and differ.
LabelText agreed(const LabelText &alone, const LabelText &after)
{
    if (after.confidence < MinimumConfidence) {
        return alone;
    }
    if (alone.confidence < MinimumConfidence) {
        return after;
    }
    return alone.text == after.text ? alone : LabelText{};
}

// Whether a label's text holds a raised exponent.
bool isRaised(const TickLabel &label)
{
    static const QString raised = superscriptText(QStringLiteral("0123456789-+"));
    return std::any_of(label.text.begin(), label.text.end(),
                       [](QChar c) { return raised.contains(c); });
}

// A label without a tick mark stands this near its place, in label heights: programs that
// centre a label's box on its value leave room below the digits for letters that reach below
// the line, and round the box's place to whole pixels.
constexpr double UnmarkedPlacing = 0.4;
// Printed labels are rounded (to three figures, say): values this near the even steps, as a
// share of their span, are evenly spaced.
constexpr double EvenValues = 0.01;

// Whether values step evenly, in themselves or in their logarithms.
bool stepEvenly(const std::vector<double> &values)
{
    const auto even = [](const std::vector<double> &v) {
        const double span = v.back() - v.front();
        if (!std::isfinite(span) || span == 0) {
            return false;
        }
        for (std::size_t k = 1; k + 1 < v.size(); ++k) {
            const double step = span * double(k) / double(v.size() - 1);
            if (std::abs(v[k] - v.front() - step) > EvenValues * std::abs(span)) {
                return false;
            }
        }
        return true;
    };
    if (even(values)) {
        return true;
    }
    if (std::any_of(values.begin(), values.end(), [](double v) { return v <= 0; })) {
        return false;
    }
    std::vector<double> logarithms;
    for (double v : values) {
        logarithms.push_back(std::log10(v));
    }
    return even(logarithms);
}

// Labels printed without tick marks that divide the bar evenly from one end to the other,
// the first and the last at its ends, stand for its end pixels and the even steps between
// (some programs lay out such labels by their boxes, a few pixels off their values): they are
// placed there.
void spreadOverStrip(std::vector<TickLabel> &labels, const BarStrip &strip)
{
    if (labels.size() < 3 || std::any_of(labels.begin(), labels.end(),
                                         [](const TickLabel &t) { return t.hasTick; })) {
        return;
    }
    std::vector<int> heights;
    std::vector<double> values;
    for (const TickLabel &label : labels) {
        heights.push_back(label.box.height());
        values.push_back(label.value);
    }
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    const double placing = UnmarkedPlacing * heights[heights.size() / 2];
    const double first = strip.isVertical() ? strip.rect.top() : strip.rect.left();
    const double last = strip.isVertical() ? strip.rect.bottom() : strip.rect.right();
    const auto evenPlace = [&](std::size_t k) {
        return first + (last - first) * double(k) / double(labels.size() - 1);
    };
    for (std::size_t k = 0; k < labels.size(); ++k) {
        if (std::abs(labels[k].position - evenPlace(k)) > placing) {
            return;
        }
    }
    if (!stepEvenly(values)) {
        return;
    }
    for (std::size_t k = 0; k < labels.size(); ++k) {
        labels[k].position = evenPlace(k);
        labels[k].at = strip.pointAt(int(std::lround(labels[k].position)));
    }
}

// The marks of the labels that gave no tick, at tick marks between the bar's ends.
std::vector<double> marksUnread(const std::vector<LocatedLabel> &located,
                                const std::vector<TickLabel> &labels)
{
    std::vector<double> marks;
    for (const LocatedLabel &label : located) {
        const bool read = std::any_of(labels.begin(), labels.end(), [&](const TickLabel &tick) {
            return tick.position == label.position;
        });
        if (!read && label.hasTick && !label.isBeyondEnds && !label.isFactor) {
            marks.push_back(label.position);
        }
    }
    return marks;
}

// Adds the label read as printed to the labels, at its tick mark, with its value and the
// recogniser's confidence in it.
void addTick(std::vector<TickLabel> &labels, const LocatedLabel &label, const QString &printed,
             double value, int confidence, const BarStrip &strip)
{
    TickLabel tick;
    tick.text = printed;
    tick.value = value;
    tick.position = label.position;
    tick.at = strip.pointAt(int(std::lround(label.position)));
    tick.box = label.box;
    tick.hasTick = label.hasTick;
    tick.confidence = confidence;
    labels.push_back(tick);
}

// The label as printed, its sign and raised exponent included, from the reading of its text;
// empty where the reader is not sure of it or characters went missing.
QString printedText(const LocatedLabel &label, const LabelText &text, LabelReader &reader)
{
    LabelText exponent;
    if (!label.exponent.isNull() && text.confidence >= MinimumConfidence) {
        exponent = reader.read(label.exponent);
        // A lone raised digit is read after its base as well: read alone, a small digit is
        // missed or misread now and then (an 8 as a 5), after a text the recogniser knows
        // far less often. Two readings that differ give none.
        if (label.exponentGlyphs == 1) {
            exponent = agreed(exponent, reader.readAfter(label.text, text.text, label.exponent));
        }
    }
    if (text.confidence < MinimumConfidence
        || (!label.exponent.isNull() && exponent.confidence < MinimumConfidence)) {
        return {};
    }
    QString printed = plainText(text.text, label.glyphs, !label.sign.isEmpty());
    if (printed.isEmpty()) {
        return {};
    }
    printed.prepend(label.sign);
    if (!label.exponent.isNull()) {
        const QString raised =
                plainText(exponent.text, label.exponentGlyphs, !label.exponentSign.isEmpty());
        if (raised.isEmpty()) {
            return {};
        }
        printed += superscriptText(label.exponentSign + raised);
    }
    return printed;
}

// What the text printed once beyond the bar's end does to every label's value.
struct Scaling
{
    double factor = 1;
    double offset = 0;
};

// Takes the factor's text into the scaling: "1e-3" multiplies every label, "+1.5e3" is added
// to every label. False for a number beyond the bar's end that is neither: the labels' values
// are not known for sure.
bool takeFactor(const QString &printed, Scaling &scaling)
{
    if (const std::optional<double> f = tickFactor(printed)) {
        scaling.factor = *f;
    } else if (printed.startsWith(u'+') && tickValue(printed)) {
        scaling.offset = *tickValue(printed);
    } else if (std::any_of(printed.begin(), printed.end(), [](QChar c) { return c.isDigit(); })) {
        return false;
    }
    return true;
}

// Labels of one digit ("0", "5") are read once more after a label of several digits read
// for sure: alone, the recogniser misses or misreads a lone digit now and then (an 8 as a
// 5), after a text it knows far less often.
struct Lone
{
    const LocatedLabel *label;
    LabelText alone;
};

// The labels of one digit, read once more after the context (a label of several digits and
// its reading) where there is one.
void readLoneDigits(std::vector<ReadLabel> &read, const std::vector<Lone> &lone,
                    const std::optional<std::pair<QImage, QString>> &context, LabelReader &reader)
{
    for (const Lone &one : lone) {
        const LabelText reading =
                context ? agreed(one.alone,
                                 reader.readAfter(context->first, context->second, one.label->text))
                        : one.alone;
        if (reading.confidence < MinimumConfidence) {
            continue;
        }
        const QString printed = plainText(reading.text, 1, !one.label->sign.isEmpty());
        if (!printed.isEmpty()) {
            read.push_back({ one.label, one.label->sign + printed, one.label->sign + printed,
                             true, reading.confidence });
        }
    }
}

// The side's labels in order along the bar, scaled, placed evenly where they divide the bar
// so; with raised exponents on a log bar, those read without one left out.
void finishSide(std::vector<TickLabel> &labels, const Scaling &scaling, const BarStrip &strip)
{
    std::sort(labels.begin(), labels.end(),
              [](const TickLabel &a, const TickLabel &b) { return a.position < b.position; });
    for (TickLabel &tick : labels) {
        tick.value = tick.value * scaling.factor + scaling.offset;
    }
    spreadOverStrip(labels, strip);
    // A log bar's labels carry raised exponents; one read without ("102" for "10²", the
    // exponent run into the base) is doubtful.
    if (std::count_if(labels.begin(), labels.end(), isRaised) >= 2) {
        labels.erase(std::remove_if(labels.begin(), labels.end(),
                                    [](const TickLabel &t) { return !isRaised(t); }),
                     labels.end());
    }
}

// The side's labels with their values, its decimal mark decided for all of them: a label
// whose number the mark leaves in doubt is kept with no value (NaN), one that is no number is
// left out.
std::vector<TickLabel> valuedLabels(std::vector<ReadLabel> read, const BarStrip &strip,
                                    bool &marksAmbiguous)
{
    std::sort(read.begin(), read.end(), [](const ReadLabel &a, const ReadLabel &b) {
        return a.label->position < b.label->position;
    });
    std::vector<QString> numbers;
    for (const ReadLabel &r : read) {
        numbers.push_back(r.number);
    }
    const DecimalMark mark = decimalMark(numbers);
    std::vector<TickLabel> labels;
    for (const ReadLabel &r : read) {
        if (const std::optional<double> value = tickValue(r.number, mark)) {
            addTick(labels, *r.label, r.printed, *value, r.confidence, strip);
        } else if (mark == DecimalMark::Unknown && tickValue(r.number)) {
            addTick(labels, *r.label, r.printed, std::nan(""), r.confidence, strip);
            marksAmbiguous = true;
        }
    }
    return labels;
}

// What one side's labels give.
struct SideLabels
{
    std::vector<TickLabel> labels;
    QString unit;
    bool marksAmbiguous = false;
};

SideLabels readSide(const std::vector<LocatedLabel> &located, const ScalePicture &picture,
                    const BarStrip &strip, LabelReader &reader, const SearchStop *stop)
{
    std::vector<ReadLabel> read;
    Scaling scaling;
    int misread = 0;
    int numbers = 0;
    std::vector<Lone> lone;
    std::optional<std::pair<QImage, QString>> context;
    for (const LocatedLabel &label : located) {
        if (label.isBeyondEnds && !label.isFactor) {
            continue;
        }
        // Text beside something that is no colour bar (a heat map's edge, a block of text)
        // does not read as numbers; it is given up on early rather than read to the end.
        if ((numbers == 0 && misread == GiveUpAfter) || isStopped(stop)) {
            break;
        }
        ++misread;
        const LabelText text = reader.read(label.text);
        if (label.glyphs == 1 && label.exponent.isNull() && !label.isFactor) {
            lone.push_back({ &label, text });
            misread -= text.confidence >= MinimumConfidence ? 1 : 0;
            continue;
        }
        const QString printed = printedText(label, text, reader);
        if (printed.isEmpty()) {
            if (!label.isFactor && !text.text.isEmpty()) {
                read.push_back({ &label, label.sign + text.text, {}, false, text.confidence });
            }
            continue;
        }
        if (label.isFactor) {
            if (!takeFactor(printed, scaling)) {
                return {};
            }
            --misread;
            continue;
        }
        read.push_back({ &label, printed, printed, true, text.confidence });
        if (!tickValue(printed) && !tickValue(printed, DecimalMark::Comma)) {
            continue;
        }
        --misread;
        ++numbers;
        if (!context && label.exponent.isNull() && label.sign.isEmpty() && text.text.size() >= 2) {
            context = std::pair(label.text, text.text);
        }
    }
    readLoneDigits(read, lone, context, reader);
    SideLabels side;
    side.unit = takeUnit(read, picture, reader);
    side.labels = valuedLabels(std::move(read), strip, side.marksAmbiguous);
    finishSide(side.labels, scaling, strip);
    return side;
}

std::vector<LocatedLabel> withFactor(const ScalePicture &picture, const BarStrip &strip,
                                     BarSide side, std::vector<LocatedLabel> labels)
{
    if (std::optional<LocatedLabel> factor = locateFactor(picture, strip, side, labels)) {
        labels.push_back(*factor);
    }
    return labels;
}

} // namespace

std::vector<TickLabel> findTickLabels(const ScalePicture &picture, const BarStrip &strip,
                                      LabelReader &reader)
{
    return readTickLabels(picture, strip, reader).labels;
}

std::vector<TickLabel> findTickLabels(const ScalePicture &picture, const BarStrip &strip,
                                      LabelReader &reader, std::vector<double> &unreadMarks,
                                      const SearchStop *stop)
{
    TickLabels found = readTickLabels(picture, strip, reader, stop);
    unreadMarks = std::move(found.unreadMarks);
    return std::move(found.labels);
}

TickLabels readTickLabels(const ScalePicture &picture, const BarStrip &strip, LabelReader &reader,
                          const SearchStop *stop)
{
    TickLabels found;
    if (!reader.isAvailable()) {
        return found;
    }
    std::vector<LocatedLabel> after = locateTickLabels(picture, strip, BarSide::After);
    std::vector<LocatedLabel> before = locateTickLabels(picture, strip, BarSide::Before);
    for (std::vector<LocatedLabel> *side : { &after, &before }) {
        if (side->size() > MaximumLabels) {
            side->clear();
        }
    }
    // The side with more labels at tick marks of the bar is read first (text beside a bar
    // may belong to something else, a heat map's axis), the other only when the first gives
    // fewer than two.
    auto inside = [](const std::vector<LocatedLabel> &labels) {
        return std::count_if(labels.begin(), labels.end(),
                             [](const LocatedLabel &l) { return !l.isBeyondEnds; });
    };
    auto ticked = [](const std::vector<LocatedLabel> &labels) {
        return std::count_if(labels.begin(), labels.end(),
                             [](const LocatedLabel &l) { return !l.isBeyondEnds && l.hasTick; });
    };
    BarSide first = BarSide::After;
    BarSide second = BarSide::Before;
    if (std::pair(ticked(before), inside(before)) > std::pair(ticked(after), inside(after))) {
        std::swap(after, before);
        std::swap(first, second);
    }
    const std::vector<LocatedLabel> firstSide = withFactor(picture, strip, first, after);
    SideLabels labels = readSide(firstSide, picture, strip, reader, stop);
    found.unreadMarks = marksUnread(firstSide, labels.labels);
    if (labels.labels.size() < 2 && inside(before) >= 2 && !isStopped(stop)) {
        const std::vector<LocatedLabel> secondSide = withFactor(picture, strip, second, before);
        SideLabels other = readSide(secondSide, picture, strip, reader, stop);
        if (other.labels.size() > labels.labels.size()) {
            labels = std::move(other);
            found.unreadMarks = marksUnread(secondSide, labels.labels);
        }
    }
    found.labels = std::move(labels.labels);
    found.unit = labels.unit;
    found.marksAmbiguous = labels.marksAmbiguous;
    return found;
}
