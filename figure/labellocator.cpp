#include "labellocator.h"

#include "scalepicture.h"

#include <QRgb>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Along the bar, labels are looked for this far beyond its ends (a fraction of its length, at
// least MinimumEndMargin pixels): the end labels stand half outside, and a factor printed
// beyond an end is found too.
constexpr double EndMarginFraction = 0.12;
constexpr int MinimumEndMargin = 16;
// Out from the bar, labels are looked for this far (a fraction of its length, at least
// MinimumReach pixels).
constexpr double ReachFraction = 0.75;
constexpr int MinimumReach = 120;
// A pixel is ink when it differs from the background by at least this fraction of the largest
// difference beside the bar, and never by less than MinimumInk (compression noise).
constexpr double InkFraction = 0.45;
constexpr int MinimumInk = 48;
// A line along the bar's edge (its frame) covers at least this fraction of the bar's length.
constexpr double FrameCover = 0.5;
// A glyph is never larger than this fraction of the bar's length (at least MinimumGlyph
// pixels); anything larger beside the bar (a frame, a heat map) ends the search outwards.
constexpr double GlyphFraction = 0.2;
constexpr int MinimumGlyph = 24;
// Tick marks are at most this thick along the bar (a fraction of its length, at least
// MinimumTickWidth pixels).
constexpr double TickWidthFraction = 0.02;
constexpr int MinimumTickWidth = 4;
// Inward tick marks are looked for in this fraction of the strip's thickness at its edge.
constexpr double InwardTickDepth = 0.3;
// Glyphs of one label on a horizontal bar are at most this many text heights apart; labels
// are farther apart.
constexpr double CharacterGap = 0.6;
// Beside a vertical bar, columns of text more than this many text heights apart are not one
// column of labels.
constexpr double ColumnGap = 1.5;
// A title written along a vertical bar is a run of glyphs at most this many text heights
// apart, longer than TitleLength text heights; labels are lines farther apart.
constexpr double TitleGap = 0.4;
constexpr double TitleLength = 2.5;
// Labels start at most this many text heights beyond the tick marks.
constexpr double LabelDistance = 3.0;
// A raised exponent is smaller than the text (a fraction of its height) and its bottom lies
// above this fraction of the text's height.
constexpr double ExponentSize = 0.85;
constexpr double ExponentRise = 0.45;

int distance(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                      std::abs(qBlue(a) - qBlue(b)) });
}

struct Component
{
    int uMin = std::numeric_limits<int>::max();
    int uMax = std::numeric_limits<int>::min();
    int vMin = std::numeric_limits<int>::max();
    int vMax = std::numeric_limits<int>::min();
    int count = 0;
    int id = 0;
    // In picture pixels.
    QRect box;

    int uExtent() const { return uMax - uMin + 1; }
    int vExtent() const { return vMax - vMin + 1; }
};

// The picture beside one side of the strip, in bar coordinates: u runs along the bar (picture
// rows of a vertical bar, columns of a horizontal one), v out from the strip's edge (0 is the
// first pixel outside it).
class SideView
{
public:
    SideView(const ScalePicture &picture, const BarStrip &strip, BarSide side)
        : m_image(picture.image()), m_strip(strip), m_side(side)
    {
        const QRect &rect = strip.rect;
        const bool vertical = strip.isVertical();
        const int margin = std::max(MinimumEndMargin, int(strip.length() * EndMarginFraction));
        const int along0 = vertical ? rect.top() : rect.left();
        const int along1 = vertical ? rect.bottom() : rect.right();
        const int alongLimit = vertical ? m_image.height() : m_image.width();
        m_u0 = std::max(0, along0 - margin);
        m_u1 = std::min(alongLimit - 1, along1 + margin);
        int room;
        if (vertical) {
            room = side == BarSide::After ? m_image.width() - 1 - rect.right() : rect.left();
        } else {
            room = side == BarSide::After ? m_image.height() - 1 - rect.bottom() : rect.top();
        }
        m_vCount = std::clamp(std::max(MinimumReach, int(strip.length() * ReachFraction)), 0,
                              std::max(0, room));
        if (m_u1 < m_u0) {
            m_vCount = 0;
        }
    }

