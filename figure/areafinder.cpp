#include "areafinder.h"

#include "figuregrid.h"
#include "nearestcolor.h"

#include <QHash>
#include <QImage>

#include <algorithm>
#include <array>
#include <functional>
#include <numeric>

namespace {

// A pixel within this distance of a bar colour may be data; wide enough for JPEG noise.
constexpr int AreaTolerance = 30;
// The background and the bar's colours are compared in cells of this many levels a channel.
constexpr int BackgroundTolerance = 6;
// An edge line of the area keeps at least this share of data pixels; labels, ticks and a
// frame's smoothed corners stay below it.
constexpr double MinimumEdgeShare = 0.5;
// The slots of the cache of answers by colour.
constexpr std::size_t AnswerSlots = std::size_t(1) << 16;
// The edge lines looked at for a frame: a heavy pen's or a high resolution's frame line and the
// compression noise beside it, each line of one colour.
constexpr int MaximumFrameLines = 8;
// A frame line is dark (its brightest channel at most this); its smoothed edges need not be.
constexpr int MaximumFrameBrightness = 96;
// ... and without hue: its channels differ by at most this (black or grey, with the colour a
// compressed picture bleeds into it beside blue data; the dark ends of the perceptual maps have
// more).
constexpr int MaximumFrameHue = 26;
// Around the bar, as far as its thickness and at most this far, nothing is data: its frame,
// ticks and blended edges (a plot may come as close as a couple of dozen pixels).
constexpr int MaximumBarMargin = 8;
// Seams of at most this many pixels between the cells of the data, the cells' colour blended
// with the background (a heat map drawn as a vector graphic and rendered), do not part it, as
// long as the cells on either side are alike to within MaximumBridgedStep. A line of the
// background's own colour parts it (a plot's margin in a light colour of the map stays apart);
// the regions it parts may join below.
constexpr int MaximumGridLine = 2;
constexpr double GridBlendTolerance = 12;
constexpr int MaximumBridgedStep = 48;
// Where the data area found is less than 1 / SmallAreaShare of the picture, a dark line drawn
// between the cells is a seam as well where the cells beside it are brighter than it by at least
// LineContrast in their brightest channel; the area so found is taken where it is at least
// LinedAreaGain times as large.
constexpr qint64 SmallAreaShare = 20;
constexpr int LineContrast = 48;
constexpr qint64 LinedAreaGain = 4;
// In a compressed picture, between two cells of different colours, up to MaximumCellEdge
// pixels whose every channel lies between the cells' (to within CellEdgeSlack) are their
// blurred edge, and part nothing.
constexpr int MaximumCellEdge = 4;
constexpr int CellEdgeSlack = 32;
// The cells on either side of such an edge are at least this many pixels across.
constexpr int MinimumCell = 8;
// A data area smaller than this many pixels is a legend patch or a stray match.
constexpr int MinimumAreaPixels = 400;
// A region parted from the largest by a band of background joins it when it is at least
// 1 / MergedRegionShare of its size and level with it or within its span to within
// MergedRegionSlack pixels.
constexpr qint64 MergedRegionShare = 5;
constexpr int MergedRegionSlack = 3;

// The colour of most of the picture's border: the figure's background.
QRgb backgroundOf(const QImage &image)
{
    QHash<QRgb, int> counts;
    const auto count = [&](int x, int y) { ++counts[image.pixel(x, y) | 0xFF000000u]; };
    for (int x = 0; x < image.width(); ++x) {
        count(x, 0);
        count(x, image.height() - 1);
    }
    for (int y = 0; y < image.height(); ++y) {
        count(0, y);
        count(image.width() - 1, y);
    }
    QRgb best = qRgb(255, 255, 255);
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return best;
}

// How far a colour is from a grey: its channels' largest difference.
int hueOf(QRgb color)
{
    return std::max({ qRed(color), qGreen(color), qBlue(color) })
           - std::min({ qRed(color), qGreen(color), qBlue(color) });
}

int findRoot(std::vector<int> &parents, int i)
{
    while (parents[std::size_t(i)] != i) {
        parents[std::size_t(i)] = parents[std::size_t(parents[std::size_t(i)])];
        i = parents[std::size_t(i)];
    }
    return i;
}

} // namespace

// Whether a colour is a mix of a data colour and the background, neither all one nor all the
// other, to within GridBlendTolerance in every channel.
bool isBlendOf(QRgb color, QRgb data, QRgb background)
{
    const std::optional<double> share = mixShare(color, data, background, GridBlendTolerance);
    return share && *share > 0 && *share < 1;
}

