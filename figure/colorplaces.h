// Value map: the colours a bar shows at two places far apart, which tell no one value.
#ifndef FIGURE_COLORPLACES_H
#define FIGURE_COLORPLACES_H

#include <QRgb>

#include <cstddef>
#include <functional>
#include <vector>

/// Where along a bar a colour lies: a map whose colours come back (a cyclic map, one that
/// repeats a band of colours) shows some at two places, and a pixel of such a colour may stand
/// for either value. A colour lies at a place of the bar where a run of the bar's colours next
/// to each other lies near it.
class ColorPlaces
{
public:
    /// The bar's colours and their positions along it, low end first; length is the position
    /// of its high end; tolerance (0 to 441) is the value map's. continuous: whether the bar
    /// shows the colours between neighbouring ones too (not a stepped bar's blocks). blurred:
    /// whether the bar was read from a picture stored with loss, which blurs its colours where
    /// they change fast.
    ColorPlaces(const std::vector<double> &positions, const std::vector<QRgb> &colors,
                double length, int tolerance, bool continuous, bool blurred);

    /// Whether color lies at two places of the bar farther apart than a tenth of its length.
    /// nearest is the index of the bar colour nearest to it, within the tolerance.
    bool liesAtTwoPlaces(QRgb color, std::size_t nearest) const;

private:
    // The distance of color from the bar's colour j, or from the colours between it and the next
    // on a continuous bar.
    double distanceFrom(QRgb color, std::size_t j) const;
    bool atTwoPlaces(const std::function<bool(std::size_t)> &isNear) const;

    std::vector<double> m_positions;
    std::vector<QRgb> m_colors;
    double m_length;
    double m_tolerance;
    bool m_continuous;
    bool m_blurred;
    // Whether a colour near this one of the bar's may lie at two places: in a picture stored
    // with loss, whether it does.
    std::vector<bool> m_mayComeBack;
};

#endif
