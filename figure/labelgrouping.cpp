// Finding tick labels, fourth step: glyphs into labels, a title left out, crowded runs parted.
#include "labelgrouping.h"

#include "barstrip.h"
#include "inkmap.h"
#include "sideview.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace LabelFinding {

namespace {

// Beside a vertical bar, columns of text more than this many text heights apart are not one
// column of labels.
constexpr double ColumnGap = 1.5;
// A title written along a vertical bar is a run of glyphs at most this many text heights
// apart, longer than TitleLength text heights; labels are lines farther apart.
constexpr double TitleGap = 0.4;
// Letters of a title turned on its side are at least this share of the text height across the
// bar, and may be a word's space apart: WordGap text heights.
constexpr double TurnedLetterHeight = 0.8;
constexpr double WordGap = 0.7;
constexpr double TitleLength = 2.5;
// Labels reach at most this many text heights out from where they start ("−12,345,678").
constexpr int LabelWidth = 12;
// Labels start at most this many text heights beyond the tick marks.
constexpr double LabelDistance = 3.0;

// The glyphs of a title written along a vertical bar (turned on its side): glyphs one after
// the other along the bar, close together and side by side across it, over several text
// heights. The labels' glyphs never chain like that: those of one label stand across the bar,
// and labels are farther apart.
std::vector<bool> titleGlyphs(const std::vector<const Component *> &glyphs, int height)
{
    const size_t count = glyphs.size();
    std::vector<size_t> parent(count);
    for (size_t i = 0; i < count; ++i) {
        parent[i] = i;
    }
    auto root = [&](size_t i) {
        while (parent[i] != i) {
            i = parent[i] = parent[parent[i]];
        }
        return i;
    };
    const double reach = TitleGap * height;
    // Letters on their side stand as tall across the bar as the text is high; beyond the
    // labels' first column, two such letters a word's space apart belong to one title ("T (K)").
    int labelsStart = std::numeric_limits<int>::max();
    for (const Component *c : glyphs) {
        labelsStart = std::min(labelsStart, c->vMin);
    }
    const auto isTurnedLetter = [&](const Component &c) {
        return c.vExtent() >= TurnedLetterHeight * height && c.vMin >= labelsStart + height;
    };
    for (size_t i = 0; i < count; ++i) {
        const Component &a = *glyphs[i];
        for (size_t j = i + 1; j < count; ++j) {
            const Component &b = *glyphs[j];
            const int gap = std::max(a.uMin, b.uMin) - std::min(a.uMax, b.uMax) - 1;
            const int across = std::min(a.vMax, b.vMax) - std::max(a.vMin, b.vMin) + 1;
            const double allowed =
                    isTurnedLetter(a) && isTurnedLetter(b) ? WordGap * height : reach;
            if (gap >= -1 && gap <= allowed
                && across * 2 >= std::min(a.vExtent(), b.vExtent())) {
                parent[root(i)] = root(j);
            }
        }
    }
    std::vector<int> first(count, std::numeric_limits<int>::max());
    std::vector<int> last(count, std::numeric_limits<int>::min());
    std::vector<int> members(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const size_t r = root(i);
        first[r] = std::min(first[r], glyphs[i]->uMin);
        last[r] = std::max(last[r], glyphs[i]->uMax);
        ++members[r];
    }
    std::vector<bool> result(count, false);
    for (size_t i = 0; i < count; ++i) {
        const size_t r = root(i);
        result[i] = members[r] >= 3 && last[r] - first[r] + 1 > TitleLength * height;
    }
    return result;
}

// Labels a figure crowds along a horizontal bar come little more than a character's gap
// apart and join into one run. A run that parts at its widest gaps into at least
// MinimumCrowded pieces of one width, evenly spaced (labels printed in one format at even
// steps), each of at least two glyphs and each centred at a tick mark, is those labels; the
// parting gaps are wider than every gap left inside a piece, and at least CrowdedGap pixels.
// (A single label's groups of digits, "100 000 000", do not stand at marks.)
constexpr std::size_t MinimumCrowded = 3;
constexpr int CrowdedGap = 2;
constexpr double CrowdedEvenness = 0.05;

std::vector<std::vector<const Component *>>
splitCrowded(const std::vector<const Component *> &run, const std::vector<Tick> &ticks)
{
    std::vector<int> gaps(run.size(), 0);
    int end = run.front()->uMax;
    for (std::size_t i = 1; i < run.size(); ++i) {
        gaps[i] = run[i]->uMin - end - 1;
        end = std::max(end, run[i]->uMax);
    }
    // Along a horizontal bar, u runs with the picture's columns.
    const int offset = run.front()->box.left() - run.front()->uMin;
    std::vector<int> partings(gaps.begin() + 1, gaps.end());
    std::sort(partings.begin(), partings.end(), std::greater<>());
    partings.erase(std::unique(partings.begin(), partings.end()), partings.end());
    for (const int parting : partings) {
        if (parting < CrowdedGap) {
            break;
        }
        std::vector<std::vector<const Component *>> pieces(1);
        for (std::size_t i = 0; i < run.size(); ++i) {
            if (i > 0 && gaps[i] >= parting) {
                pieces.emplace_back();
            }
            pieces.back().push_back(run[i]);
        }
        const auto few = [](const auto &piece) { return piece.size() < 2; };
        if (pieces.size() < MinimumCrowded || std::any_of(pieces.begin(), pieces.end(), few)) {
            continue;
        }
        std::vector<int> from;
        std::vector<int> to;
        for (const auto &piece : pieces) {
            int first = std::numeric_limits<int>::max();
            int last = std::numeric_limits<int>::min();
            for (const Component *c : piece) {
                first = std::min(first, c->uMin);
                last = std::max(last, c->uMax);
            }
            from.push_back(first);
            to.push_back(last);
        }
        const std::size_t n = pieces.size();
        const double spacing = (from[n - 1] + to[n - 1] - from[0] - to[0]) / 2.0 / (n - 1);
        const double slack = std::max(2.0, CrowdedEvenness * spacing);
        const auto atMark = [&](double middle) {
            return std::any_of(ticks.begin(), ticks.end(), [&](const Tick &tick) {
                return std::abs(tick.position - middle) <= slack;
            });
        };
        bool even = true;
        for (std::size_t k = 0; k < n && even; ++k) {
            const double middle = (from[k] + to[k]) / 2.0;
            even = std::abs(middle - (from[0] + to[0]) / 2.0 - k * spacing) <= slack
                   && std::abs((to[k] - from[k]) - (to[0] - from[0])) <= slack
                   && atMark(middle + offset);
        }
        if (even) {
            return pieces;
        }
    }
    return {run};
}

bool overlaps(int a0, int a1, int b0, int b1)
{
    return a0 <= b1 && b0 <= a1;
}

// Beside a vertical bar the labels may take several columns (digits apart, a space in
// "10 000", right-aligned numbers); a title written along the bar is left out, and the labels
// end at a wide gap.
std::vector<const Component *> labelColumns(const std::vector<const Component *> &glyphs,
                                            int height)
{
    std::vector<const Component *> labelGlyphs;
    const std::vector<bool> title = titleGlyphs(glyphs, height);
    int end = std::numeric_limits<int>::min();
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (title[i]) {
            continue;
        }
        if (!labelGlyphs.empty() && glyphs[i]->vMin - end > ColumnGap * height) {
            break;
        }
        labelGlyphs.push_back(glyphs[i]);
        end = std::max(end, glyphs[i]->vMax);
    }
    return labelGlyphs;
}

