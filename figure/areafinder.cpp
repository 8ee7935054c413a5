// Finding the data area: its steps in order, and the second look across lines between cells.
#include "areafinder.h"

#include "areaedges.h"
#include "areapixels.h"
#include "barpanel.h"
#include "dataregions.h"
#include "joinedregion.h"

#include <QImage>

#include <algorithm>

namespace {

// Around the bar, as far as its thickness and at most this far, nothing is data: its frame,
// ticks and blended edges (a plot may come as close as a couple of dozen pixels).
constexpr int MaximumBarMargin = 8;
// Where the data area found is less than 1 / SmallAreaShare of the picture, a dark line drawn
// between the cells is a seam as well (see areapixels.cpp); the area so found is taken where it
// is at least LinedAreaGain times as large.
constexpr qint64 SmallAreaShare = 20;
constexpr qint64 LinedAreaGain = 4;
// A data area smaller than this many pixels is a legend patch or a stray match.
constexpr int MinimumAreaPixels = 400;

// The data area, with the cells' dark lines parting the data or not: the data pixels joined into
// regions, the regions into panels, the bar's own panel cut down to the data and its frame left
// out.
std::optional<QRect> findAreaWith(const QImage &image, const BarStrip &strip,
                                  const std::vector<QRgb> &barColors, bool compressed,
                                  bool acrossLines)
{
    if (image.width() == 0 || image.height() == 0 || barColors.empty()) {
        return std::nullopt;
    }
    AreaPixels pixels(image, barColors, compressed, acrossLines);
    const int margin = std::clamp(strip.thickness(), 4, MaximumBarMargin);
    const QRect excluded = strip.rect.adjusted(-margin, -margin, margin, margin);
    DataRegions regions = findDataRegions(image, pixels, excluded);
    if (regions.runs.empty()) {
        return std::nullopt;
    }
    const DataPanels panels = joinRegions(image, pixels, regions, excluded, MinimumAreaPixels);
    const std::optional<int> panel = barPanel(panels, strip);
    if (!panel) {
        return std::nullopt;
    }
    const QRect area = leaveOutFrame(image, trimToData(regions, panels.panel(*panel)));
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
