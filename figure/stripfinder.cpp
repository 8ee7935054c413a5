#include "stripfinder.h"

#include "figuregrid.h"
#include "framedends.h"
#include "stripendtrim.h"
#include "stripextension.h"
#include "stripgrouping.h"
#include "stripprofile.h"
#include "stripsides.h"
#include "stripstack.h"

#include <QHash>
#include <QSet>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace stripsearch;

namespace {

// A strip of the loose search replaces one of the tight search when it is this much longer.
constexpr double LooseGain = 1.05;
// In a compressed picture, an end of the loose search more than this many pixels beyond the
// tight search's is where the strip ends (on the same sides, to this many pixels).
constexpr int LooseReach = 2;
// Rows of a grid of cells are as long and as thick to within these, and lines of at most
// GridLine pixels apart.
constexpr int GridSlack = 3;
constexpr double GridThickness = 1.25;
constexpr int GridLine = 4;
// Two strips in line are one across at most this many rows of one colour alike to both their
// facing ends (to within FadeStep, largest channel difference).
constexpr int MaximumFade = 16;
constexpr int FadeStep = 12;
// The pixels this near a strip's sides are left out of its colour across there.
constexpr int AcrossInset = 2;
// A colour bar is at least this many times longer than thick; a heat map's column of cells or
// a picture with a gradient top to bottom rarely is.
constexpr double MinimumAspect = 2.5;
// An end is settled from the strip's colour this many rows in, at most SettleReach rows from
// where it was found, where the colour beyond differs by at least SettleContrast.
constexpr int SettleInside = 4;
constexpr int SettleReach = 8;
constexpr int SettleContrast = 48;
// Rows this near (largest channel difference) to a strip's colour just inside its end are in
// its end colour where an end triangle's corner is looked for.
constexpr int CornerColorLevel = 6;
// Along at least this share of its length, the pixels beside the strip keep one colour.
constexpr double MinimumCalmSides = 0.7;
// No colour takes more than this share of a colour bar's length.
constexpr double MaximumCommonShare = 0.6;
// A colour taking this share of a strip in more than so many stretches is a background that
// the strip keeps coming back to: a row of text, not a colour bar.
constexpr double RecurringShare = 0.25;
constexpr int MaximumRecurrences = 4;
// A pixel this near the commonest colour is one of its own; one this far has left it.
constexpr int CommonestNoise = 16;
constexpr int LeftCommonest = 64;
// The colours along a colour bar span at least this distance in the colour cube.
constexpr int MinimumColorSpan = 50;

BarStrip stripOf(const FigureGrid &grid, int x0, int x1, int y0, int y1)
{
    BarStrip strip;
    if (grid.isTransposed()) {
        strip.rect = QRect(QPoint(y0, x0), QPoint(y1, x1));
        strip.orientation = Qt::Horizontal;
    } else {
        strip.rect = QRect(QPoint(x0, y0), QPoint(x1, y1));
        strip.orientation = Qt::Vertical;
    }
    return strip;
}

// Whether a strip was stored without loss: most of its rows are one colour across, to the level,
// where compression leaves noise in every row.
bool drawnExactly(const FigureGrid &grid, const Stack &stack)
{
    int exact = 0;
    int looked = 0;
    const std::size_t every = std::max<std::size_t>(1, stack.rows.size() / 16);
    for (std::size_t i = 0; i < stack.rows.size(); i += every, ++looked) {
        exact += exactRow(grid, stack, stack.rows[i]);
    }
    return 2 * exact >= looked;
}

// Each end of a strip stored with loss (compression noise in every row) put where the strip's
// colour gives way to what lies beyond it (frame line or background): the last row nearer to
// the strip's colour a few rows in than to the colour beyond. Blurring and compression spread
// that edge over a few rows, and the earlier steps stop short of it or run a row into it; the
// half-way point is where it was drawn. The rows of a new end are nearer to the strip's colour
// right out to its edges, which an end triangle's narrowing rows are not.
void settleEnds(const FigureGrid &grid, Stack &stack)
{
    if (stack.rows.size() < 16) {
        return;
    }
    const std::pair<int, int> inner = innerColumns(stack);
    const int inner0 = inner.first;
    const int inner1 = inner.second;
    const StripSides sides(grid, NoisyPicture, stack);
    const auto inside = [&](int y) { return y >= 0 && y < grid.height(); };
    const auto settle = [&](int end, int direction) {
        const int reference = end - direction * SettleInside;
        const QRgb strip = rowColorOf(grid, stack, reference);
        // What lies beyond: the first colour, going out, that differs clearly from the strip's,
        // followed out while it keeps changing as fast (the frame line, or the background).
        const int farthest = end + direction * (SettleReach + 2);
        std::optional<QRgb> beyond;
        for (int y = reference + direction; inside(y) && (y - farthest) * direction <= 0;
             y += direction) {
            const QRgb color = rowColorOf(grid, stack, y);
            if (channelDistance(color, strip) < SettleContrast) {
                continue;
            }
            beyond = color;
            int lastStep = channelDistance(color, rowColorOf(grid, stack, y - direction));
            while (inside(y + direction)) {
                const QRgb next = rowColorOf(grid, stack, y + direction);
                const int step = channelDistance(next, *beyond);
                if (squaredDistance(next, strip) <= squaredDistance(*beyond, strip)
                    || 2 * step <= lastStep) {
                    break;
                }
                beyond = next;
                lastStep = step;
                y += direction;
            }
            break;
        }
        if (!beyond) {
            return end;
        }
        const auto nearerStrip = [&](QRgb color) {
            return squaredDistance(color, strip) < squaredDistance(color, *beyond);
        };
        // Rows beyond the found end are one colour across, edges included, stand out from what
        // lies beside them and are not of the colour of the frame line beside the strip, as a
        // frame line across the end is.
        const auto whole = [&](int y, QRgb color) {
            return nearerStrip(grid.at(inner0, y)) && nearerStrip(grid.at(inner1, y))
                   && channelDistance(grid.at(inner0, y), color) <= SettleContrast / 2
                   && channelDistance(grid.at(inner1, y), color) <= SettleContrast / 2
                   && standsOut(grid, NoisyPicture, stack, y) && !sides.likeBoth(color);
        };
        int settled = reference;
        for (int y = reference + direction; inside(y) && std::abs(y - end) <= SettleReach;
             y += direction) {
            const QRgb color = rowColorOf(grid, stack, y);
            const bool outward = (y - end) * direction > 0;
            if (!nearerStrip(color) || (outward && !whole(y, color))) {
                break;
            }
            settled = y;
        }
        return settled;
    };
    const int y0 = settle(stack.rows.front(), -1);
    const int y1 = settle(stack.rows.back(), 1);
    spanRows(stack, y0, y1);
}

// Where the outline of an end triangle meets a strip's sides, in a picture stored with loss.
// There the strip runs on in its end colour into the triangle, and noise hides where the runs
// of the strip give way to the triangle's narrowing ones; the outline shows it. Coming in from
// the background beside a side, the outline's outer edge (where the colour is half-way to the
// frame line's, or to the strip's own without one) stands still along the strip and moves in
// along the triangle's side: the two lines meet at the strip's end.
class TriangleCorner
{
public:
    TriangleCorner(const FigureGrid &grid, const Stack &stack) : m_grid(grid), m_stack(stack) { }