namespace {

// The data area, with the cells' dark lines parting the data or not.
std::optional<QRect> findAreaWith(const QImage &image, const BarStrip &strip,
                                  const std::vector<QRgb> &barColors, bool compressed,
                                  bool acrossLines)
{
    const int width = image.width();
    const int height = image.height();
    if (width == 0 || height == 0 || barColors.empty()) {
        return std::nullopt;
    }
    std::vector<IndexedColor> colors;
    for (std::size_t i = 0; i < barColors.size(); ++i) {
        const QRgb c = barColors[i];
        colors.push_back({ colorValue(qRed(c), qGreen(c), qBlue(c)), std::int64_t(i) });
    }
    NearestColor nearest(colors, AreaTolerance * AreaTolerance);
    const QRgb background = backgroundOf(image);
    const int margin = std::clamp(strip.thickness(), 4, MaximumBarMargin);
    const QRect excluded = strip.rect.adjusted(-margin, -margin, margin, margin);

    // Data pixels of each row as runs, joined into regions with the runs above they touch.
    struct Run
    {
        int y;
        int first;
        int last;
    };
    std::vector<Run> runs;
    std::vector<int> parents;
    // The runs of the rows above that a run may join: seams between the cells of the data, a
    // pixel or two wide, part it no more than the next row does.
    constexpr int LookedAbove = std::max(MaximumGridLine, MaximumCellEdge) + 1;
    std::array<std::vector<std::size_t>, LookedAbove> rowsAbove;
    std::vector<std::size_t> currentRow;
    // Whether a colour may be data, by colour: a slot per hash of the colour, 0 for a slot not
    // yet asked, else the colour with its answer in the alpha byte.
    std::vector<QRgb> answers(AnswerSlots, 0);
    const auto isData = [&](QRgb color) {
        const QRgb pixel = color & 0xFFFFFFu;
        QRgb &slot = answers[(pixel * 2654435761u >> 12) & (AnswerSlots - 1)];
        if (slot != 0 && (slot & 0xFFFFFFu) == pixel) {
            return (slot >> 24) == 2;
        }
        const bool answer =
                channelDistance(pixel, background) > BackgroundTolerance
                && nearest.nearest(colorValue(qRed(pixel), qGreen(pixel), qBlue(pixel))) >= 0;
        slot = pixel | (answer ? 2u << 24 : 1u << 24);
        return answer;
    };
    // A pixel of a seam: the data beside it blended with the background, or a dark line drawn
    // between the cells (a heat map with black lines around its cells) smoothed into data
    // clearly brighter than it. A frame line beside data as dark parts them.
    const auto brightestOf = [](QRgb color) {
        return std::max({ qRed(color), qGreen(color), qBlue(color) });
    };
    const auto isLine = [&](QRgb color, QRgb data) {
        const int brightest = brightestOf(color);
        return acrossLines && brightestOf(data) >= brightest + LineContrast
               && ((brightest <= MaximumFrameBrightness && hueOf(color) <= MaximumFrameHue)
                   || isBlendOf(color, data, qRgb(0, 0, 0)));
    };
    const auto isSeam = [&](QRgb color, QRgb data) {
        return isBlendOf(color, data, background) || isLine(color, data);
    };
    // A seam's data on the far side is as bright above a dark line.
    const auto seamReaches = [&](QRgb color, QRgb data) {
        return !acrossLines || isBlendOf(color, data, background)
               || brightestOf(data) >= brightestOf(color) + LineContrast;
    };
    // A pixel of the edge between two cells of data in a compressed picture: between their
    // colours in every channel (compression blurs colour and brightness apart). In a clean
    // picture such a pixel may as well smooth the data into a margin in a colour of the map.
    const auto isCellEdge = [compressed](QRgb color, QRgb one, QRgb other) {
        if (!compressed) {
            return false;
        }
        const auto between = [](int c, int a, int b) {
            return c >= std::min(a, b) - CellEdgeSlack && c <= std::max(a, b) + CellEdgeSlack;
        };
        return between(qRed(color), qRed(one), qRed(other))
               && between(qGreen(color), qGreen(one), qGreen(other))
               && between(qBlue(color), qBlue(one), qBlue(other));
    };
    // Whether the rows between y0 and y1 (both left out) part no data from first to last:
    // a seam of at most MaximumGridLine rows between like data of rows y0 and y1 (below a seam
    // crossed in row y0, the seam goes on), or the blurred edge between two cells.
    const auto seamBetween = [&](int y0, int y1, int first, int last) {
        const auto *above = reinterpret_cast<const QRgb *>(image.constScanLine(y0));
        const auto *below = reinterpret_cast<const QRgb *>(image.constScanLine(y1));
        const bool narrow = y1 - y0 - 1 <= MaximumGridLine;
        // A cell's edge is crossed along a cell's width, not a few pixels of noise.
        const bool wide = last - first + 1 >= MinimumCell;
        bool belowData = false;
        for (int x = first; x <= last; ++x) {
            if (!isData(above[x]) || !isData(below[x])) {
                continue;
            }
            belowData = true;
            bool seam = narrow
                        && (y1 == y0 + 1
                            || channelDistance(above[x], below[x]) <= MaximumBridgedStep);
            bool edge = wide;
            for (int y = y0 + 1; y < y1 && (seam || edge); ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                seam = seam && isSeam(line[x], above[x]) && seamReaches(line[x], below[x]);
                edge = edge && isCellEdge(line[x], above[x], below[x]);
            }
            if (!seam && !edge) {
                return false;
            }
        }
        return belowData || y1 == y0 + 1;
    };
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        currentRow.clear();
        std::array<std::size_t, LookedAbove> cursors{};
        const bool besideBar = y >= excluded.top() && y <= excluded.bottom();
        int x = 0;
        while (x < width) {
            const auto data = [&](int at) {
                return !(besideBar && at >= excluded.left() && at <= excluded.right())
                       && isData(line[at]);
            };
            if (!data(x)) {
                ++x;
                continue;
            }
            const int start = x;
            int end = x;
            while (x < width) {
                if (data(x)) {
                    end = x++;
                    continue;
                }
                // Across a seam to more data in the row.
                int next = x;
                while (next < width && next - x < MaximumGridLine
                       && isSeam(line[next], line[end])) {
                    ++next;
                }
                if (next == x || next >= width || !data(next)
                    || channelDistance(line[next], line[end]) > MaximumBridgedStep
                    || !seamReaches(line[next - 1], line[next])) {
                    // Across the edge between two cells to the next.
                    next = x;
                    while (next < width && next - x < MaximumCellEdge && !data(next)) {
                        ++next;
                    }
                    const bool edge = next < width && data(next) && [&] {
                        for (int at = x; at < next; ++at) {
                            if (!isCellEdge(line[at], line[end], line[next])) {
                                return false;
                            }
                        }
                        // A cell beyond, not a few pixels of compression noise past a frame.
                        for (int at = next; at < next + MinimumCell; ++at) {
                            if (at >= width || !data(at)) {
                                return false;
                            }
                        }
                        return true;
                    }();
                    if (!edge) {
                        break;
                    }
                }
                x = next;
            }
            x = end + 1;
            const std::size_t index = runs.size();
            runs.push_back({ y, start, end });
            parents.push_back(int(index));
            currentRow.push_back(index);
            // The runs of a row lie left to right: each row above is walked once per row.
            for (std::size_t r = 0; r < rowsAbove.size(); ++r) {
                const std::vector<std::size_t> &row = rowsAbove[r];
                std::size_t &k = cursors[r];
                while (k < row.size() && runs[row[k]].last < start) {
                    ++k;
                }
                for (std::size_t j = k; j < row.size() && runs[row[j]].first <= end; ++j) {
                    const Run &other = runs[row[j]];
                    const int a = findRoot(parents, int(row[j]));
                    const int b = findRoot(parents, int(index));
                    if (a != b
                        && seamBetween(other.y, y, std::max(start, other.first),
                                       std::min(end, other.last))) {
                        parents[std::size_t(std::max(a, b))] = std::min(a, b);
                    }
                }
            }
        }
        std::rotate(rowsAbove.rbegin(), rowsAbove.rbegin() + 1, rowsAbove.rend());
        std::swap(rowsAbove.front(), currentRow);
        currentRow.clear();
    }
    if (runs.empty()) {
        return std::nullopt;
    }

