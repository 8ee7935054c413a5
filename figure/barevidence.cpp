// Evidence: whether a strip found is a colour bar at all, and not a logo, a legend or a banner.
#include "barevidence.h"

#include "figuregrid.h"

#include <QHash>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

// Tick labels read and tick marks seen beside a strip: two are a scale; one may be a year in a
// title or a stray mark.
constexpr int MinimumLabels = 2;
// A colour bar has at least this many tick marks, each at most MarkWidth pixels thick, standing
// at least MarkLength pixels out beyond its frame line (at most FrameWidth pixels thick: the
// pixels beyond the strip that are ink along most of it).
constexpr int MinimumMarks = 3;
constexpr int MarkWidth = 4;
constexpr int MarkLength = 2;
constexpr int FrameWidth = 8;
constexpr double FrameShare = 0.5;
// A heat map fills its area with the bar's colours up to its frame: at least this share of the
// area's pixels lie within NearColor (largest channel difference; NearColorLossy in a
// compressed picture) of one of them. A pie in a legend's colours fills 79 % of its square, a
// bar chart's bars less of their plot.
constexpr double MinimumFill = 0.9;
constexpr int NearColor = 12;
constexpr int NearColorLossy = 24;
// Between the 5th and the 95th percentile of their places along the bar, the area's colours
// cover at least this share of it: plotting programs fit a bar's range to the data. The rest
// of a banner beside a strip cut from it, or one bar of a bar chart, shows a colour or two.
constexpr double MinimumSpan = 0.3;
constexpr double SpanPercentile = 0.05;
// A bar chart's bars (or a stacked bar beside another) are no data area, though filled with a
// stepped strip's colours: in at least BarLineShare of its columns (or of its rows) the pixels
// in the strip's colours keep to one colour: the middle OneColorMiddle of their places along
// the strip within OneColorSpread of each other (a compressed picture blurs a bar's sides into
// other colours). A heat map's colours change both ways; a heat map of two levels whose edge
// runs straight across may not, but its bar has labels to speak for it.
constexpr double BarLineShare = 0.8;
constexpr double OneColorSpread = 0.1;
constexpr double OneColorMiddle = 0.6;
// At most this many pixels of an area are looked at, and this many colours of a strip.
constexpr int AreaSamples = 4096;
constexpr int StripSamples = 256;
// Beyond a strip or an area, its frame line, tick marks and blended edges reach this far.
constexpr int FrameMargin = 4;
// Ink is at least this far from the background (largest channel difference): text, lines,
// shapes, not compression noise or smoothed edges. A picture holds nothing else where at most
// StrayInkShare of its pixels are ink beyond the strips and areas.
constexpr int InkLevel = 64;
constexpr double StrayInkShare = 0.001;
// The background is the commonest colour of at most this many pixels spread over the picture.
constexpr int BackgroundSamples = 65536;

QRgb backgroundOf(const QImage &image)
{
    const qint64 pixels = qint64(image.width()) * image.height();
    const int stride = std::max(1, int(std::sqrt(double(pixels) / BackgroundSamples)));
    QHash<QRgb, int> counts;
    QRgb commonest = qRgb(255, 255, 255);
    int most = 0;
    for (int y = 0; y < image.height(); y += stride) {
        for (int x = 0; x < image.width(); x += stride) {
            const QRgb color = image.pixel(x, y) & RGB_MASK;
            const int count = ++counts[color];
            if (count > most) {
                most = count;
                commonest = color;
            }
        }
    }
    return commonest;
}

// Whether a pixel is ink: far from the background.
bool isInk(const QImage &image, int x, int y, QRgb background)
{
    return image.rect().contains(x, y) && channelDistance(image.pixel(x, y), background) > InkLevel;
}

// The tick marks beside one side of a strip (direction -1: left of a vertical strip, above a
// horizontal one; 1: right of it, below it).
int marksOnSide(const QImage &image, const BarStrip &strip, int direction, QRgb background)
{
    const QRect &rect = strip.rect;
    const bool vertical = strip.isVertical();
    const int first = vertical ? rect.top() : rect.left();
    const int edge = vertical ? (direction < 0 ? rect.left() : rect.right())
                              : (direction < 0 ? rect.top() : rect.bottom());
    const auto ink = [&](int along, int offset) {
        const int across = edge + direction * offset;
        return vertical ? isInk(image, across, along, background)
                        : isInk(image, along, across, background);
    };
    // The frame: the pixels beyond the edge that are ink along most of the strip.
    int outer = 1;
    while (outer <= FrameWidth) {
        int inked = 0;
        for (int along = first; along < first + strip.length(); ++along) {
            inked += ink(along, outer) ? 1 : 0;
        }
        if (inked < FrameShare * strip.length()) {
            break;
        }
        ++outer;
    }
    int marks = 0;
    int run = 0;
    for (int along = first; along <= first + strip.length(); ++along) {
        bool out = along < first + strip.length();
        for (int offset = outer; offset < outer + MarkLength && out; ++offset) {
            out = ink(along, offset);
        }
        if (out) {
            ++run;
            continue;
        }
        marks += run > 0 && run <= MarkWidth ? 1 : 0;
        run = 0;
    }
    return marks;
}