    // The row where the outline turns inward at the end `end` (direction -1 for the first
    // row, 1 for the last), from both sides alike to within CornerAgreement rows, or none.
    std::optional<double> at(int end, int direction) const
    {
        const std::optional<double> before = sideCorner(end, direction, -1);
        const std::optional<double> after = sideCorner(end, direction, 1);
        if (!before || !after || std::abs(*before - *after) > CornerAgreement) {
            return std::nullopt;
        }
        return (*before + *after) / 2;
    }

private:
    // The rows the still outline is measured over, this far inside the end as found, and how
    // far beyond it the triangle's side is looked for.
    static constexpr int StillFrom = 4;
    static constexpr int StillTo = 11;
    static constexpr int TriangleReach = 16;
    // The rows that count as the triangle's side: its outline this far in from the still one.
    static constexpr double TurnedIn = 0.75;
    // The still rows whose edge was found, and the triangle's, needed at least.
    static constexpr int MinimumStill = 5;
    static constexpr int MinimumPoints = 3;
    static constexpr int MaximumPoints = 8;
    static constexpr double LineFit = 1.0;
    static constexpr double CornerAgreement = 2.0;
    // The background is taken this many columns beyond the deepest looked at for the outline.
    static constexpr int BackgroundBeyond = 3;

    int columnAt(int side, int offset) const
    {
        return side < 0 ? m_stack.first - offset : m_stack.last + offset;
    }

