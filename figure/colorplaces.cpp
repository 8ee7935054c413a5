// Value map: the colours a bar shows at two places far apart, which tell no one value.
#include "colorplaces.h"

#include <algorithm>
#include <cmath>

namespace {

// Two places of a colour this share of the bar's length apart, or less, give values close
// enough to each other that the colour still tells its value (noise beside a colour, a map
// that wavers a little); farther apart, it may stand for values a tenth of the range apart.
constexpr double ApartShare = 0.1;
// A colour that leaves for at most this share of the bar's length, or MinimumHole positions,
// stays in one place: noise beside the edge of its stretch parts no place.
constexpr double HoleShare = 0.03;
constexpr double MinimumHole = 8;
// In a picture stored without loss a pixel shows the colour drawn: one this much nearer to one
// place than to another tells that place (a pixel blended between two cells comes no nearer
// the other).
constexpr double PlaceMargin = 15;
// In a picture stored with loss, the bar's colours blur where they change fast: a pixel cannot
// tell two places whose colours lie within the tolerance of each other. Its colour keeps half
// the resolution, in blocks of 8, so the bar's ends blur with its frame over EndStretch
// positions, and a colour near one end may read up to EndBlur from itself near the other.
constexpr double EndStretch = 16;
constexpr double EndBlur = 24;

double colorDistance(QRgb a, QRgb b)
{
    const int red = qRed(a) - qRed(b);
    const int green = qGreen(a) - qGreen(b);
    const int blue = qBlue(a) - qBlue(b);
    return std::sqrt(double(red * red + green * green + blue * blue));
}

// The distance of color from the line between two neighbouring colours of a bar: a map that
// changes fast skips colours between two pixels of its bar, and a cell may show one of those.
double distanceFromBetween(QRgb color, QRgb a, QRgb b)
{
    const double dr = qRed(b) - qRed(a);
    const double dg = qGreen(b) - qGreen(a);
    const double db = qBlue(b) - qBlue(a);
    const double span = dr * dr + dg * dg + db * db;
    if (span <= 0) {
        return colorDistance(color, a);
    }
    const double t = std::clamp(((qRed(color) - qRed(a)) * dr + (qGreen(color) - qGreen(a)) * dg
                                 + (qBlue(color) - qBlue(a)) * db)
                                        / span,
                                0.0, 1.0);
    const double er = qRed(a) + t * dr - qRed(color);
    const double eg = qGreen(a) + t * dg - qGreen(color);
    const double eb = qBlue(a) + t * db - qBlue(color);
    return std::sqrt(er * er + eg * eg + eb * eb);
}

} // namespace

ColorPlaces::ColorPlaces(const std::vector<double> &positions, const std::vector<QRgb> &colors,
                         double length, int tolerance, bool continuous, bool blurred)
    : m_positions(positions),
      m_colors(colors),
      m_length(length),
      m_tolerance(tolerance),
      m_continuous(continuous),
      m_blurred(blurred),
      m_mayComeBack(colors.size(), false)
{
    // -1 near the low end, 1 near the high end, 0 between.
    const auto endOf = [&](std::size_t i) {
        return m_positions[i] <= EndStretch ? -1 : m_positions[i] >= length - EndStretch ? 1 : 0;
    };
    for (std::size_t i = 0; i < m_colors.size(); ++i) {
        if (m_blurred) {
            const int end = endOf(i);
            m_mayComeBack[i] = atTwoPlaces([&](std::size_t j) {
                const double reach = m_tolerance + (end != 0 && endOf(j) == -end ? EndBlur : 0);
                return distanceFrom(m_colors[i], j) <= reach;
            });
            continue;
        }
        // A colour within the tolerance of this one and of another far along the bar.
        for (std::size_t j = 0; j < m_colors.size() && !m_mayComeBack[i]; ++j) {
            m_mayComeBack[i] = std::abs(m_positions[j] - m_positions[i]) > ApartShare * length
                               && distanceFrom(m_colors[i], j) <= 2 * m_tolerance;
        }
    }
}

double ColorPlaces::distanceFrom(QRgb color, std::size_t j) const
{
    // A stepped bar shows its blocks' colours and nothing between them.
    if (!m_continuous || j + 1 == m_colors.size()) {
        return colorDistance(color, m_colors[j]);
    }
    return distanceFromBetween(color, m_colors[j], m_colors[j + 1]);
}

bool ColorPlaces::atTwoPlaces(const std::function<bool(std::size_t)> &isNear) const
{
    const double hole = std::max(HoleShare * m_length, MinimumHole);
    // The end of the first place and the start of the last: the places between lie between.
    double firstEnd = 0;
    double lastStart = 0;
    std::size_t last = 0;
    int places = 0;
    for (std::size_t j = 0; j < m_colors.size(); ++j) {
        if (!isNear(j)) {
            continue;
        }
        // Neighbouring colours of the bar (a stepped bar's blocks) are one place.
        if (places == 0 || (j > last + 1 && m_positions[j] - m_positions[last] > hole)) {
            ++places;
            lastStart = m_positions[j];
        }
        if (places == 1) {
            firstEnd = m_positions[j];
        }
        last = j;
    }
    return places >= 2 && lastStart - firstEnd > ApartShare * m_length;
}

bool ColorPlaces::liesAtTwoPlaces(QRgb color, std::size_t nearest) const
{
    if (m_blurred || !m_mayComeBack[nearest]) {
        return m_mayComeBack[nearest];
    }
    const double reach =
            std::min(m_tolerance, colorDistance(color, m_colors[nearest]) + PlaceMargin);
    return atTwoPlaces([&](std::size_t j) { return distanceFrom(color, j) <= reach; });
}
