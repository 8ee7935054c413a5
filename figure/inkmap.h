// Finding tick labels, second step: the ink beside a bar, its frame and its pieces of ink.
#ifndef FIGURE_INKMAP_H
#define FIGURE_INKMAP_H

#include <QRect>
#include <QRgb>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

struct BarStrip;

// The label finder's own parts, shared between its steps' files. Their short names (Component,
// Tick) would meet other steps' helpers of the same name in one program; a namespace of their
// own keeps them apart.
namespace LabelFinding {

class SideView;

// A pixel is ink when it differs from the background by at least this fraction of the largest
// difference beside the bar, and never by less than MinimumInk (compression noise).
constexpr double InkFraction = 0.45;
constexpr int MinimumInk = 48;

inline int distance(QRgb a, QRgb b)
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
    // Takes the pixel (u, v) into the component.
    void include(int u, int v)
    {
        uMin = std::min(uMin, u);
        uMax = std::max(uMax, u);
        vMin = std::min(vMin, v);
        vMax = std::max(vMax, v);
        ++count;
    }
};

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

// The difference of every pixel beside the bar from the background, the ink threshold, and
// the frame's lines along the bar's edge.
InkMap inkMap(const SideView &view, const BarStrip &strip, QRgb background);

// Ends the ink map before the first row beyond the frame that is ink along most of the strip's
// length, when there is room for labels before it: the plot beside a bar with its labels
// between them (a legend over a heat map). Noise or a photograph beside the bar starts at once
// and is left whole.
void endBeforeSolidInk(InkMap &ink, const BarStrip &strip, const SideView &view);

// 8-connected components of the ink from frameEnd outwards.
void findComponents(InkMap &ink, const SideView &view);

} // namespace LabelFinding

#endif
