// Finding the data area: the data pixels of each row as runs, joined into regions.
#include "dataregions.h"

#include "areapixels.h"
#include "figuregrid.h"

#include <QImage>

#include <algorithm>
#include <array>

namespace {

// Seams of at most this many pixels between the cells of the data, the cells' colour blended
// with the background (a heat map drawn as a vector graphic and rendered), do not part it, as
// long as the cells on either side are alike to within MaximumBridgedStep. A line of the
// background's own colour parts it (a plot's margin in a light colour of the map stays apart);
// the regions it parts may join later (see joinedregion.cpp).
constexpr int MaximumGridLine = 2;
constexpr int MaximumBridgedStep = 48;
// In a compressed picture, between two cells of different colours, up to MaximumCellEdge
// pixels whose every channel lies between the cells' are their blurred edge, and part nothing.
constexpr int MaximumCellEdge = 4;
// The cells on either side of such an edge are at least this many pixels across.
constexpr int MinimumCell = 8;
// The runs of the rows above that a run may join: seams between the cells of the data, a
// pixel or two wide, part it no more than the next row does.
constexpr int LookedAbove = std::max(MaximumGridLine, MaximumCellEdge) + 1;

using RowsAbove = std::array<std::vector<std::size_t>, LookedAbove>;
// For each row above, the first of its runs that may still touch a run of this row.
using Cursors = std::array<std::size_t, LookedAbove>;

// A row of the picture, read for runs of data.
class DataRow
{
public:
    DataRow(const QImage &image, int y, const QRect &excluded, AreaPixels &pixels)
        : m_line(reinterpret_cast<const QRgb *>(image.constScanLine(y))),
          m_width(image.width()),
          m_besideBar(y >= excluded.top() && y <= excluded.bottom()),
          m_excluded(excluded),
          m_pixels(pixels)
    { }

    int width() const { return m_width; }
    bool isData(int at) const
    {
        return !(m_besideBar && at >= m_excluded.left() && at <= m_excluded.right())
               && m_pixels.isData(m_line[at]);
    }
    int runEnd(int start) const;

private:
    int acrossSeam(int x, int end) const;
    int acrossCellEdge(int x, int end) const;

    const QRgb *m_line;
    int m_width;
    bool m_besideBar;
    QRect m_excluded;
    AreaPixels &m_pixels;
};

// The last pixel of the run of data from start, across seams and cell edges to more data.
int DataRow::runEnd(int start) const
{
    int x = start;
    int end = x;
    while (x < m_width) {
        if (isData(x)) {
            end = x++;
            continue;
        }
        int next = acrossSeam(x, end);
        if (next < 0) {
            next = acrossCellEdge(x, end);
        }
        if (next < 0) {
            break;
        }
        x = next;
    }
    return end;
}

// Across a seam from x, after data up to end, to more data in the row: that data's first pixel,
// or -1.
int DataRow::acrossSeam(int x, int end) const
{
    int next = x;
    while (next < m_width && next - x < MaximumGridLine
           && m_pixels.isSeam(m_line[next], m_line[end])) {
        ++next;
    }
    if (next == x || next >= m_width || !isData(next)
        || channelDistance(m_line[next], m_line[end]) > MaximumBridgedStep
        || !m_pixels.seamReaches(m_line[next - 1], m_line[next])) {
        return -1;
    }
    return next;
}

// Across the edge between two cells from x, after data up to end, to the next: its first pixel,
// or -1.
int DataRow::acrossCellEdge(int x, int end) const
{
    int next = x;
    while (next < m_width && next - x < MaximumCellEdge && !isData(next)) {
        ++next;
    }
    if (next >= m_width || !isData(next)) {
        return -1;
    }
    for (int at = x; at < next; ++at) {
        if (!m_pixels.isCellEdge(m_line[at], m_line[end], m_line[next])) {
            return -1;
        }
    }
    // A cell beyond, not a few pixels of compression noise past a frame.
    for (int at = next; at < next + MinimumCell; ++at) {
        if (at >= m_width || !isData(at)) {
            return -1;
        }
    }
    return next;
}

// The runs of a picture found row by row, each joined with those of the rows above.
class RegionSearch
{
public:
    RegionSearch(const QImage &image, AreaPixels &pixels, const QRect &excluded)
        : m_image(image), m_pixels(pixels), m_excluded(excluded)
    { }

    DataRegions find();

private:
    void readRow(int y);
    void joinAbove(std::size_t index, Cursors &cursors);
    bool seamBetween(int y0, int y1, int first, int last) const;