// The places along a strip of the pixels of an area in its colours, by the area's sampled
// columns and rows, and all together.
struct AreaPlaces
{
    std::vector<std::vector<double>> columns;
    std::vector<std::vector<double>> rows;
    std::vector<double> all;
    int looked = 0;
};

AreaPlaces placesOf(const QImage &image, const QRect &inside, const std::vector<QRgb> &colors,
                    bool compressed)
{
    const int near = compressed ? NearColorLossy : NearColor;
    const std::size_t colorStride = std::max<std::size_t>(1, colors.size() / StripSamples);
    const qint64 pixels = qint64(inside.width()) * inside.height();
    const int stride = std::max(1, int(std::sqrt(double(pixels) / AreaSamples)));
    AreaPlaces places;
    places.columns.resize(std::size_t((inside.width() + stride - 1) / stride));
    places.rows.resize(std::size_t((inside.height() + stride - 1) / stride));
    for (int y = inside.top(); y <= inside.bottom(); y += stride) {
        for (int x = inside.left(); x <= inside.right(); x += stride) {
            ++places.looked;
            const QRgb pixel = image.pixel(x, y);
            int nearest = near + 1;
            std::size_t place = 0;
            for (std::size_t i = 0; i < colors.size(); i += colorStride) {
                const int distance = channelDistance(pixel, colors[i]);
                if (distance < nearest) {
                    nearest = distance;
                    place = i;
                }
            }
            if (nearest <= near) {
                const double share = double(place) / double(colors.size());
                places.all.push_back(share);
                places.columns[std::size_t((x - inside.left()) / stride)].push_back(share);
                places.rows[std::size_t((y - inside.top()) / stride)].push_back(share);
            }
        }
    }
    return places;
}

// Whether nearly every line holds one colour of the strip (or none).
bool areBars(std::vector<std::vector<double>> &lines)
{
    const auto oneColor = [](std::vector<double> &line) {
        if (line.empty()) {
            return true;
        }
        std::sort(line.begin(), line.end());
        const auto at = [&](double share) {
            return line[std::min(line.size() - 1, std::size_t(share * double(line.size())))];
        };
        return at(0.5 + OneColorMiddle / 2) - at(0.5 - OneColorMiddle / 2) <= OneColorSpread;
    };
    return double(std::count_if(lines.begin(), lines.end(), oneColor))
           >= BarLineShare * double(lines.size());
}

} // namespace

bool BarEvidence::isEnough() const
{
    return labels >= MinimumLabels || marks >= MinimumMarks || dataArea;
}

int tickMarks(const QImage &image, const BarStrip &strip)
{
    if (image.isNull() || strip.rect.isEmpty()) {
        return 0;
    }
    const QRgb background = backgroundOf(image);
    return std::max(marksOnSide(image, strip, -1, background),
                    marksOnSide(image, strip, 1, background));
}

bool isDataArea(const QImage &image, const QRect &area, const std::vector<QRgb> &colors,
                bool compressed)
{
    const QRect inside = area.intersected(image.rect());
    if (inside.isEmpty() || colors.empty()) {
        return false;
    }
    AreaPlaces areaPlaces = placesOf(image, inside, colors, compressed);
    std::vector<double> &places = areaPlaces.all;
    if (double(places.size()) < MinimumFill * areaPlaces.looked || areBars(areaPlaces.columns)
        || areBars(areaPlaces.rows)) {
        return false;
    }
    std::sort(places.begin(), places.end());
    const auto at = [&](double share) {
        return places[std::min(places.size() - 1, std::size_t(share * double(places.size())))];
    };
    return at(1 - SpanPercentile) - at(SpanPercentile) >= MinimumSpan;
}

bool holdsNothingElse(const QImage &image, const std::vector<QRect> &strips,
                      const std::vector<QRect> &areas)
{
    if (image.isNull()) {
        return false;
    }
    std::vector<QRect> known;
    for (const QRect &rect : strips) {
        known.push_back(rect.adjusted(-FrameMargin, -FrameMargin, FrameMargin, FrameMargin));
    }
    for (const QRect &rect : areas) {
        known.push_back(rect.adjusted(-FrameMargin, -FrameMargin, FrameMargin, FrameMargin));
    }
    const QRgb background = backgroundOf(image);
    const qint64 allowed = qint64(StrayInkShare * double(image.width()) * image.height());
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    qint64 ink = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (channelDistance(line[x], background) <= InkLevel) {
                continue;
            }
            const QPoint point(x, y);
            const bool isKnown = std::any_of(known.begin(), known.end(), [&](const QRect &rect) {
                return rect.contains(point);
            });
            if (!isKnown && ++ink > allowed) {
                return false;
            }
        }
    }
    return true;
}
