#include "runningmedian.h"

#include "mediansampler.h"
#include "pixelsource.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int Channels = 3;
constexpr int Levels = 256;
// A channel's 256 levels in 16 coarse bins of 16: the median's coarse bin is found in the
// window's 16 sums, kept up to date at every step, and only that bin's 16 fine counts are
// brought up to date, which is what keeps a step cheap whatever the radius.
constexpr int CoarseBins = 16;
constexpr int BinLevels = Levels / CoarseBins;
// The coarse counts and a bin's fine counts are searched alike, 16 at a time.
static_assert(CoarseBins == BinLevels);

// A column holds at most 2R + 1 pixels, so its counts fit a byte; a window of (2R + 1)^2 pixels
// fits 16 bits.
static_assert(2 * MaximumMedianRadius + 1 <= 255);
static_assert((2 * MaximumMedianRadius + 1) * (2 * MaximumMedianRadius + 1) <= 65535);

// With several strips, a band holds about this many points (16 MB) so that each strip's
// histograms, built anew for every band, are built seldom.
constexpr std::int64_t BandPoints = std::int64_t(1) << 22;

int channelOf(ColorValue value, int channel)
{
    return (value >> (8 * channel)) & 0xFF;
}

} // namespace

// The histograms of the columns first - R ... last + R inside the picture over the rows of one
// square's height, and of the square sliding across them; medians of one row at a time.
class RunningMedian::Strip
{
public:
    Strip(const PixelSource &picture, int radius, std::int64_t first, std::int64_t last);

    // Makes the column histograms those of the squares around row: by sliding down from the
    // row before, or anew.
    void moveTo(std::int64_t row);
    // The medians of columns first ... last of the row moved to.
    void readRow(ColorValue *values);

private:
    // The columns whose fine counts of one coarse bin the window's hold; from > to for none.
    struct Held
    {
        std::int64_t from = 0;
        std::int64_t to = -1;
    };

    template <bool adding> void countRow(std::int64_t row);
    void clear();
    template <bool adding> void countCoarse(std::int64_t column);
    using FineCounts = std::array<std::uint16_t, BinLevels>;
    template <bool adding>
    void countFine(FineCounts &counts, std::size_t segment, std::int64_t column) const;
    const std::uint16_t *fineCounts(int channel, int bin, std::int64_t from, std::int64_t to);
    int median(int channel, int middle, std::int64_t from, std::int64_t to);

    const PixelSource &m_picture;
    std::int64_t m_width;
    std::int64_t m_height;
    int m_radius;
    std::int64_t m_first;
    std::int64_t m_last;
    // The columns held: those of the picture the squares of first ... last reach.
    std::int64_t m_from;
    std::int64_t m_to;
    std::size_t m_columns;
    // Per column: its pixels, and their counts in the coarse bins of each channel, side by side.
    std::vector<std::uint8_t> m_pixels;
    std::vector<std::uint8_t> m_coarseCounts;
    // Per coarse bin of a channel (a segment), the fine counts of every column in turn: the
    // window sliding across reads each segment's columns one after the other, as the memory
    // lies, rather than a far-off line for every column.
    std::vector<std::uint8_t> m_fineCounts;
    std::int64_t m_row = 0;
    bool m_placed = false;

    // The window: its pixels, its coarse counts, and the fine counts of the bins last needed.
    int m_count = 0;
    std::array<std::uint16_t, Channels * CoarseBins> m_coarse{};
    std::array<FineCounts, Channels * CoarseBins> m_fine{};
    std::array<Held, Channels * CoarseBins> m_held{};
    // Where the last median of each channel was found: its coarse bin and its level in the bin.
    std::array<int, Channels> m_lastBin{};
    std::array<int, Channels> m_lastLevel{};
};

RunningMedian::Strip::Strip(const PixelSource &picture, int radius, std::int64_t first,
                            std::int64_t last)
    : m_picture(picture),
      m_width(picture.width()),
      m_height(picture.height()),
      m_radius(radius),
      m_first(first),
      m_last(last),
      m_from(std::max<std::int64_t>(first - radius, 0)),
      m_to(std::min<std::int64_t>(last + radius, m_width - 1)),
      m_columns(std::size_t(m_to - m_from + 1)),
      m_pixels(m_columns),
      m_coarseCounts(m_columns * Channels * CoarseBins),
      m_fineCounts(m_columns * Channels * Levels)
{ }

void RunningMedian::Strip::clear()
{
    std::fill(m_pixels.begin(), m_pixels.end(), 0);
    std::fill(m_coarseCounts.begin(), m_coarseCounts.end(), 0);
    std::fill(m_fineCounts.begin(), m_fineCounts.end(), 0);
}

