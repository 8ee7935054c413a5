// Shared by the steps: pixels as rows (turned for horizontal strips); colour distance, median, mix.
#ifndef FIGURE_FIGUREGRID_H
#define FIGURE_FIGUREGRID_H

#include <QImage>
#include <QRgb>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

/// A figure's pixels, as they are or turned a quarter (columns as rows), so that one search
/// for vertical strips finds horizontal ones too.
class FigureGrid
{
public:
    FigureGrid(const QImage &image, bool transposed);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool isTransposed() const { return m_transposed; }
    QRgb at(int x, int y) const { return row(y)[x]; }
    const QRgb *row(int y) const
    {
        return m_transposed ? m_pixels.data() + std::size_t(y) * std::size_t(m_width)
                            : reinterpret_cast<const QRgb *>(m_image.constScanLine(y));
    }

private:
    int m_width = 0;
    int m_height = 0;
    bool m_transposed = false;
    // The picture as it is is read in place; turned, its pixels are copied.
    QImage m_image;
    std::vector<QRgb> m_pixels;
};

/// The median, for red, green and blue separately, of the colours added: of k values of a
/// channel sorted, the one at index k / 2.
class ChannelMedian
{
public:
    void clear()
    {
        m_red.clear();
        m_green.clear();
        m_blue.clear();
    }
    void add(QRgb color)
    {
        m_red.push_back(qRed(color));
        m_green.push_back(qGreen(color));
        m_blue.push_back(qBlue(color));
    }
    /// Needs at least one colour added.
    QRgb value() { return qRgb(middle(m_red), middle(m_green), middle(m_blue)); }

private:
    static int middle(std::vector<int> &values)
    {
        const auto centre = values.begin() + std::ptrdiff_t(values.size() / 2);
        std::nth_element(values.begin(), centre, values.end());
        return *centre;
    }

    std::vector<int> m_red;
    std::vector<int> m_green;
    std::vector<int> m_blue;
};

/// How much of toward a colour mixes into from (0 for from itself, 1 for toward), when every
/// channel of the colour lies within tolerance of that mix; nothing when it does not or when
/// the two are one colour.
std::optional<double> mixShare(QRgb color, QRgb toward, QRgb from, double tolerance);

/// The largest difference of one channel between two colours.
inline int channelDistance(QRgb a, QRgb b)
{
    const int red = std::abs(qRed(a) - qRed(b));
    const int green = std::abs(qGreen(a) - qGreen(b));
    const int blue = std::abs(qBlue(a) - qBlue(b));
    return std::max(red, std::max(green, blue));
}

/// The squared distance of two colours in the colour cube.
inline int squaredDistance(QRgb a, QRgb b)
{
    const int red = qRed(a) - qRed(b);
    const int green = qGreen(a) - qGreen(b);
    const int blue = qBlue(a) - qBlue(b);
    return red * red + green * green + blue * blue;
}

#endif
