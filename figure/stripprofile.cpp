// Strip profile: the colours along a strip, and the blocks or plateaus they come in.
#include "stripprofile.h"

#include "figuregrid.h"
#include "foundbar.h"
#include "pixelsource.h"
#include "stripsteps.h"

#include <QImage>

#include <algorithm>

namespace {

// The picture's colours along the strip, as a QImage the strip profile reads.
QImage imageOf(const PixelSource &picture, const BarStrip &strip)
{
    // The image holds only the strip's rectangle, so the strip's top left pixel lands at (0, 0)
    // and picture coordinates no longer apply to it.
    QImage image(strip.rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < strip.rect.height(); ++y) {
        for (int x = 0; x < strip.rect.width(); ++x) {
            const ColorValue color = picture.pixel(strip.rect.left() + x, strip.rect.top() + y);
            // A position without a pixel is stored as black and enters the medians like any other
            // colour.
            image.setPixel(x, y,
                           color == NoPixel ? qRgb(0, 0, 0)
                                            : qRgb(redOf(color), greenOf(color), blueOf(color)));
        }
    }
    return image;
}

} // namespace

std::vector<QRgb> stripColors(const QImage &image, const BarStrip &strip)
{
    const int thickness = strip.thickness();
    // At a thickness of 5 the pixels 1 to 3 across are read; at 4 all of them, 0 to 3, are.
    const int inset = thickness >= 5 ? 1 : 0;
    std::vector<QRgb> colors;
    colors.reserve(std::size_t(strip.length()));
    ChannelMedian median;
    for (int along = 0; along < strip.length(); ++along) {
        median.clear();
        for (int across = inset; across < thickness - inset; ++across) {
            const int x =
                    strip.isVertical() ? strip.rect.left() + across : strip.rect.left() + along;
            const int y = strip.isVertical() ? strip.rect.top() + along : strip.rect.top() + across;
            median.add(image.pixel(x, y));
        }
        colors.push_back(median.value());
    }
    return colors;
}

std::vector<ColorBlock> colorSteps(const std::vector<QRgb> &colors)
{
    // Long blocks read through noise as they do stored without loss; short ones, or levels a few
    // steps apart, only without loss.
    std::vector<ColorBlock> blocks = stepsThroughNoise(colors);
    if (blocks.empty()) {
        blocks = exactSteps(colors);
    }
    return blocks;
}

std::vector<ColorBlock> colorPlateaus(const std::vector<QRgb> &colors, int noise)
{
    std::vector<ColorBlock> plateaus;
    const int length = int(colors.size());
    int start = 0;
    while (start < length) {
        int end = start;
        // Each colour is measured against the plateau's first, not its neighbour, so a slow
        // gradient cannot drift on within one plateau: with noise 2, greys 10, 11, 12, 13 part
        // before 13.
        while (end + 1 < length
               && channelDistance(colors[std::size_t(end + 1)], colors[std::size_t(start)])
                          <= noise) {
            ++end;
        }
        // The colour is the sample at the middle index, rounded down (5 for a plateau from 4 to
        // 7), not an average.
        plateaus.push_back({ start, end, colors[std::size_t((start + end) / 2)] });
        start = end + 1;
    }
    return plateaus;
}

std::vector<QRgb> barColors(const PixelSource &picture, const FoundBar &bar)
{
    // The strip is moved to the origin to match the cropped image from imageOf(); its size and
    // orientation stay.
    const BarStrip local{ QRect(QPoint(0, 0), bar.strip.rect.size()), bar.strip.orientation };
    std::vector<QRgb> colors = stripColors(imageOf(picture, bar.strip), local);
    const bool fromStart =
            bar.strip.isVertical() ? bar.from.y() <= bar.to.y() : bar.from.x() <= bar.to.x();
    // stripColors() reads from the top or left, so a vertical bar with its low end at y 200 and
    // its high end at y 20 is turned round here.
    if (!fromStart) {
        std::reverse(colors.begin(), colors.end());
    }
    return colors;
}