template <bool adding> void RunningMedian::Strip::countRow(std::int64_t row)
{
    if (row < 0 || row >= m_height) {
        return;
    }
    for (std::int64_t x = m_from; x <= m_to; ++x) {
        const ColorValue value = m_picture.pixel(x, row);
        // Only a picture that leaves holes inside itself gives no pixel here; medianColor()
        // skips those too.
        if (value == NoPixel) {
            continue;
        }
        const std::size_t index = std::size_t(x - m_from);
        for (int channel = 0; channel < Channels; ++channel) {
            const int level = channelOf(value, channel);
            const std::size_t segment = std::size_t(channel * CoarseBins + level / BinLevels);
            auto &coarse = m_coarseCounts[index * Channels * CoarseBins + segment];
            auto &fine = m_fineCounts[(segment * m_columns + index) * BinLevels
                                      + std::size_t(level % BinLevels)];
            if constexpr (adding) {
                ++fine;
                ++coarse;
            } else {
                --fine;
                --coarse;
            }
        }
        if constexpr (adding) {
            ++m_pixels[index];
        } else {
            --m_pixels[index];
        }
    }
}

void RunningMedian::Strip::moveTo(std::int64_t row)
{
    if (m_placed && row == m_row) {
        return;
    }
    const std::int64_t side = 2 * std::int64_t(m_radius) + 1;
    if (m_placed && row > m_row && row - m_row < side) {
        for (; m_row < row; ++m_row) {
            countRow<false>(m_row - m_radius);
            countRow<true>(m_row + m_radius + 1);
        }
        return;
    }
    clear();
    for (std::int64_t y = row - m_radius; y <= row + m_radius; ++y) {
        countRow<true>(y);
    }
    m_row = row;
    m_placed = true;
}

template <bool adding> void RunningMedian::Strip::countCoarse(std::int64_t column)
{
    const std::size_t index = std::size_t(column - m_from);
    const std::uint8_t *counts = m_coarseCounts.data() + index * Channels * CoarseBins;
    for (std::size_t bin = 0; bin < m_coarse.size(); ++bin) {
        if constexpr (adding) {
            m_coarse[bin] = std::uint16_t(m_coarse[bin] + counts[bin]);
        } else {
            m_coarse[bin] = std::uint16_t(m_coarse[bin] - counts[bin]);
        }
    }
    m_count += adding ? m_pixels[index] : -m_pixels[index];
}

template <bool adding>
void RunningMedian::Strip::countFine(FineCounts &counts, std::size_t segment,
                                     std::int64_t column) const
{
    // 16 byte counts onto 16 wider ones: a few vector instructions, once the bytes are a copy
    // the compiler need not fear to alias the counts.
    std::array<std::uint8_t, BinLevels> levels;
    std::memcpy(levels.data(),
                m_fineCounts.data()
                        + (segment * m_columns + std::size_t(column - m_from)) * BinLevels,
                BinLevels);
    for (int level = 0; level < BinLevels; ++level) {
        if constexpr (adding) {
            counts[level] = std::uint16_t(counts[level] + levels[level]);
        } else {
            counts[level] = std::uint16_t(counts[level] - levels[level]);
        }
    }
}

const std::uint16_t *RunningMedian::Strip::fineCounts(int channel, int bin, std::int64_t from,
                                                      std::int64_t to)
{
    const std::size_t segment = std::size_t(channel * CoarseBins + bin);
    FineCounts &counts = m_fine[segment];
    Held &held = m_held[segment];
    // The window only moves right along a row: the columns it left are taken out and those it
    // reached added, unless counting the window's columns afresh is less work.
    const bool behind = held.from <= held.to && held.from <= from && held.to <= to;
    if (behind && (from - held.from) + (to - held.to) < to - from + 1) {
        for (std::int64_t column = held.from; column < from && column <= held.to; ++column) {
            countFine<false>(counts, segment, column);
        }
        for (std::int64_t column = std::max(held.to + 1, from); column <= to; ++column) {
            countFine<true>(counts, segment, column);
        }
    } else {
        counts.fill(0);
        for (std::int64_t column = from; column <= to; ++column) {
            countFine<true>(counts, segment, column);
        }
    }
    held = Held{ from, to };
    return counts.data();
}

namespace {

// Row n keeps the first n of 16 counts: a sum over all 16 through it has no branch, and takes
// a few vector instructions.
constexpr auto FirstCounts = [] {
    std::array<std::array<std::uint16_t, BinLevels>, BinLevels + 1> masks{};
    for (int kept = 0; kept <= BinLevels; ++kept) {
        for (int i = 0; i < kept; ++i) {
            masks[std::size_t(kept)][std::size_t(i)] = 0xFFFF;
        }
    }
    return masks;
}();

// The first of 16 counts that brings the values before it, plus below, past middle; below gets
// the values before it. The search starts where the last one ended: neighbouring windows share
// nearly all their pixels, so it seldom moves far.
int firstPast(const std::uint16_t *counts, int middle, int &below, int start)
{
    const std::uint16_t *mask = FirstCounts[std::size_t(start)].data();
    // A window's counts add up to at most (2R + 1)^2, within 16 bits.
    std::uint16_t first = 0;
    for (int i = 0; i < BinLevels; ++i) {
        first = std::uint16_t(first + (counts[i] & mask[i]));
    }
    int sum = below + first;
    int index = start;
    while (sum > middle) {
        --index;
        sum -= counts[index];
    }
    while (sum + counts[index] <= middle) {
        sum += counts[index];
        ++index;
    }
    below = sum;
    return index;
}

} // namespace