    int u0() const { return m_u0; }
    int uCount() const { return m_u1 - m_u0 + 1; }
    int vCount() const { return m_vCount; }

    QPoint toPicture(int u, int v) const
    {
        const QRect &rect = m_strip.rect;
        if (m_strip.isVertical()) {
            return QPoint(m_side == BarSide::After ? rect.right() + 1 + v : rect.left() - 1 - v, u);
        }
        return QPoint(u, m_side == BarSide::After ? rect.bottom() + 1 + v : rect.top() - 1 - v);
    }
    QRgb pixel(int u, int v) const
    {
        const QPoint p = toPicture(u, v);
        return reinterpret_cast<const QRgb *>(m_image.constScanLine(p.y()))[p.x()];
    }
    QRect toPicture(const Component &c) const
    {
        return QRect(toPicture(c.uMin, c.vMin), toPicture(c.uMax, c.vMax)).normalized();
    }

private:
    const QImage &m_image;
    BarStrip m_strip;
    BarSide m_side;
    int m_u0 = 0;
    int m_u1 = -1;
    int m_vCount = 0;
};

// The colour seen most beside the bar, to within 3 bits a channel, averaged over its pixels.
QRgb backgroundColor(const SideView &view)
{
    std::vector<int> counts(1 << 15, 0);
    auto bin = [](QRgb c) { return (qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | qBlue(c) >> 3; };
    for (int v = 0; v < view.vCount(); ++v) {
        for (int i = 0; i < view.uCount(); ++i) {
            ++counts[bin(view.pixel(view.u0() + i, v))];
        }
    }
    const int mode = int(std::max_element(counts.begin(), counts.end()) - counts.begin());
    std::int64_t red = 0, green = 0, blue = 0, n = 0;
    for (int v = 0; v < view.vCount(); ++v) {
        for (int i = 0; i < view.uCount(); ++i) {
            const QRgb c = view.pixel(view.u0() + i, v);
            if (bin(c) == mode) {
                red += qRed(c);
                green += qGreen(c);
                blue += qBlue(c);
                ++n;
            }
        }
    }
    if (n == 0) {
        return qRgb(255, 255, 255);
    }
    return qRgb(int(red / n), int(green / n), int(blue / n));
}

struct InkMap
{
    int uCount = 0;
    int vCount = 0;
    // Difference from the background, 0 to 255, per (u, v).
    std::vector<std::uint8_t> difference;
    std::vector<int> label;
    int threshold = MinimumInk;
    int frameEnd = 0;
    std::vector<Component> components;

    int index(int i, int v) const { return v * uCount + i; }
    bool isInk(int i, int v) const { return difference[index(i, v)] >= threshold; }
};

// 8-connected components of the ink from frameEnd outwards.
void findComponents(InkMap &ink, const SideView &view)
{
    ink.label.assign(ink.difference.size(), 0);
    std::vector<int> stack;
    for (int v = ink.frameEnd; v < ink.vCount; ++v) {
        for (int i = 0; i < ink.uCount; ++i) {
            if (!ink.isInk(i, v) || ink.label[ink.index(i, v)] != 0) {
                continue;
            }
            Component c;
            c.id = int(ink.components.size()) + 1;
            ink.label[ink.index(i, v)] = c.id;
            stack.push_back(ink.index(i, v));
            while (!stack.empty()) {
                const int at = stack.back();
                stack.pop_back();
                const int ci = at % ink.uCount;
                const int cv = at / ink.uCount;
                c.uMin = std::min(c.uMin, ci);
                c.uMax = std::max(c.uMax, ci);
                c.vMin = std::min(c.vMin, cv);
                c.vMax = std::max(c.vMax, cv);
                ++c.count;
                for (int dv = -1; dv <= 1; ++dv) {
                    for (int di = -1; di <= 1; ++di) {
                        const int ni = ci + di;
                        const int nv = cv + dv;
                        if (ni < 0 || nv < ink.frameEnd || ni >= ink.uCount || nv >= ink.vCount) {
                            continue;
                        }
                        const int n = ink.index(ni, nv);
                        if (ink.label[n] == 0 && ink.difference[n] >= ink.threshold) {
                            ink.label[n] = c.id;
                            stack.push_back(n);
                        }
                    }
                }
            }
            ink.components.push_back(c);
        }
    }
    for (Component &c : ink.components) {
        Component absolute = c;
        absolute.uMin += view.u0();
        absolute.uMax += view.u0();
        c.box = view.toPicture(absolute);
    }
}

InkMap inkMap(const SideView &view, const BarStrip &strip, QRgb background)
{
    InkMap ink;
    ink.uCount = view.uCount();
    ink.vCount = view.vCount();
    ink.difference.resize(size_t(ink.uCount) * ink.vCount);
    std::array<int, 256> histogram{};
    for (int v = 0; v < ink.vCount; ++v) {
        for (int i = 0; i < ink.uCount; ++i) {
            const int d = distance(view.pixel(view.u0() + i, v), background);
            ink.difference[ink.index(i, v)] = std::uint8_t(d);
            ++histogram[d];
        }
    }
    // The largest difference, ignoring the last few pixels (noise).
    const std::int64_t total = std::int64_t(ink.uCount) * ink.vCount;
    std::int64_t seen = 0;
    int largest = 255;
    for (; largest > 0; --largest) {
        seen += histogram[largest];
        if (seen * 1000 > total) {
            break;
        }
    }
    ink.threshold = std::max(MinimumInk, int(largest * InkFraction));

    // The frame: lines along the bar's edge, covering most of its length.
    const int along0 = (strip.isVertical() ? strip.rect.top() : strip.rect.left()) - view.u0();
    const int length = strip.length();
    const int frameDepth = std::max(4, strip.thickness() / 3);
    for (int v = 0; v < std::min(frameDepth, ink.vCount); ++v) {
        int covered = 0;
        for (int i = std::max(0, along0); i < std::min(ink.uCount, along0 + length); ++i) {
            covered += ink.isInk(i, v) ? 1 : 0;
        }
        if (covered >= length * FrameCover) {
            ink.frameEnd = v + 1;
        } else if (v > ink.frameEnd + 1) {
            break;
        }
    }
    return ink;
}

// The darkness-weighted middle along the bar of a tick mark's pixels and their neighbours.
double tickCentre(const InkMap &ink, const Component &c, int u0)
{
    double sum = 0;
    double weighted = 0;
    for (int v = c.vMin; v <= c.vMax; ++v) {
        for (int i = std::max(0, c.uMin - 1); i <= std::min(ink.uCount - 1, c.uMax + 1); ++i) {
            const int label = ink.label[ink.index(i, v)];
            if (label != 0 && label != c.id) {
                continue;
            }
            const double w = ink.difference[ink.index(i, v)];
            sum += w;
            weighted += w * i;
        }
    }
    return u0 + (sum > 0 ? weighted / sum : (c.uMin + c.uMax) / 2.0);
}

struct Tick
{
    double position = 0;
    int width = 0;
};

// Tick marks drawn inwards over the strip's edge: pixels near the edge that differ from the
// strip's colour in the middle at the same position along the bar.
std::vector<Tick> inwardTicks(const ScalePicture &picture, const BarStrip &strip, BarSide side,
                              int maximumWidth)
{
    const QImage &image = picture.image();
    const QRect &rect = strip.rect;
    const int depth = std::max(1, int(strip.thickness() * InwardTickDepth));
    const bool vertical = strip.isVertical();
    const int along0 = vertical ? rect.top() : rect.left();
    std::vector<int> marks(strip.length(), 0);
    auto at = [&](int u, int w) {
        // w counts from the edge inwards, 0 is the strip's outermost pixel.
        QPoint p;
        if (vertical) {
            p = QPoint(side == BarSide::After ? rect.right() - w : rect.left() + w, u);
        } else {
            p = QPoint(u, side == BarSide::After ? rect.bottom() - w : rect.top() + w);
        }
        return reinterpret_cast<const QRgb *>(image.constScanLine(p.y()))[p.x()];
    };
    const int middle = strip.thickness() / 2;
    for (int k = 0; k < strip.length(); ++k) {
        const int u = along0 + k;
        const QRgb inside = at(u, middle);
        int sum = 0;
        for (int w = 0; w < depth; ++w) {
            sum += distance(at(u, w), inside);
        }
        marks[k] = sum / depth;
    }
    std::vector<Tick> ticks;
    constexpr int markThreshold = 64;
    for (int k = 0; k < strip.length();) {
        if (marks[k] < markThreshold) {
            ++k;
            continue;
        }
        int end = k;
        while (end + 1 < strip.length() && marks[end + 1] >= markThreshold) {
            ++end;
        }
        if (end - k + 1 <= maximumWidth) {
            double sum = 0;
            double weighted = 0;
            for (int j = std::max(0, k - 1); j <= std::min(strip.length() - 1, end + 1); ++j) {
                sum += marks[j];
                weighted += double(marks[j]) * j;
            }
            ticks.push_back({ along0 + weighted / sum, end - k + 1 });
        }
        k = end + 1;
    }
    return ticks;
}

// The height of the text: the taller glyphs (digits) among the components, across the line.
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
    for (size_t i = 0; i < count; ++i) {
        const Component &a = *glyphs[i];
        for (size_t j = i + 1; j < count; ++j) {
            const Component &b = *glyphs[j];
            const int gap = std::max(a.uMin, b.uMin) - std::min(a.uMax, b.uMax) - 1;
            const int across = std::min(a.vMax, b.vMax) - std::max(a.vMin, b.vMin) + 1;
            if (gap >= -1 && gap <= reach && across * 2 >= std::min(a.vExtent(), b.vExtent())) {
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

bool overlaps(int a0, int a1, int b0, int b1)
{
    return a0 <= b1 && b0 <= a1;
}

// The crop of the glyphs' pixels from the picture, everything else painted in the background
// colour; a margin of background around them.
QImage glyphCrop(const ScalePicture &picture, const InkMap &ink, const SideView &view,
                 const std::vector<const Component *> &glyphs, QRgb background, int margin)
{
    QRect box;
    for (const Component *c : glyphs) {
        box = box.united(c->box);
    }
    const QRect crop = box.adjusted(-margin, -margin, margin, margin);
    QImage result(crop.size(), QImage::Format_RGB32);
    result.fill(background);
    const QImage &image = picture.image();
    for (const Component *c : glyphs) {
        for (int v = std::max(ink.frameEnd, c->vMin - 1);
             v <= std::min(ink.vCount - 1, c->vMax + 1); ++v) {
            for (int i = std::max(0, c->uMin - 1); i <= std::min(ink.uCount - 1, c->uMax + 1);
                 ++i) {
                // The glyph's pixels and their neighbours (its soft edge), but no other glyph's.
                bool near = false;
                for (int dv = -1; dv <= 1 && !near; ++dv) {
                    for (int di = -1; di <= 1 && !near; ++di) {
                        const int ni = i + di;
                        const int nv = v + dv;
                        near = ni >= 0 && nv >= 0 && ni < ink.uCount && nv < ink.vCount
                               && ink.label[ink.index(ni, nv)] == c->id;
                    }
                }
                const int label = ink.label[ink.index(i, v)];
                if (!near || (label != 0 && label != c->id)) {
                    continue;
                }
                const QPoint p = view.toPicture(view.u0() + i, v);
                if (!crop.contains(p)) {
                    continue;
                }
                result.setPixel(p - crop.topLeft(),
                                reinterpret_cast<const QRgb *>(image.constScanLine(p.y()))[p.x()]);
            }
        }
    }
    return result;
}

// Splits a label's glyphs into its text and a raised exponent after it ("10" and "-2").
void splitExponent(const std::vector<const Component *> &glyphs,
                   std::vector<const Component *> &text, std::vector<const Component *> &exponent)
{
    std::vector<const Component *> sorted = glyphs;
    std::sort(sorted.begin(), sorted.end(),
              [](const Component *a, const Component *b) { return a->box.left() < b->box.left(); });
    int height = 0;
    int bottom = std::numeric_limits<int>::min();
    for (const Component *c : sorted) {
        height = std::max(height, c->box.height());
    }
    for (const Component *c : sorted) {
        if (c->box.height() >= height * ExponentSize) {
            bottom = std::max(bottom, c->box.bottom());
        }
    }
    auto isRaised = [&](const Component *c) {
        return c->box.height() < height * ExponentSize
               && c->box.bottom() < bottom - height * ExponentRise;
    };
    size_t first = sorted.size();
    while (first > 0 && isRaised(sorted[first - 1])) {
        --first;
    }
    // An exponent follows text and sits to the right of all of it.
    if (first == 0 || first == sorted.size()) {
        text = sorted;
        exponent.clear();
        return;
    }
    int textRight = std::numeric_limits<int>::min();
    for (size_t i = 0; i < first; ++i) {
        textRight = std::max(textRight, sorted[i]->box.right());
    }
    if (sorted[first]->box.left() < textRight - 1) {
        text = sorted;
        exponent.clear();
        return;
    }
    text.assign(sorted.begin(), sorted.begin() + first);
    exponent.assign(sorted.begin() + first, sorted.end());
}

} // namespace

std::vector<LocatedLabel> locateTickLabels(const ScalePicture &picture, const BarStrip &strip,
                                           BarSide side)
{
    const QRect &rect = strip.rect;
    if (rect.isEmpty() || !picture.image().rect().contains(rect)) {
        return {};
    }
    const SideView view(picture, strip, side);
    if (view.vCount() < 3) {
        return {};
    }
    const QRgb background = backgroundColor(view);
    InkMap ink = inkMap(view, strip, background);
    findComponents(ink, view);

    const bool vertical = strip.isVertical();
    const int length = strip.length();
    const int along0 = vertical ? rect.top() : rect.left();
    const int along1 = vertical ? rect.bottom() : rect.right();
    const int maximumGlyph = std::max(MinimumGlyph, int(length * GlyphFraction));
    const int maximumTickWidth = std::max(MinimumTickWidth, int(length * TickWidthFraction));
    const int maximumTickLength = std::max(16, 2 * strip.thickness());

    // Tick marks start at the frame; anything too large for a glyph ends the search outwards.
    std::vector<Tick> ticks;
    int tickLength = 0;
    int limit = ink.vCount;
    for (const Component &c : ink.components) {
        if (c.vMin <= ink.frameEnd + 1 && c.uExtent() <= maximumTickWidth
            && c.vExtent() <= maximumTickLength) {
            ticks.push_back({ tickCentre(ink, c, view.u0()), c.uExtent() });
            tickLength = std::max(tickLength, c.vMax + 1);
        } else if ((c.uExtent() > maximumGlyph || c.vExtent() > maximumGlyph)
                   && overlaps(c.uMin + view.u0(), c.uMax + view.u0(), along0, along1)) {
            limit = std::min(limit, c.vMin);
        }
    }
    std::vector<const Component *> glyphs;
    for (const Component &c : ink.components) {
        const bool isTick = c.vMin <= ink.frameEnd + 1 && c.uExtent() <= maximumTickWidth
                            && c.vExtent() <= maximumTickLength;
        if (!isTick && c.vMax < limit && c.uExtent() <= maximumGlyph && c.vExtent() <= maximumGlyph
            && c.count >= 2) {
            glyphs.push_back(&c);
        }
    }
    if (glyphs.empty()) {
        return {};
    }
    const int height = std::max(1, textHeight(glyphs));

    // Columns of text out from the bar: the labels come first, an axis title later.
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Component *a, const Component *b) { return a->vMin < b->vMin; });
    if (glyphs.front()->vMin > std::max(tickLength, ink.frameEnd) + LabelDistance * height) {
        return {};
    }
    std::vector<const Component *> labelGlyphs;
    if (vertical) {
        // Beside a vertical bar the labels may take several columns (digits apart, a space in
        // "10 000", right-aligned numbers); a title written along the bar is left out, and
        // the labels end at a wide gap.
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
    } else {
        // Beside a horizontal bar the labels share one row of text; a title is a row farther
        // out.
        std::vector<std::vector<const Component *>> zones;
        int zoneEnd = std::numeric_limits<int>::min();
        for (const Component *c : glyphs) {
            if (zones.empty() || c->vMin > zoneEnd + 1) {
                zones.emplace_back();
            }
            zones.back().push_back(c);
            zoneEnd = std::max(zoneEnd, c->vMax);
        }
        labelGlyphs = zones.front();
    }

    // Groups the glyphs into labels: lines along a vertical bar, runs along a horizontal one.
    std::sort(labelGlyphs.begin(), labelGlyphs.end(),
              [](const Component *a, const Component *b) { return a->uMin < b->uMin; });
    const int gap = vertical ? 0 : int(CharacterGap * height);
    std::vector<std::vector<const Component *>> labels;
    int end = std::numeric_limits<int>::min();
    for (const Component *c : labelGlyphs) {
        if (labels.empty() || c->uMin > end + gap) {
            labels.emplace_back();
            end = std::numeric_limits<int>::min();
        }
        labels.back().push_back(c);
        end = std::max(end, c->uMax);
    }

    const int margin = std::max(2, height / 3);
    const double tolerance = std::max(2.0, height / 2.0);
    std::vector<LocatedLabel> result;
    for (const auto &members : labels) {
        std::vector<const Component *> text;
        std::vector<const Component *> exponent;
        splitExponent(members, text, exponent);
        LocatedLabel label;
        QRect textBox;
        for (const Component *c : text) {
            textBox = textBox.united(c->box);
        }
        for (const Component *c : members) {
            label.box = label.box.united(c->box);
        }
        const double middle = vertical ? (textBox.top() + textBox.bottom()) / 2.0
                                       : (textBox.left() + textBox.right()) / 2.0;
        const double reach = vertical ? std::max(2.0, textBox.height() * 0.75)
                                      : std::max(2.0, textBox.width() / 2.0 + 1);
        label.position = middle;
        double best = reach;
        for (const Tick &tick : ticks) {
            if (std::abs(tick.position - middle) <= best) {
                best = std::abs(tick.position - middle);
                label.position = tick.position;
                label.hasTick = true;
            }
        }
        label.isBeyondEnds =
                label.position < along0 - tolerance || label.position > along1 + tolerance;
        label.text = glyphCrop(picture, ink, view, text, background, margin);
        if (!exponent.empty()) {
            label.exponent = glyphCrop(picture, ink, view, exponent, background, margin);
        }
        result.push_back(label);
    }
    // Without outward tick marks the labels may stand at marks drawn inwards over the strip.
    const bool anyTick = std::any_of(result.begin(), result.end(),
                                     [](const LocatedLabel &l) { return l.hasTick; });
    if (!anyTick) {
        const std::vector<Tick> inward = inwardTicks(picture, strip, side, maximumTickWidth);
        for (LocatedLabel &label : result) {
            const double middle = label.position;
            double best = vertical ? std::max(2.0, height * 0.75)
                                   : std::max(2.0, label.box.width() / 2.0 + 1);
            for (const Tick &tick : inward) {
                if (std::abs(tick.position - middle) <= best) {
                    best = std::abs(tick.position - middle);
                    label.position = tick.position;
                    label.hasTick = true;
                }
            }
            label.isBeyondEnds =
                    label.position < along0 - tolerance || label.position > along1 + tolerance;
        }
    }
    std::sort(result.begin(), result.end(),
              [](const LocatedLabel &a, const LocatedLabel &b) { return a.position < b.position; });
    return result;
}