    // The outline's outer edge in row y, in columns out from the strip's edge (1 is the first
    // column beside the strip), coming in from `outermost`.
    std::optional<double> edgeIn(int y, int side, int outermost, QRgb background, int half) const
    {
        const int innermost = -(m_stack.last - m_stack.first) / 2;
        int previous = 0;
        for (int offset = outermost; offset >= innermost; --offset) {
            const int x = columnAt(side, offset);
            if (x < 0 || x >= m_grid.width()) {
                return std::nullopt;
            }
            const int distance = channelDistance(m_grid.at(x, y), background);
            if (distance >= half) {
                if (offset == outermost) {
                    return std::nullopt;
                }
                return offset + double(distance - half) / double(distance - previous);
            }
            previous = distance;
        }
        return std::nullopt;
    }

    std::optional<double> sideCorner(int end, int direction, int side) const
    {
        const int outermost = SideDepth + BackgroundBeyond;
        const auto inside = [&](int y) { return y >= 0 && y < m_grid.height(); };
        if (columnAt(side, outermost) < 0 || columnAt(side, outermost) >= m_grid.width()) {
            return std::nullopt;
        }
        // The background beyond the side and the outline's colour, along the still part.
        ChannelMedian beyond;
        for (int j = StillFrom; j <= StillTo; ++j) {
            beyond.add(m_grid.at(columnAt(side, outermost), end - direction * j));
        }
        const QRgb background = beyond.value();
        int contrast = 0;
        for (int offset = 0; offset <= SideDepth; ++offset) {
            ChannelMedian column;
            for (int j = StillFrom; j <= StillTo; ++j) {
                column.add(m_grid.at(columnAt(side, offset), end - direction * j));
            }
            contrast = std::max(contrast, channelDistance(column.value(), background));
        }
        if (contrast < SettleContrast) {
            return std::nullopt;
        }
        const int half = contrast / 2;
        std::vector<double> still;
        for (int j = StillFrom; j <= StillTo; ++j) {
            if (const std::optional<double> edge =
                        edgeIn(end - direction * j, side, outermost, background, half)) {
                still.push_back(*edge);
            }
        }
        if (int(still.size()) < MinimumStill) {
            return std::nullopt;
        }
        std::nth_element(still.begin(), still.begin() + std::ptrdiff_t(still.size() / 2),
                         still.end());
        const double straight = still[still.size() / 2];
        // The triangle's side: rows beyond the still part whose outline has moved in.
        std::vector<std::pair<double, double>> points;
        for (int y = end - direction * (StillFrom - 1);
             inside(y) && (y - end) * direction <= TriangleReach
             && int(points.size()) < MaximumPoints;
             y += direction) {
            const std::optional<double> edge = edgeIn(y, side, outermost, background, half);
            if (!edge) {
                if (!points.empty()) {
                    break;
                }
                continue;
            }
            if (*edge <= straight - TurnedIn) {
                points.push_back({ double(y), *edge });
            }
        }
        if (int(points.size()) < MinimumPoints) {
            return std::nullopt;
        }
        // A straight line through them, moving in as it goes out.
        double sy = 0, se = 0, syy = 0, sye = 0;
        for (const auto &[y, e] : points) {
            sy += y;
            se += e;
            syy += y * y;
            sye += y * e;
        }
        const double n = double(points.size());
        const double denominator = n * syy - sy * sy;
        if (denominator <= 0) {
            return std::nullopt;
        }
        const double slope = (n * sye - sy * se) / denominator;
        const double offset = (se - slope * sy) / n;
        if (slope * direction >= 0) {
            return std::nullopt;
        }
        for (const auto &[y, e] : points) {
            if (std::abs(offset + slope * y - e) > LineFit) {
                return std::nullopt;
            }
        }
        return (straight - offset) / slope;
    }

