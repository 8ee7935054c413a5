#include "nearestcolor.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace {

constexpr int CellBits = 4;
constexpr int CellSide = 1 << CellBits;
constexpr int CellsPerChannel = 256 / CellSide;

int cellNumber(int red, int green, int blue)
{
    return ((red >> CellBits) * CellsPerChannel + (green >> CellBits)) * CellsPerChannel
           + (blue >> CellBits);
}

// How far value lies from the nearest and from the farthest value of [low, low + CellSide).
inline int nearestOffset(int value, int low)
{
    const int below = low - value;
    const int above = value - (low + CellSide - 1);
    return std::max(0, std::max(below, above));
}

inline int farthestOffset(int value, int low)
{
    return std::max(value - low, low + CellSide - 1 - value);
}

} // namespace

NearestColor::NearestColor(const std::vector<IndexedColor> &colors, int maxDistanceSquared)
    : m_maxDistanceSquared(maxDistanceSquared),
      m_cells(std::size_t(CellsPerChannel) * CellsPerChannel * CellsPerChannel)
{
    std::unordered_map<ColorValue, std::int64_t> firstIndex;
    for (const IndexedColor &entry : colors) {
        if (entry.color < 0) {
            continue;
        }
        const auto [position, inserted] = firstIndex.try_emplace(entry.color, entry.index);
        if (!inserted && entry.index < position->second) {
            position->second = entry.index;
        }
    }
    for (const auto &[color, index] : firstIndex) {
        m_red.push_back(redOf(color));
        m_green.push_back(greenOf(color));
        m_blue.push_back(blueOf(color));
        m_index.push_back(index);
    }
    m_distances.resize(m_index.size());
}

// The candidates of a cell: every colour that is no farther from the cell's nearest corner
// than some colour is from the cell's farthest corner, and than the limit. The answer for any
// colour of the cell is among them, ties included, since it is no farther from that colour than
// any other colour or the limit is.
const NearestColor::Cell &NearestColor::cellOf(ColorValue color)
{
    const int red = redOf(color);
    const int green = greenOf(color);
    const int blue = blueOf(color);
    Cell &cell = m_cells[std::size_t(cellNumber(red, green, blue))];
    if (cell.listed) {
        return cell;
    }
    const int lowRed = red & ~(CellSide - 1);
    const int lowGreen = green & ~(CellSide - 1);
    const int lowBlue = blue & ~(CellSide - 1);
    const std::size_t count = m_index.size();
    const int *reds = m_red.data();
    const int *greens = m_green.data();
    const int *blues = m_blue.data();
    int *distances = m_distances.data();
    int bound = m_maxDistanceSquared;
    for (std::size_t i = 0; i < count; ++i) {
        const int r = farthestOffset(reds[i], lowRed);
        const int g = farthestOffset(greens[i], lowGreen);
        const int b = farthestOffset(blues[i], lowBlue);
        bound = std::min(bound, r * r + g * g + b * b);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const int r = nearestOffset(reds[i], lowRed);
        const int g = nearestOffset(greens[i], lowGreen);
        const int b = nearestOffset(blues[i], lowBlue);
        distances[i] = r * r + g * g + b * b;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (distances[i] <= bound) {
            cell.candidates.push_back(Candidate{ distances[i], std::uint32_t(i) });
        }
    }
    std::sort(cell.candidates.begin(), cell.candidates.end(),
              [](const Candidate &a, const Candidate &b) { return a.nearest < b.nearest; });
    cell.candidates.shrink_to_fit();
    cell.listed = true;
    return cell;
}

std::int64_t NearestColor::nearest(ColorValue color)
{
    const std::int64_t entry = nearestEntry(color);
    return entry < 0 ? -1 : m_index[std::size_t(entry)];
}

std::int64_t NearestColor::nearestEntry(ColorValue color)
{
    if (color < 0 || m_maxDistanceSquared < 0) {
        return -1;
    }
    const int red = redOf(color);
    const int green = greenOf(color);
    const int blue = blueOf(color);
    int bestDistance = m_maxDistanceSquared;
    std::int64_t bestIndex = std::numeric_limits<std::int64_t>::max();
    std::int64_t bestEntry = -1;
    for (const Candidate &candidate : cellOf(color).candidates) {
        // The rest are at least as far; one exactly as far may still win a tie by its index.
        if (candidate.nearest > bestDistance) {
            break;
        }
        const std::uint32_t i = candidate.entry;
        const int r = red - m_red[i];
        const int g = green - m_green[i];
        const int b = blue - m_blue[i];
        const int distance = r * r + g * g + b * b;
        if (distance < bestDistance || (distance == bestDistance && m_index[i] < bestIndex)) {
            bestDistance = distance;
            bestIndex = m_index[i];
            bestEntry = i;
        }
    }
    return bestEntry;
}
