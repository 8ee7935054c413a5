#include "ticklabelfinder.h"

#include "labellocator.h"
#include "labelreader.h"
#include "scalepicture.h"
#include "tickvalue.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

// Readings the recogniser is less sure of are left out rather than guessed at.
constexpr int MinimumConfidence = 50;

std::vector<TickLabel> readSide(std::vector<LocatedLabel> located, const BarStrip &strip,
                                LabelReader &reader)
{
    std::vector<QImage> crops;
    for (const LocatedLabel &label : located) {
        crops.push_back(label.text);
        if (!label.exponent.isNull()) {
            crops.push_back(label.exponent);
        }
    }
    const std::vector<LabelText> texts = reader.readAll(crops);
    std::vector<TickLabel> labels;
    double factor = 1;
    size_t next = 0;
    for (const LocatedLabel &label : located) {
        const LabelText text = texts[next++];
        LabelText exponent;
        if (!label.exponent.isNull()) {
            exponent = texts[next++];
        }
        if (text.confidence < MinimumConfidence
            || (!label.exponent.isNull() && exponent.confidence < MinimumConfidence)) {
            continue;
        }
        QString printed = text.text;
        if (!label.exponent.isNull()) {
            const QString raised = superscriptText(exponent.text);
            if (raised.isEmpty()) {
                continue;
            }
            printed += raised;
        }
        if (label.isBeyondEnds) {
            if (const std::optional<double> f = tickFactor(printed)) {
                factor = *f;
            }
            continue;
        }
        const std::optional<double> value = tickValue(printed);
        if (!value) {
            continue;
        }
        TickLabel tick;
        tick.text = printed;
        tick.value = *value;
        tick.position = label.position;
        tick.at = strip.pointAt(int(std::lround(label.position)));
        labels.push_back(tick);
    }
    if (factor != 1) {
        for (TickLabel &tick : labels) {
            tick.value *= factor;
        }
    }
    return labels;
}

} // namespace

std::vector<TickLabel> findTickLabels(const ScalePicture &picture, const BarStrip &strip,
                                      LabelReader &reader)
{
    if (!reader.isAvailable()) {
        return {};
    }
    std::vector<LocatedLabel> after = locateTickLabels(picture, strip, BarSide::After);
    std::vector<LocatedLabel> before = locateTickLabels(picture, strip, BarSide::Before);
    // The side with more labels beside the bar is read first; the other only when the first
    // gives fewer than two.
    auto inside = [](const std::vector<LocatedLabel> &labels) {
        return std::count_if(labels.begin(), labels.end(),
                             [](const LocatedLabel &l) { return !l.isBeyondEnds; });
    };
    if (inside(before) > inside(after)) {
        std::swap(after, before);
    }
    std::vector<TickLabel> labels = readSide(after, strip, reader);
    if (labels.size() < 2 && inside(before) >= 2) {
        std::vector<TickLabel> other = readSide(before, strip, reader);
        if (other.size() > labels.size()) {
            labels = other;
        }
    }
    return labels;
}
