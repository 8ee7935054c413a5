#include "figuregrid.h"

FigureGrid::FigureGrid(const QImage &image, bool transposed) : m_transposed(transposed)
{
    const QImage source = image.format() == QImage::Format_RGB32
                                  ? image
                                  : image.convertToFormat(QImage::Format_RGB32);
    m_width = transposed ? source.height() : source.width();
    m_height = transposed ? source.width() : source.height();
    m_pixels.resize(std::size_t(m_width) * std::size_t(m_height));
    for (int y = 0; y < source.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            if (transposed) {
                m_pixels[std::size_t(x) * std::size_t(m_width) + y] = line[x] | 0xFF000000u;
            } else {
                m_pixels[std::size_t(y) * std::size_t(m_width) + x] = line[x] | 0xFF000000u;
            }
        }
    }
}