    // The largest region and its bounds.
    std::vector<qint64> sizes(runs.size(), 0);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        sizes[std::size_t(findRoot(parents, int(i)))] += runs[i].last - runs[i].first + 1;
    }
    const auto largest = std::size_t(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
    if (sizes[largest] < MinimumAreaPixels) {
        return std::nullopt;
    }
    std::vector<QRect> regionBounds(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        regionBounds[std::size_t(findRoot(parents, int(i)))] |=
                QRect(QPoint(runs[i].first, runs[i].y), QPoint(runs[i].last, runs[i].y));
    }
    // A band of the background's own colour across the data (a diverging map's white middle)
    // parts it into regions side by side that fill the same plot area: a large region level
    // with the largest on both sides, with nothing but background and data between them, is
    // part of it. Plots side by side have their frames and labels between them.
    std::vector<bool> merged(runs.size(), false);
    merged[largest] = true;
    QRect bounds = regionBounds[largest];
    const auto between = [&](const QRect &gap) {
        for (int y = gap.top(); y <= gap.bottom(); ++y) {
            for (int x = gap.left(); x <= gap.right(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (channelDistance(pixel, background) > BackgroundTolerance
                    && nearest.nearest(colorValue(qRed(pixel), qGreen(pixel), qBlue(pixel))) < 0) {
                    return false;
                }
            }
        }
        return true;
    };
    // Level with the bounds, or within them (a cell of a grid drawn over the data beside a row
    // or column of cells already joined).
    const auto within = [](int a0, int a1, int b0, int b1) {
        return a0 >= b0 - MergedRegionSlack && a1 <= b1 + MergedRegionSlack;
    };
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t root = 0; root < runs.size(); ++root) {
            const QRect &other = regionBounds[root];
            if (merged[root] || other.isNull()
                || sizes[root] * MergedRegionShare < sizes[largest]) {
                continue;
            }
            QRect gap;
            if (within(other.left(), other.right(), bounds.left(), bounds.right())) {
                const int left = std::max(other.left(), bounds.left());
                const int right = std::min(other.right(), bounds.right());
                gap = other.top() > bounds.bottom()
                              ? QRect(QPoint(left, bounds.bottom() + 1),
                                      QPoint(right, other.top() - 1))
                              : QRect(QPoint(left, other.bottom() + 1),
                                      QPoint(right, bounds.top() - 1));
            } else if (within(other.top(), other.bottom(), bounds.top(), bounds.bottom())) {
                const int top = std::max(other.top(), bounds.top());
                const int bottom = std::min(other.bottom(), bounds.bottom());
                gap = other.left() > bounds.right()
                              ? QRect(QPoint(bounds.right() + 1, top),
                                      QPoint(other.left() - 1, bottom))
                              : QRect(QPoint(other.right() + 1, top),
                                      QPoint(bounds.left() - 1, bottom));
            } else {
                continue;
            }
            // Regions whose bounds meet or overlap need no look between them.
            if (gap.isValid() && (gap.intersects(excluded) || !between(gap))) {
                continue;
            }
            merged[root] = true;
            bounds |= other;
            grew = true;
        }
    }

    // Cut the bounds down while an edge line is mostly not data (labels and ticks joined to the
    // region) or is one colour unlike the line inside it (a frame drawn in a bar colour).
    std::vector<char> mask(std::size_t(bounds.width()) * std::size_t(bounds.height()), 0);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (!merged[std::size_t(findRoot(parents, int(i)))]) {
            continue;
        }
        for (int x = runs[i].first; x <= runs[i].last; ++x) {
            mask[std::size_t(runs[i].y - bounds.top()) * std::size_t(bounds.width())
                 + std::size_t(x - bounds.left())] = 1;
        }
    }
    const auto masked = [&](int x, int y) {
        return mask[std::size_t(y - bounds.top()) * std::size_t(bounds.width())
                    + std::size_t(x - bounds.left())]
               != 0;
    };
    QRect area = bounds;
    const auto rowShare = [&](int y) {
        int count = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            count += masked(x, y) ? 1 : 0;
        }
        return double(count) / area.width();
    };
    const auto columnShare = [&](int x) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            count += masked(x, y) ? 1 : 0;
        }
        return double(count) / area.height();
    };
    // The usual colour of a line that is mostly one colour (tick marks may cross it), nothing for
    // a line that is not: the median of its pixels, so that the tick marks do not decide.
    const auto uniformLine = [&](const std::function<QRgb(int)> &pixelAt, int length) {
        ChannelMedian median;
        for (int i = 0; i < length; ++i) {
            median.add(pixelAt(i));
        }
        const QRgb usual = median.value();
        int same = 0;
        for (int i = 0; i < length; ++i) {
            same += channelDistance(pixelAt(i), usual) <= BackgroundTolerance * 2 ? 1 : 0;
        }
        return same >= length * 3 / 4 ? std::optional<QRgb>(usual) : std::nullopt;
    };
    const auto uniformRow = [&](int y) {
        return uniformLine([&](int i) { return image.pixel(area.left() + i, y); }, area.width());
    };
    const auto uniformColumn = [&](int x) {
        return uniformLine([&](int i) { return image.pixel(x, area.top() + i); }, area.height());
    };
    bool changed = true;
    while (changed && area.width() > 2 && area.height() > 2) {
        changed = false;
        if (rowShare(area.top()) < MinimumEdgeShare) {
            area.setTop(area.top() + 1);
            changed = true;
        }
        if (rowShare(area.bottom()) < MinimumEdgeShare) {
            area.setBottom(area.bottom() - 1);
            changed = true;
        }
        if (columnShare(area.left()) < MinimumEdgeShare) {
            area.setLeft(area.left() + 1);
            changed = true;
        }
        if (columnShare(area.right()) < MinimumEdgeShare) {
            area.setRight(area.right() - 1);
            changed = true;
        }
    }
    // A frame drawn in one of the bar's colours (black in a grey or dark map), or joined to the
    // area by compression noise near a light colour of the map beside it: the edge lines that
    // are each one colour, up to the last of them that is dark and without hue, as frame lines
    // are drawn and the dark end of a coloured map is not.
    const auto frameLines = [](const std::function<std::optional<QRgb>(int)> &uniform)
            -> std::optional<int> {
        std::vector<QRgb> colors;
        int lastDark = -1;
        while (int(colors.size()) <= MaximumFrameLines) {
            const int line = int(colors.size());
            const std::optional<QRgb> color = uniform(line);
            if (!color) {
                break;
            }
            colors.push_back(*color);
            if (std::max({ qRed(*color), qGreen(*color), qBlue(*color) }) <= MaximumFrameBrightness
                && hueOf(*color) <= MaximumFrameHue) {
                lastDark = line;
            }
        }
        if (lastDark < 0) {
            return 0;
        }
        // Dark lines all the way in: a band of dark data beside the frame leaves no telling
        // where the frame ends.
        if (lastDark >= MaximumFrameLines) {
            return std::nullopt;
        }
        int lines = lastDark + 1;
        // The frame's smoothed inner edge: a lighter grey line unlike the next.
        const std::size_t next = std::size_t(lines);
        if (next < colors.size() && hueOf(colors[next]) <= MaximumFrameHue
            && (next + 1 >= colors.size() || colors[next + 1] != colors[next])) {
            ++lines;
        }
        return lines;
    };
    if (area.width() > 2 * MaximumFrameLines + 2 && area.height() > 2 * MaximumFrameLines + 2) {
        const QRect before = area;
        const auto top = frameLines([&](int i) { return uniformRow(before.top() + i); });
        const auto bottom = frameLines([&](int i) { return uniformRow(before.bottom() - i); });
        const auto left = frameLines([&](int i) { return uniformColumn(before.left() + i); });
        const auto right = frameLines([&](int i) { return uniformColumn(before.right() - i); });
        // One pen draws the frame all round: where dark data hides it on one side, it is as
        // wide as on the opposite side, or else on the others.
        const auto width = [&](std::optional<int> side, std::optional<int> opposite,
                               std::optional<int> other, std::optional<int> another) {
            return side.value_or(
                    opposite.value_or(std::max(other.value_or(0), another.value_or(0))));
        };
        area.adjust(width(left, right, top, bottom), width(top, bottom, left, right),
                    -width(right, left, top, bottom), -width(bottom, top, left, right));
    }
    if (area.width() * area.height() < MinimumAreaPixels) {
        return std::nullopt;
    }
    return area;
}

} // namespace

std::optional<QRect> findArea(const QImage &image, const BarStrip &strip,
                              const std::vector<QRgb> &barColors, bool compressed)
{
    const std::optional<QRect> area = findAreaWith(image, strip, barColors, compressed, false);
    const auto pixels = [](const std::optional<QRect> &rect) {
        return rect ? qint64(rect->width()) * rect->height() : 0;
    };
    // Data parted into cells by dark lines drawn around them leaves a cell or nothing: the
    // cells are joined across their lines then, where that gives clearly more.
    if (pixels(area) * SmallAreaShare >= qint64(image.width()) * image.height()) {
        return area;
    }
    const std::optional<QRect> lined = findAreaWith(image, strip, barColors, compressed, true);
    return pixels(lined) >= LinedAreaGain * pixels(area) ? lined : area;
}
