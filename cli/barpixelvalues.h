#ifndef CLI_BARPIXELVALUES_H
#define CLI_BARPIXELVALUES_H

#include "barvaluemap.h"
#include "pixelvalues.h"

#include <cstdint>
#include <vector>

/// The values of a colour bar read at given points (--bar X1 Y1 X2 Y2): each colour takes the
/// value of its nearest bar point, as BarValueMap gives it.
class BarPixelValues : public PixelValues
{
public:
    BarPixelValues(const std::vector<IndexedColor> &barColors, std::int64_t pointCount,
                   const BarRange &range, int tolerance);

    bool isEmpty() const { return m_map.isEmpty(); }
    PixelValue valueOf(ColorValue color) override;

private:
    BarValueMap m_map;
    std::int64_t m_lastPoint;
    // The colours of the first and the last point, NoPixel where the point is off the picture.
    ColorValue m_lowColor = NoPixel;
    ColorValue m_highColor = NoPixel;
};

/// The squared distance of two colours: the red, green and blue differences squared and added.
int colorDistanceSquared(ColorValue a, ColorValue b);

#endif