    const FigureGrid &m_grid;
    const Stack &m_stack;
};

// The ends of a strip stored with loss put where an end triangle's outline turns in, where it
// has one.
void meetTriangles(const FigureGrid &grid, Stack &stack)
{
    // Long enough for the still rows, and the rows the colour is compared with, to lie well
    // inside both ends.
    constexpr std::size_t MinimumRows = 32;
    constexpr int ReferenceInside = 2;
    if (stack.rows.size() < MinimumRows) {
        return;
    }
    const TriangleCorner corner(grid, stack);
    // The rows between the end as found and the corner are all in the strip's end colour, to
    // the noise: a triangle parted from the strip by a frame line across its base meets the
    // sides beyond that line, where the strip has already ended (a line in a colour near the
    // strip's end colour too: a dark map's end, a black frame and a black triangle).
    const auto moved = [&](int end, int direction, double turn) {
        const int to = direction < 0 ? int(std::ceil(turn)) : int(std::floor(turn));
        if (to < 0 || to >= grid.height()) {
            return end;
        }
        const int inner = direction < 0 ? std::max(end, to) : std::min(end, to);
        const QRgb reference = rowColorOf(grid, stack, inner - direction * ReferenceInside);
        for (int y = std::min(end, to); y <= std::max(end, to); ++y) {
            if (channelDistance(rowColorOf(grid, stack, y), reference) > CornerColorLevel) {
                return end;
            }
        }
        return to;
    };
    int y0 = stack.rows.front();
    int y1 = stack.rows.back();
    if (const std::optional<double> turn = corner.at(y0, -1);
        turn && std::abs(*turn - y0) <= SettleReach) {
        y0 = moved(y0, -1, *turn);
    }
    if (const std::optional<double> turn = corner.at(y1, 1);
        turn && std::abs(*turn - y1) <= SettleReach) {
        y1 = moved(y1, 1, *turn);
    }
    spanRows(stack, y0, y1);
}

int colorSpan(const std::vector<QRgb> &colors)
{
    // The farthest colour from the first, and the farthest from that: near enough the widest
    // distance between two colours of the strip.
    const auto farthest = [&](QRgb from) {
        QRgb best = from;
        int distance = -1;
        for (const QRgb color : colors) {
            const int d = squaredDistance(color, from);
            if (d > distance) {
                distance = d;
                best = color;
            }
        }
        return best;
    };
    const QRgb a = farthest(colors.front());
    const QRgb b = farthest(a);
    return int(std::sqrt(double(squaredDistance(a, b))));
}

// The strip's commonest colour (to within a few levels): its share of the strip, and the
// separate stretches it takes. A band of background crossed by tick marks or labels is mostly
// one colour; a row of text comes back to its background again and again; a colour bar of at
// least three colours passes through each of its colours once or twice.
struct Commonest
{
    double share = 0;
    int stretches = 0;
};

Commonest commonestColor(const std::vector<QRgb> &colors)
{
    const auto bin = [](QRgb color) {
        return qRgb(qRed(color) >> 3, qGreen(color) >> 3, qBlue(color) >> 3);
    };
    QHash<QRgb, int> counts;
    int most = 0;
    QRgb commonest = 0;
    for (const QRgb color : colors) {
        const int count = ++counts[bin(color)];
        if (count > most) {
            most = count;
            commonest = bin(color);
        }
    }
    Commonest result;
    result.share = double(most) / double(colors.size());
    // The commonest colour's pixels, to within noise, and whether the strip left it for a
    // clearly other colour (ink) since the last of them.
    std::int64_t red = 0, green = 0, blue = 0, n = 0;
    for (const QRgb color : colors) {
        if (bin(color) == commonest) {
            red += qRed(color);
            green += qGreen(color);
            blue += qBlue(color);
            ++n;
        }
    }
    const QRgb typical = qRgb(int(red / n), int(green / n), int(blue / n));
    bool left = true;
    for (const QRgb color : colors) {
        const int distance = channelDistance(color, typical);
        if (distance <= CommonestNoise) {
            result.stretches += left ? 1 : 0;
            left = false;
        } else if (distance > LeftCommonest) {
            left = true;
        }
    }
    return result;
}

// How many times the colour along the strip moves on by more than a level or two: a smooth map
// that changes by a level per pixel moves on as often as a stepped one.
int distinctColors(const std::vector<QRgb> &colors)
{
    int count = 1;
    QRgb last = colors.front();
    for (const QRgb color : colors) {
        if (channelDistance(color, last) > 2) {
            ++count;
            last = color;
        }
    }
    return count;
}

void findIn(const QImage &image, const FigureGrid &grid, const RunTolerance &tolerance,
            std::vector<StripCandidate> &found, bool lossy)
{
    std::vector<Stack> stacks = stacksOf(grid, tolerance);
    if (tolerance.compressed) {
        bridgeStacks(grid, tolerance, stacks);
    }
    for (Stack &stack : stacks) {
        // The cheap checks first: a heat map gives many short stacks.
        const int rawLength = stack.rows.back() - stack.rows.front() + 1;
        if (rawLength < MinimumAspect * (stack.last - stack.first + 1)
            || calmness(grid, stack.first, stack.last, stack.rows.front(), stack.rows.back())
                       < MinimumCalmSides) {
            continue;
        }
        trimTriangles(grid, tolerance, stack);
        trimBackground(grid, tolerance, stack);
        trimDetachedEnds(grid, tolerance, stack);
        const StripSides sides(grid, tolerance, stack);
        // A JPEG may keep a strip's rows one colour to the level and still blur its ends.
        const bool exact = !lossy && drawnExactly(grid, stack);
        extendEnds(grid, tolerance, sides, exact, stack);
        trimBlendedEnds(grid, tolerance, stack);
        // A strip drawn without loss has its ends where the earlier steps put them.
        if (!exact) {
            settleEnds(grid, stack);
            meetTriangles(grid, stack);
        }
        reachHiddenEnds(grid, tolerance, sides, stack);
        const int y0 = stack.rows.front();
        const int y1 = stack.rows.back();
        const int length = y1 - y0 + 1;
        const int thickness = stack.last - stack.first + 1;
        if (length < MinimumLength || length < MinimumAspect * thickness) {
            continue;
        }
        const double calm = calmness(grid, stack.first, stack.last, y0, y1);
        if (calm < MinimumCalmSides) {
            continue;
        }
        const BarStrip strip = stripOf(grid, stack.first, stack.last, y0, y1);
        const std::vector<QRgb> colors = stripColors(image, strip);
        const int span = colorSpan(colors);
        if (span < MinimumColorSpan) {
            continue;
        }
        const int distinct = distinctColors(colors);
        const Commonest commonest = commonestColor(colors);
        if (distinct < 3 || commonest.share > MaximumCommonShare
            || (commonest.share >= RecurringShare && commonest.stretches > MaximumRecurrences)) {
            continue;
        }
        const double filled = double(stack.rows.size()) / double(length);
        const double score = double(length) * filled * calm * std::min(1.0, span / 150.0)
                             * std::min(1.0, distinct / 8.0);
        found.push_back({ strip, score, exact });
    }
}

// A strip of a compressed picture, cut short at an end where the tight search lost it in
// noise (a block edge of the compression across a strip that hardly changes colour), taken
// on to where the loose search found the same strip's end, when that lies clearly farther.
void reachFurther(BarStrip &strip, const BarStrip &loose)
{
    const bool vertical = strip.isVertical();
    const QRect &a = strip.rect;
    const QRect &b = loose.rect;
    const bool sameSides = vertical ? std::abs(a.left() - b.left()) <= LooseReach
                                              && std::abs(a.right() - b.right()) <= LooseReach
                                    : std::abs(a.top() - b.top()) <= LooseReach
                                              && std::abs(a.bottom() - b.bottom()) <= LooseReach;
    if (!sameSides) {
        return;
    }
    QRect reached = a;
    if (vertical) {
        reached.setTop(b.top() < a.top() - LooseReach ? b.top() : a.top());
        reached.setBottom(b.bottom() > a.bottom() + LooseReach ? b.bottom() : a.bottom());
    } else {
        reached.setLeft(b.left() < a.left() - LooseReach ? b.left() : a.left());
        reached.setRight(b.right() > a.right() + LooseReach ? b.right() : a.right());
    }
    strip.rect = reached;
}

// The colour across a strip at a position along it: the median of each channel over its inner
// pixels.
QRgb colorAcross(const QImage &image, const BarStrip &strip, int position)
{
    ChannelMedian median;
    const QRect &rect = strip.rect;
    const int inner0 = (strip.isVertical() ? rect.left() : rect.top()) + AcrossInset;
    const int inner1 = (strip.isVertical() ? rect.right() : rect.bottom()) - AcrossInset;
    for (int across = inner0; across <= inner1; ++across) {
        median.add(strip.isVertical() ? image.pixel(across, position)
                                      : image.pixel(position, across));
    }
    return median.value();
}

// Two strips in line, one after the other along a bar, that are one: a bar without a frame whose
// colours fade into the background's (a diverging map's near-white middle in a JPEG) is parted
// where noise hides it from its sides. The rows between are one colour across, alike to both
// strips' facing ends, and as few as MaximumFade.
std::optional<BarStrip> joinedAcrossFade(const QImage &image, const BarStrip &a, const BarStrip &b)
{
    if (a.orientation != b.orientation) {
        return std::nullopt;
    }
    const bool vertical = a.isVertical();
    const auto across0 = [&](const QRect &r) { return vertical ? r.left() : r.top(); };
    const auto across1 = [&](const QRect &r) { return vertical ? r.right() : r.bottom(); };
    const auto along0 = [&](const QRect &r) { return vertical ? r.top() : r.left(); };
    const auto along1 = [&](const QRect &r) { return vertical ? r.bottom() : r.right(); };
    const BarStrip &first = along0(a.rect) <= along0(b.rect) ? a : b;
    const BarStrip &second = &first == &a ? b : a;
    if (std::abs(across0(a.rect) - across0(b.rect)) > GridSlack
        || std::abs(across1(a.rect) - across1(b.rect)) > GridSlack
        || std::min(a.thickness(), b.thickness()) < 2 * AcrossInset + 1) {
        return std::nullopt;
    }
    const int from = along1(first.rect) + 1;
    const int to = along0(second.rect) - 1;
    if (to < from || to - from + 1 > MaximumFade) {
        return std::nullopt;
    }
    const QRgb end = colorAcross(image, first, from - 1);
    const QRgb start = colorAcross(image, second, to + 1);
    if (channelDistance(end, start) > FadeStep) {
        return std::nullopt;
    }
    const int inner0 = across0(first.rect) + AcrossInset;
    const int inner1 = across1(first.rect) - AcrossInset;
    for (int position = from; position <= to; ++position) {
        const QRgb color = colorAcross(image, first, position);
        if (channelDistance(color, end) > FadeStep || channelDistance(color, start) > FadeStep) {
            return std::nullopt;
        }
        for (int across = inner0; across <= inner1; ++across) {
            const QRgb pixel =
                    vertical ? image.pixel(across, position) : image.pixel(position, across);
            if (channelDistance(pixel, color) > FadeStep) {
                return std::nullopt;
            }
        }
    }
    // The first strip's sides, from its start to the second's end.
    BarStrip joined = first;
    if (vertical) {
        joined.rect.setBottom(second.rect.bottom());
    } else {
        joined.rect.setRight(second.rect.right());
    }
    return joined;
}

// Whether two strips are neighbouring rows (columns) of a grid of cells, a heat map drawn with
// lines between its cells: as long, at the same place along, as thick, and only such a line
// apart across. A colour bar has no twin right beside it.
bool areGridNeighbours(const BarStrip &a, const BarStrip &b)
{
    if (a.orientation != b.orientation) {
        return false;
    }
    const bool vertical = a.isVertical();
    const QRect &p = a.rect;
    const QRect &q = b.rect;
    const auto near = [](int x, int y) { return std::abs(x - y) <= GridSlack; };
    const bool alongAlike = vertical ? near(p.top(), q.top()) && near(p.bottom(), q.bottom())
                                     : near(p.left(), q.left()) && near(p.right(), q.right());
    const int thin = std::min(a.thickness(), b.thickness());
    const int thick = std::max(a.thickness(), b.thickness());
    const int gap = vertical ? std::max(q.left() - p.right(), p.left() - q.right()) - 1
                             : std::max(q.top() - p.bottom(), p.top() - q.bottom()) - 1;
    return alongAlike && thick <= GridThickness * thin && gap >= 0 && gap <= GridLine;
}

} // namespace