// Beside a horizontal bar the labels share one row of text; a title is a row farther out. No
// glyphs where no row stands beside the strip.
std::vector<const Component *> labelRow(const std::vector<const Component *> &glyphs, int height,
                                        const SideView &view, const BarStrip &strip)
{
    const QRect &rect = strip.rect;
    const int along0 = rect.left();
    const int along1 = rect.right();
    std::vector<std::vector<const Component *>> zones;
    int zoneEnd = std::numeric_limits<int>::min();
    for (const Component *c : glyphs) {
        if (zones.empty() || c->vMin > zoneEnd + 1) {
            zones.emplace_back();
        }
        zones.back().push_back(c);
        zoneEnd = std::max(zoneEnd, c->vMax);
    }
    // The labels' row is the first with a glyph beside the strip: a title written before
    // its end may come first.
    const int u0 = view.u0();
    const auto row = std::find_if(zones.begin(), zones.end(), [&](const auto &zone) {
        return std::any_of(zone.begin(), zone.end(), [&](const Component *c) {
            return overlaps(c->uMin + u0, c->uMax + u0, along0, along1);
        });
    });
    if (row == zones.end()) {
        return {};
    }
    // Glyphs that start more than a text height beyond the first belong to a row of
    // their own (a title written close under the labels).
    std::vector<const Component *> labelGlyphs;
    const int rowStart = row->front()->vMin;
    for (const Component *c : *row) {
        if (c->vMin <= rowStart + height) {
            labelGlyphs.push_back(c);
        }
    }
    return labelGlyphs;
}

} // namespace

