#include "barvaluemap.h"

#include "valuetext.h"

namespace {

constexpr int PageBits = 12;
constexpr std::uint32_t PageSize = 1u << PageBits;
constexpr std::uint32_t PageCount = (1u << 24) / PageSize;

constexpr std::uint32_t NotMatched = 0;
constexpr std::uint32_t NoValue = 1;
constexpr std::uint32_t FirstMatch = 2;

} // namespace

BarValueMap::BarValueMap(const std::vector<IndexedColor> &barColors, std::int64_t pointCount,
                         const BarRange &range, int tolerance)
    : m_nearest(barColors, tolerance * tolerance),
      m_pointCount(pointCount),
      m_range(range),
      m_pages(PageCount)
{ }

BarValueMap::~BarValueMap() = default;

std::uint32_t BarValueMap::lookUp(ColorValue color)
{
    if (color < 0) {
        return NoValue;
    }
    const auto key = std::uint32_t(color) & 0xFFFFFF;
    std::unique_ptr<std::uint32_t[]> &page = m_pages[key >> PageBits];
    if (!page) {
        page = std::make_unique<std::uint32_t[]>(PageSize);
    }
    std::uint32_t &entry = page[key & (PageSize - 1)];
    if (entry != NotMatched) {
        return entry;
    }
    const std::int64_t point = m_nearest.nearest(color);
    if (point < 0) {
        entry = NoValue;
        return entry;
    }
    const auto [position, inserted] =
            m_matchOfPoint.try_emplace(point, FirstMatch + std::uint32_t(m_matches.size()));
    if (inserted) {
        const double value = m_range.valueAt(point, m_pointCount);
        m_matches.push_back(Match{ point, value, valueText(value) });
    }
    entry = position->second;
    return entry;
}

const BarValueMap::Match *BarValueMap::matchOf(ColorValue color)
{
    const std::uint32_t entry = lookUp(color);
    return entry >= FirstMatch ? &m_matches[entry - FirstMatch] : nullptr;
}

std::int64_t BarValueMap::pointOf(ColorValue color)
{
    const Match *match = matchOf(color);
    return match ? match->point : -1;
}

std::optional<double> BarValueMap::valueOf(ColorValue color)
{
    const Match *match = matchOf(color);
    return match ? std::optional<double>(match->value) : std::nullopt;
}

QByteArrayView BarValueMap::textOf(ColorValue color)
{
    const Match *match = matchOf(color);
    return match ? QByteArrayView(match->text) : QByteArrayView();
}