// The level at sorted index middle of the window's values of the channel, as medianColor()
// takes it: the first level whose count brings the values up to it past middle.
int RunningMedian::Strip::median(int channel, int middle, std::int64_t from, std::int64_t to)
{
    int below = 0;
    const int bin =
            firstPast(m_coarse.data() + channel * CoarseBins, middle, below, m_lastBin[channel]);
    const int level =
            firstPast(fineCounts(channel, bin, from, to), middle, below, m_lastLevel[channel]);
    m_lastBin[channel] = bin;
    m_lastLevel[channel] = level;
    return bin * BinLevels + level;
}

void RunningMedian::Strip::readRow(ColorValue *values)
{
    // The column histograms changed with the row: every window count is made anew.
    m_coarse.fill(0);
    m_count = 0;
    m_held.fill(Held());
    std::int64_t from = std::max<std::int64_t>(m_first - m_radius, 0);
    std::int64_t to = std::min<std::int64_t>(m_first + m_radius, m_width - 1);
    for (std::int64_t column = from; column <= to; ++column) {
        countCoarse<true>(column);
    }
    for (std::int64_t x = m_first; x <= m_last; ++x) {
        if (x > m_first) {
            if (x + m_radius < m_width) {
                countCoarse<true>(x + m_radius);
                to = x + m_radius;
            }
            if (x - m_radius - 1 >= 0) {
                countCoarse<false>(x - m_radius - 1);
                from = x - m_radius;
            }
        }
        if (m_count == 0) {
            *values++ = NoPixel;
            continue;
        }
        const int middle = (m_count - 1) / 2;
        *values++ = colorValue(median(0, middle, from, to), median(1, middle, from, to),
                               median(2, middle, from, to));
    }
}

RunningMedian::RunningMedian(const PixelSource &picture, int radius, std::int64_t left,
                             std::int64_t top, std::int64_t width, std::int64_t height,
                             int stripWidth)
    : m_picture(picture),
      m_radius(std::clamp(radius, 0, MaximumMedianRadius)),
      m_stripWidth(std::max(stripWidth, 1)),
      m_width(std::max(picture.width(), 0)),
      m_height(std::max(picture.height(), 0))
{
    if (m_radius == 0 || width < 1 || height < 1 || m_width < 1 || m_height < 1) {
        return;
    }
    // The last point the rectangle reaches, without going past the largest 64-bit number: the
    // picture's reach is far from it.
    const auto cut = [this](std::int64_t start, std::int64_t size, std::int64_t pictureSize,
                            std::int64_t &first, std::int64_t &last) {
        const std::int64_t reachEnd = pictureSize - 1 + m_radius;
        first = std::max<std::int64_t>(start, -m_radius);
        last = start > reachEnd - (size - 1) ? reachEnd : start + (size - 1);
    };
    cut(left, width, m_width, m_left, m_right);
    cut(top, height, m_height, m_top, m_bottom);
    if (m_left > m_right || m_top > m_bottom) {
        m_left = 0;
        m_right = -1;
    }
}

RunningMedian::~RunningMedian() = default;

void RunningMedian::computeBand(std::int64_t top)
{
    const std::int64_t columns = m_right - m_left + 1;
    if (columns <= m_stripWidth) {
        if (!m_strip) {
            m_strip = std::make_unique<Strip>(m_picture, m_radius, m_left, m_right);
        }
        m_band.resize(std::size_t(columns));
        m_strip->moveTo(top);
        m_strip->readRow(m_band.data());
        m_bandTop = top;
        m_bandRows = 1;
        return;
    }
    // Too wide for one strip's histograms: a band of rows is computed strip by strip, each
    // strip's histograms sliding down the band.
    const std::int64_t rows = std::clamp<std::int64_t>(BandPoints / columns, 1, m_bottom - top + 1);
    m_band.resize(std::size_t(rows * columns));
    for (std::int64_t first = m_left; first <= m_right; first += m_stripWidth) {
        const std::int64_t last = std::min<std::int64_t>(first + m_stripWidth - 1, m_right);
        Strip strip(m_picture, m_radius, first, last);
        for (std::int64_t row = 0; row < rows; ++row) {
            strip.moveTo(top + row);
            strip.readRow(m_band.data() + row * columns + (first - m_left));
        }
    }
    m_bandTop = top;
    m_bandRows = rows;
}

ColorValue RunningMedian::value(std::int64_t x, std::int64_t y)
{
    if (m_radius == 0) {
        return m_picture.pixel(x, y);
    }
    // No pixel of the square lies inside the picture; nothing is read, and nothing near the
    // 64-bit limits is added to.
    if (x < -m_radius || y < -m_radius || x - m_radius >= m_width || y - m_radius >= m_height) {
        return NoPixel;
    }
    if (x < m_left || x > m_right || y < m_top || y > m_bottom) {
        return medianColor(m_picture, x, y, m_radius).value;
    }
    if (y < m_bandTop || y >= m_bandTop + m_bandRows) {
        computeBand(y);
    }
    return m_band[std::size_t((y - m_bandTop) * (m_right - m_left + 1) + (x - m_left))];
}