int textHeight(const std::vector<const Component *> &glyphs)
{
    std::vector<int> heights;
    for (const Component *c : glyphs) {
        heights.push_back(c->box.height());
    }
    if (heights.empty()) {
        return 0;
    }
    std::sort(heights.begin(), heights.end());
    return heights[heights.size() * 3 / 4];
}

std::vector<const Component *> glyphCandidates(const InkMap &ink, const std::vector<bool> &isTick,
                                               const SideView &view, const BarStrip &strip,
                                               int maximumGlyph)
{
    const QRect &rect = strip.rect;
    const bool vertical = strip.isVertical();
    const int along0 = vertical ? rect.top() : rect.left();
    const int along1 = vertical ? rect.bottom() : rect.right();
    int limit = ink.vCount;
    for (std::size_t i = 0; i < ink.components.size(); ++i) {
        const Component &c = ink.components[i];
        if (!isTick[i] && (c.uExtent() > maximumGlyph || c.vExtent() > maximumGlyph)
            && overlaps(c.uMin + view.u0(), c.uMax + view.u0(), along0, along1)) {
            limit = std::min(limit, c.vMin);
        }
    }
    std::vector<const Component *> glyphs;
    for (std::size_t i = 0; i < ink.components.size(); ++i) {
        const Component &c = ink.components[i];
        if (!isTick[i] && c.vMax < limit && c.uExtent() <= maximumGlyph
            && c.vExtent() <= maximumGlyph) {
            glyphs.push_back(&c);
        }
    }
    return glyphs;
}

std::vector<const Component *> nearestText(std::vector<const Component *> glyphs, int height,
                                           int ticksEnd)
{
    // Columns of text out from the bar: the labels come first, an axis title later.
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Component *a, const Component *b) { return a->vMin < b->vMin; });
    const int reach = glyphs.front()->vMin + LabelWidth * height;
    glyphs.erase(std::find_if(glyphs.begin(), glyphs.end(),
                              [&](const Component *c) { return c->vMin > reach; }),
                 glyphs.end());
    // Noise, not text: the pairwise look for a title below would take too long.
    if (glyphs.size() > MaximumGlyphs) {
        return {};
    }
    if (glyphs.front()->vMin > ticksEnd + LabelDistance * height) {
        return {};
    }
    return glyphs;
}

std::vector<const Component *> labelText(const std::vector<const Component *> &glyphs, int height,
                                         const SideView &view, const BarStrip &strip)
{
    return strip.isVertical() ? labelColumns(glyphs, height)
                              : labelRow(glyphs, height, view, strip);
}

std::vector<std::vector<const Component *>> groupLabels(std::vector<const Component *> glyphs,
                                                        int height, bool vertical)
{
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Component *a, const Component *b) { return a->uMin < b->uMin; });
    const int gap = vertical ? 0 : int(CharacterGap * height);
    std::vector<std::vector<const Component *>> labels;
    int end = std::numeric_limits<int>::min();
    for (const Component *c : glyphs) {
        if (labels.empty() || c->uMin > end + gap) {
            labels.emplace_back();
            end = std::numeric_limits<int>::min();
        }
        labels.back().push_back(c);
        end = std::max(end, c->uMax);
    }
    return labels;
}

std::vector<std::vector<const Component *>>
partCrowded(const std::vector<std::vector<const Component *>> &runs, const std::vector<Tick> &ticks,
            const std::function<const std::vector<Tick> &()> &inwardMarks)
{
    std::vector<std::vector<const Component *>> parted;
    for (const auto &run : runs) {
        // Too few glyphs for several labels of two glyphs each: nothing to part.
        if (run.size() < 2 * MinimumCrowded) {
            parted.push_back(run);
            continue;
        }
        for (auto &piece : splitCrowded(run, ticks.empty() ? inwardMarks() : ticks)) {
            parted.push_back(std::move(piece));
        }
    }
    return parted;
}

} // namespace LabelFinding
