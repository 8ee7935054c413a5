#ifndef CLI_BARPIXELVALUES_H
#define CLI_BARPIXELVALUES_H

#include "barendcheck.h"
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
    BarEndCheck m_ends;
};

#endif
