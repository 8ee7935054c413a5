#include "ticklabelfinder.h"

#include "labelreader.h"
#include "scalepicture.h"

std::vector<TickLabel> findTickLabels(const ScalePicture &picture, const BarStrip &strip,
                                      LabelReader &reader)
{
    (void)picture;
    (void)strip;
    (void)reader;
    return {};
}
