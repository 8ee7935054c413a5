#include "barfinder.h"

#include "scalepicture.h"

std::vector<FoundBar> findBars(const ScalePicture &picture, LabelReader *reader)
{
    (void)picture;
    (void)reader;
    return {};
}
