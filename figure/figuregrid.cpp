// Shared by the steps: pixels as rows (turned for horizontal strips); colour distance, median, mix.
#include "figuregrid.h"

namespace {

// Pixels are turned in tiles of this many a side, so that both the rows read and the rows
// written stay in the cache.
constexpr int Tile = 64;

} // namespace

FigureGrid::FigureGrid(const QImage &image, bool transposed) : m_transposed(transposed)
{
    // Without alpha every pixel reads with its alpha bits set, so equal colours compare equal.
    m_image = image.format() == QImage::Format_RGB32 ? image
                                                     : image.convertToFormat(QImage::Format_RGB32);
    m_width = transposed ? m_image.height() : m_image.width();
    m_height = transposed ? m_image.width() : m_image.height();
    if (!transposed) {
        return;
    }
    m_pixels.resize(std::size_t(m_width) * std::size_t(m_height));
    for (int y0 = 0; y0 < m_image.height(); y0 += Tile) {
        for (int x0 = 0; x0 < m_image.width(); x0 += Tile) {
            for (int y = y0; y < std::min(y0 + Tile, m_image.height()); ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(m_image.constScanLine(y));
                for (int x = x0; x < std::min(x0 + Tile, m_image.width()); ++x) {
                    m_pixels[std::size_t(x) * std::size_t(m_width) + std::size_t(y)] = line[x];
                }
            }
        }
    }
    m_image = QImage();
}

std::optional<double> mixShare(QRgb color, QRgb toward, QRgb from, double tolerance)
{
    const int toToward[] = { qRed(toward) - qRed(from), qGreen(toward) - qGreen(from),
                             qBlue(toward) - qBlue(from) };
    const int toColor[] = { qRed(color) - qRed(from), qGreen(color) - qGreen(from),
                            qBlue(color) - qBlue(from) };
    int length = 0;
    int along = 0;
    for (int c = 0; c < 3; ++c) {
        length += toToward[c] * toToward[c];
        along += toToward[c] * toColor[c];
    }
    if (length == 0) {
        return std::nullopt;
    }
    const double share = double(along) / length;
    for (int c = 0; c < 3; ++c) {
        if (std::abs(toColor[c] - share * toToward[c]) > tolerance) {
            return std::nullopt;
        }
    }
    return share;
}