std::vector<StripCandidate> findStrips(const QImage &image, bool lossy)
{
    std::vector<StripCandidate> found;
    if (image.isNull()) {
        return found;
    }
    const FigureGrid upright(image, false);
    const FigureGrid turned(image, true);
    findIn(image, upright, CleanPicture, found, lossy);
    findIn(image, turned, CleanPicture, found, lossy);
    // The loose search finds the strips of a compressed picture, and in a clean one the same
    // strips as the tight search or a pixel or two into their frames: it replaces a strip of the
    // tight search only where noise has cut that one clearly short.
    std::vector<StripCandidate> loose;
    findIn(image, upright, NoisyPicture, loose, lossy);
    findIn(image, turned, NoisyPicture, loose, lossy);
    const std::size_t tight = found.size();
    for (const StripCandidate &candidate : loose) {
        bool replaces = true;
        for (std::size_t i = 0; i < tight; ++i) {
            BarStrip &other = found[i].strip;
            if (other.orientation != candidate.strip.orientation
                || !other.rect.intersects(candidate.strip.rect)) {
                continue;
            }
            if (candidate.strip.length() < LooseGain * other.length()) {
                replaces = false;
            }
            if (!found[i].lossless) {
                reachFurther(other, candidate.strip);
            }
        }
        if (replaces) {
            found.push_back(candidate);
        }
    }
    std::sort(found.begin(), found.end(),
              [](const StripCandidate &a, const StripCandidate &b) { return a.score > b.score; });
    std::vector<StripCandidate> kept;
    for (const StripCandidate &candidate : found) {
        const bool overlaps = std::any_of(kept.begin(), kept.end(), [&](const StripCandidate &k) {
            const QRect common = k.strip.rect.intersected(candidate.strip.rect);
            return !common.isEmpty();
        });
        if (!overlaps) {
            kept.push_back(candidate);
        }
    }
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < kept.size() && !joined; ++i) {
            for (std::size_t j = i + 1; j < kept.size() && !joined; ++j) {
                if (const auto strip = joinedAcrossFade(image, kept[i].strip, kept[j].strip)) {
                    kept[i].strip = *strip;
                    kept[i].score += kept[j].score;
                    kept[i].lossless = kept[i].lossless && kept[j].lossless;
                    kept.erase(kept.begin() + std::ptrdiff_t(j));
                    joined = true;
                }
            }
        }
    }
    std::sort(kept.begin(), kept.end(),
              [](const StripCandidate &a, const StripCandidate &b) { return a.score > b.score; });
    // Every strip is looked at against all the others before any is taken out.
    std::vector<bool> gridRow(kept.size(), false);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        for (std::size_t j = 0; j < kept.size() && !gridRow[i]; ++j) {
            gridRow[i] = j != i && areGridNeighbours(kept[i].strip, kept[j].strip);
        }
    }
    std::vector<StripCandidate> bars;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (!gridRow[i]) {
            bars.push_back(std::move(kept[i]));
        }
    }
    return bars;
}
