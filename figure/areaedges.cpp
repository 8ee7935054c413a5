// Finding the data area: its bounds cut down to the data, and its frame lines left out.
#include "areaedges.h"

#include "areacolors.h"
#include "dataregions.h"
#include "figuregrid.h"
#include "joinedregion.h"

#include <QImage>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// An edge line of the area keeps at least this share of data pixels; labels, ticks and a
// frame's smoothed corners stay below it.
constexpr double MinimumEdgeShare = 0.5;
// The edge lines looked at for a frame: a heavy pen's or a high resolution's frame line and the
// compression noise beside it, each line of one colour.
constexpr int MaximumFrameLines = 8;

// The pixels of the region's data within its bounds.
class AreaMask
{
public:
    AreaMask(DataRegions &regions, const JoinedRegion &region)
        : m_bounds(region.bounds),
          m_mask(std::size_t(m_bounds.width()) * std::size_t(m_bounds.height()), 0)
    {
        const std::vector<DataRun> &runs = regions.runs;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (!region.joined[std::size_t(regions.root(int(i)))]) {
                continue;
            }
            for (int x = runs[i].first; x <= runs[i].last; ++x) {
                m_mask[std::size_t(runs[i].y - m_bounds.top()) * std::size_t(m_bounds.width())
                       + std::size_t(x - m_bounds.left())] = 1;
            }
        }
    }

    bool at(int x, int y) const
    {
        return m_mask[std::size_t(y - m_bounds.top()) * std::size_t(m_bounds.width())
                      + std::size_t(x - m_bounds.left())]
               != 0;
    }

private:
    QRect m_bounds;
    std::vector<char> m_mask;
};

// The usual colour of a line that is mostly one colour (tick marks may cross it), nothing for
// a line that is not: the median of its pixels, so that the tick marks do not decide.
std::optional<QRgb> uniformLine(const std::function<QRgb(int)> &pixelAt, int length)
{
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
}

// How many of the edge lines that uniform gives, outermost first, are a frame: those that are
// each one colour, up to the last of them that is dark and without hue, as frame lines are
// drawn and the dark end of a coloured map is not. Nothing where there is no telling.
std::optional<int> frameLines(const std::function<std::optional<QRgb>(int)> &uniform)
{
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
}

// One pen draws the frame all round: where dark data hides it on one side, it is as wide as on
// the opposite side, or else on the others.
int frameWidth(std::optional<int> side, std::optional<int> opposite, std::optional<int> other,
               std::optional<int> another)
{
    return side.value_or(opposite.value_or(std::max(other.value_or(0), another.value_or(0))));
}

} // namespace

QRect trimToData(DataRegions &regions, const JoinedRegion &region)
{
    const AreaMask mask(regions, region);
    QRect area = region.bounds;
    const auto rowShare = [&](int y) {
        int count = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            count += mask.at(x, y) ? 1 : 0;
        }
        return double(count) / area.width();
    };
    const auto columnShare = [&](int x) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            count += mask.at(x, y) ? 1 : 0;
        }
        return double(count) / area.height();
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
    return area;
}

// A frame drawn in one of the bar's colours (black in a grey or dark map), or joined to the
// area by compression noise near a light colour of the map beside it: an edge line that is one
// colour unlike the line inside it.
QRect leaveOutFrame(const QImage &image, const QRect &area)
{
    if (area.width() <= 2 * MaximumFrameLines + 2 || area.height() <= 2 * MaximumFrameLines + 2) {
        return area;
    }
    const auto uniformRow = [&](int y) {
        return uniformLine([&](int i) { return image.pixel(area.left() + i, y); }, area.width());
    };
    const auto uniformColumn = [&](int x) {
        return uniformLine([&](int i) { return image.pixel(x, area.top() + i); }, area.height());
    };
    const auto top = frameLines([&](int i) { return uniformRow(area.top() + i); });
    const auto bottom = frameLines([&](int i) { return uniformRow(area.bottom() - i); });
    const auto left = frameLines([&](int i) { return uniformColumn(area.left() + i); });
    const auto right = frameLines([&](int i) { return uniformColumn(area.right() - i); });
    return area.adjusted(frameWidth(left, right, top, bottom), frameWidth(top, bottom, left, right),
                         -frameWidth(right, left, top, bottom),
                         -frameWidth(bottom, top, left, right));
}