    const QImage &m_image;
    AreaPixels &m_pixels;
    QRect m_excluded;
    DataRegions m_regions;
    RowsAbove m_rowsAbove;
    std::vector<std::size_t> m_currentRow;
};

DataRegions RegionSearch::find()
{
    for (int y = 0; y < m_image.height(); ++y) {
        readRow(y);
    }
    return std::move(m_regions);
}

void RegionSearch::readRow(int y)
{
    const DataRow row(m_image, y, m_excluded, m_pixels);
    m_currentRow.clear();
    Cursors cursors{};
    int x = 0;
    while (x < row.width()) {
        if (!row.isData(x)) {
            ++x;
            continue;
        }
        const int start = x;
        const int end = row.runEnd(x);
        x = end + 1;
        const std::size_t index = m_regions.runs.size();
        m_regions.runs.push_back({ y, start, end });
        m_regions.parents.push_back(int(index));
        m_currentRow.push_back(index);
        joinAbove(index, cursors);
    }
    std::rotate(m_rowsAbove.rbegin(), m_rowsAbove.rbegin() + 1, m_rowsAbove.rend());
    std::swap(m_rowsAbove.front(), m_currentRow);
    m_currentRow.clear();
}

// The runs of a row lie left to right: each row above is walked once per row.
void RegionSearch::joinAbove(std::size_t index, Cursors &cursors)
{
    std::vector<DataRun> &runs = m_regions.runs;
    const DataRun run = runs[index];
    for (std::size_t r = 0; r < m_rowsAbove.size(); ++r) {
        const std::vector<std::size_t> &row = m_rowsAbove[r];
        std::size_t &k = cursors[r];
        while (k < row.size() && runs[row[k]].last < run.first) {
            ++k;
        }
        for (std::size_t j = k; j < row.size() && runs[row[j]].first <= run.last; ++j) {
            const DataRun &other = runs[row[j]];
            const int a = m_regions.root(int(row[j]));
            const int b = m_regions.root(int(index));
            if (a != b
                && seamBetween(other.y, run.y, std::max(run.first, other.first),
                               std::min(run.last, other.last))) {
                m_regions.parents[std::size_t(std::max(a, b))] = std::min(a, b);
            }
        }
    }
}

// Whether the rows between y0 and y1 (both left out) part no data from first to last:
// a seam of at most MaximumGridLine rows between like data of rows y0 and y1 (below a seam
// crossed in row y0, the seam goes on), or the blurred edge between two cells.
bool RegionSearch::seamBetween(int y0, int y1, int first, int last) const
{
    const auto *above = reinterpret_cast<const QRgb *>(m_image.constScanLine(y0));
    const auto *below = reinterpret_cast<const QRgb *>(m_image.constScanLine(y1));
    const bool narrow = y1 - y0 - 1 <= MaximumGridLine;
    // A cell's edge is crossed along a cell's width, not a few pixels of noise.
    const bool wide = last - first + 1 >= MinimumCell;
    bool belowData = false;
    for (int x = first; x <= last; ++x) {
        if (!m_pixels.isData(above[x]) || !m_pixels.isData(below[x])) {
            continue;
        }
        belowData = true;
        bool seam = narrow
                    && (y1 == y0 + 1 || channelDistance(above[x], below[x]) <= MaximumBridgedStep);
        bool edge = wide;
        for (int y = y0 + 1; y < y1 && (seam || edge); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(m_image.constScanLine(y));
            seam = seam && m_pixels.isSeam(line[x], above[x])
                   && m_pixels.seamReaches(line[x], below[x]);
            edge = edge && m_pixels.isCellEdge(line[x], above[x], below[x]);
        }
        if (!seam && !edge) {
            return false;
        }
    }
    return belowData || y1 == y0 + 1;
}

} // namespace

int DataRegions::root(int i)
{
    while (parents[std::size_t(i)] != i) {
        parents[std::size_t(i)] = parents[std::size_t(parents[std::size_t(i)])];
        i = parents[std::size_t(i)];
    }
    return i;
}

std::vector<qint64> DataRegions::sizes()
{
    std::vector<qint64> pixels(runs.size(), 0);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        pixels[std::size_t(root(int(i)))] += runs[i].last - runs[i].first + 1;
    }
    return pixels;
}

std::vector<QRect> DataRegions::bounds()
{
    std::vector<QRect> rects(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        rects[std::size_t(root(int(i)))] |=
                QRect(QPoint(runs[i].first, runs[i].y), QPoint(runs[i].last, runs[i].y));
    }
    return rects;
}

DataRegions findDataRegions(const QImage &image, AreaPixels &pixels, const QRect &excluded)
{
    return RegionSearch(image, pixels, excluded).find();
}
