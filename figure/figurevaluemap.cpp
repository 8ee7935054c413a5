#include "figurevaluemap.h"

#include "pixelsource.h"

struct FigureValueMap::Data
{
};

FigureValueMap::FigureValueMap(const PixelSource &picture, const FoundBar &bar,
                               const BarRange &range, int tolerance)
    : m_data(std::make_unique<Data>())
{
    (void)picture;
    (void)bar;
    (void)range;
    (void)tolerance;
}

FigureValueMap::~FigureValueMap() = default;

std::optional<double> FigureValueMap::valueOf(ColorValue color)
{
    (void)color;
    return std::nullopt;
}

std::optional<double> FigureValueMap::fractionOf(ColorValue color)
{
    (void)color;
    return std::nullopt;
}
