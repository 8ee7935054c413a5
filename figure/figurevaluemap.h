// Value map: colours turned into values through a found bar, finer than a value a pixel.
#ifndef FIGURE_FIGUREVALUEMAP_H
#define FIGURE_FIGUREVALUEMAP_H

#include "barrange.h"
#include "colorvalue.h"
#include "figurebackground.h"
#include "foundbar.h"

#include <memory>
#include <optional>

class PixelSource;

/// Turns colours into values through a found colour bar, finer than one value per bar pixel:
/// on a continuous bar a colour between two neighbouring bar colours takes a value between
/// theirs; on a stepped bar every colour of a block takes the middle of the block's values.
/// The bar is read along its centre line, each point the median across the strip.
///
/// Some colours near the bar's tell no value, and have none: the figure's background (an empty
/// cell shown white beside a diverging map's near-white middle), unless the bar itself shows
/// that very colour; and a colour the bar shows at two places far apart (a map whose colours
/// come back), which may stand for either value.
class FigureValueMap
{
public:
    /// Why a colour has no value although it may lie near the bar's colours.
    enum class Withheld {
        No, ///< it has a value, or lies near none of the bar's colours
        Background, ///< it lies near the bar's colours, but shows the figure's background
        TwoPlaces, ///< its nearest bar colour lies at two places of the bar farther apart than
                   ///< a tenth of its length
    };

    /// What a colour reads as: the fraction of the way from bar.from to bar.to (0 to 1), or
    /// nothing, and why.
    struct Reading
    {
        std::optional<double> fraction;
        Withheld withheld = Withheld::No;
    };

    /// range gives the values at bar.from and bar.to; tolerance (0 to 441) is the largest
    /// distance of a colour from the bar's colours that still has a value. look gives the
    /// figure's background, if any is to have no value, and whether the picture was stored with
    /// loss.
    FigureValueMap(const PixelSource &picture, const FoundBar &bar, const BarRange &range,
                   int tolerance, const FigureLook &look = {});
    ~FigureValueMap();
    FigureValueMap(const FigureValueMap &) = delete;
    FigureValueMap &operator=(const FigureValueMap &) = delete;

    /// The value of color, nothing for no value.
    std::optional<double> valueOf(ColorValue color);
    /// The fraction of the way from bar.from to bar.to (0 to 1) that color stands for, nothing
    /// for no value.
    std::optional<double> fractionOf(ColorValue color);
    /// The fraction color stands for, or why it stands for none.
    Reading readingOf(ColorValue color);

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

#endif
