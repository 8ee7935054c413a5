/*
 * Checks whether the bytes of a GIF, XBM, JPEG, PNG or XPM picture are all there, by walking the
 * format's own structure without producing an image. The functions whose names end in Shortfall
 * return an empty string for a complete file and otherwise a message saying what is missing or
 * corrupt. They keep no state between calls, and the first problem found ends the walk. The GIF
 * check goes furthest, running the LZW codes of the first image to count pixels, while the PNG
 * check looks only at chunk lengths and types. A separate test sorts decoder warnings into those
 * that mean lost data and the rest.
 */
#include "completeness.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <bitset>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// GIF codes grow to at most 12 bits, which bounds the code table at 4096 entries.
constexpr int MaximumCodeBits = 12;
constexpr int GifExtension = 0x21;
constexpr int GifImage = 0x2C;
constexpr int GifTrailer = 0x3B;

// Reads a GIF's bytes in order; every read past the end marks the file as cut off.
class GifCursor
{
public:
    // Keeps a reference, not a copy, so the byte array must outlive the cursor.
    explicit GifCursor(const QByteArray &bytes) : m_bytes(bytes) { }

    // Once set, this stays set, so callers may do several reads in a row and test it once
    // afterwards.
    bool cutOff() const { return m_cutOff; }

    int byte()
    {
        // A read past the end gives 0, which callers can't tell from a real zero byte without
        // asking cutOff().
        if (m_at >= m_bytes.size()) {
            m_cutOff = true;
            return 0;
        }
        return quint8(m_bytes.at(m_at++));
    }

    // GIF stores 16-bit values low byte first: 0x40 0x01 is 320. The low byte is read in a
    // statement of its own because the operands of | have no fixed order of evaluation.
    int word()
    {
        const int low = byte();
        return low | (byte() << 8);
    }

    void skip(qsizetype count)
    {
        // On a short file the position moves to the very end, so later reads fail too and the
        // position never passes the size.
        if (m_bytes.size() - m_at < count) {
            m_cutOff = true;
            m_at = m_bytes.size();
            return;
        }
        m_at += count;
    }

    // Sub-blocks end at a block of length zero; appends their data to into, if given.
    void subBlocks(QByteArray *into)
    {
        // Running out of bytes also ends the loop, since byte() then returns 0; callers tell that
        // from a real terminator by cutOff().
        for (int length = byte(); length > 0 && !m_cutOff; length = byte()) {
            // A block that is only partly there is not appended; the skip below then marks the
            // file as cut off.
            if (into && m_bytes.size() - m_at >= length) {
                into->append(m_bytes.constData() + m_at, length);
            }
            skip(length);
        }
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_at = 0;
    bool m_cutOff = false;
};

// The number of pixels the LZW data yields before its end code, at most wanted. Only the length
// of each table entry matters, not its pixels.
std::int64_t lzwPixels(const QByteArray &data, int minimumCodeBits, std::int64_t wanted,
                       bool *badCode)
{
    // With a minimum code size of 2, codes 0-3 are single pixels, 4 clears the table, 5 ends the
    // data and 6 is the first free entry. The caller keeps the size within 1-11, so all of these
    // fit in the table.
    const int clear = 1 << minimumCodeBits;
    const int end = clear + 1;
    std::array<std::int32_t, 1 << MaximumCodeBits> lengths{};
    for (int code = 0; code < clear; ++code) {
        lengths[code] = 1;
    }
    int codeBits = minimumCodeBits + 1;
    int next = clear + 2;
    // The code before the current one, or -1 at the start and after a clear, when there is no
    // string yet to extend.
    int previous = -1;
    std::int64_t pixels = 0;

    std::uint32_t buffer = 0;
    int buffered = 0;
    qsizetype at = 0;
    // The last code may stand for several pixels and carry the total past wanted, so the caller
    // tests only for fewer.
    while (pixels < wanted) {
        while (buffered < codeBits) {
            if (at >= data.size()) {
                return pixels;
            }
            // Codes are packed lowest bit first, so new bytes go in above the bits still waiting.
            // At most 11 bits wait when a byte is added, so the buffer never holds more than 19 of
            // its 32 bits.
            buffer |= std::uint32_t(quint8(data.at(at++))) << buffered;
            buffered += 8;
        }
        const int code = int(buffer & ((1u << codeBits) - 1));
        buffer >>= codeBits;
        buffered -= codeBits;

        if (code == clear) {
            // A clear resets the code width and the next free entry but leaves old lengths in
            // place; they can't be reached, because a code above next is refused.
            codeBits = minimumCodeBits + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end) {
            return pixels;
        }
        if (previous < 0) {
            // The first code after a start or a clear must be a single pixel, as the table holds
            // no longer strings yet. It adds no entry either.
            if (code >= clear) {
                *badCode = true;
                return pixels;
            }
            pixels += 1;
            previous = code;
            continue;
        }
        // A code may be at most one ahead of the table: it can name the entry about to be made,
        // but nothing beyond it.
        if (code > next || (code == next && next >= (1 << MaximumCodeBits))) {
            *badCode = true;
            return pixels;
        }
        // When the code equals next, its entry is the previous string plus that string's own first
        // pixel, hence one longer than the previous string.
        const std::int32_t length = code < next ? lengths[code] : lengths[previous] + 1;
        pixels += length;
        // A full table stays as it is, at 12 bits per code, until a clear code arrives.
        if (next < (1 << MaximumCodeBits)) {
            lengths[next++] = lengths[previous] + 1;
            // The width grows as soon as the next free entry no longer fits. With a minimum size
            // of 2, codes start at 3 bits and become 4 bits wide once entry 7 is filled and next
            // is 8.
            if (next == (1 << codeBits) && codeBits < MaximumCodeBits) {
                ++codeBits;
            }
        }
        previous = code;
    }
    return pixels;
}

// Whether the brace at close is followed by the semicolon that ends a C array, past white space
// and comments.
bool closedBySemicolon(const QByteArray &bytes, qsizetype close)
{
    qsizetype at = close + 1;
    while (at < bytes.size()) {
        const char c = bytes.at(at);
        if (c == ';') {
            return true;
        }
        if (c == '/' && bytes.mid(at, 2) == "/*") {
            const qsizetype end = bytes.indexOf("*/", at + 2);
            // An unclosed comment means the file ended inside it, so no semicolon can follow.
            if (end < 0) {
                return false;
            }
            at = end + 2;
            continue;
        }
        if (!std::isspace(quint8(c))) {
            return false;
        }
        ++at;
    }
    return false;
}

// The caller must have made sure that two bytes exist at this position. The bytes 0x01 0x0B give
// 267.
int bigEndian16(const QByteArray &bytes, qsizetype at)
{
    return (quint8(bytes.at(at)) << 8) | quint8(bytes.at(at + 1));
}

// JPEG markers (the byte after 0xFF).
constexpr int JpegStartOfImage = 0xD8;
constexpr int JpegEndOfImage = 0xD9;
constexpr int JpegStartOfScan = 0xDA;
constexpr int JpegFirstRestart = 0xD0;
constexpr int JpegLastRestart = 0xD7;
constexpr int JpegTemporary = 0x01;
constexpr int JpegCoefficients = 64;

bool isStartOfFrame(int marker)
{
    // 0xC4 defines Huffman tables, 0xC8 is reserved and 0xCC defines arithmetic conditioning.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Progressive frames spread a coefficient over several scans, so their scans need the band and bit
// bookkeeping in jpegShortfall().
bool isProgressive(int marker)
{
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

// One component of a JPEG frame and which of its coefficients have been sent whole.
struct JpegComponent
{
    int id = 0;
    // One bit per coefficient; the component counts as complete only when all 64 are set.
    std::bitset<JpegCoefficients> complete;
};

// Finds the end of the entropy-coded data that starts at at: the first marker other than a
// stuffed zero or a restart. Returns -1 when the file ends first.
qsizetype endOfScanData(const QByteArray &bytes, qsizetype at)
{
    for (;;) {
        // Returns the position of the 0xFF itself, so that the caller's marker loop can read the
        // marker from there.
        at = bytes.indexOf(char(0xFF), at);
        if (at < 0 || at + 1 >= bytes.size()) {
            return -1;
        }
        const int next = quint8(bytes.at(at + 1));
        if (next == 0x00 || next == 0xFF || (next >= JpegFirstRestart && next <= JpegLastRestart)) {
            // After 0xFF 0xFF only one byte is passed, because the second 0xFF may itself begin
            // the marker. A stuffed zero or a restart is passed whole.
            at += next == 0xFF ? 1 : 2;
            continue;
        }
        return at;
    }
}

// Walks the blocks after the first image to the trailer: a file cut off anywhere is refused,
// even where the pixels shown are all there.
QString gifRestShortfall(GifCursor &gif)
{
    for (;;) {
        const int introducer = gif.byte();
        // This also catches a cut inside the previous block: the mark stays set, so skips and
        // sub-blocks below need no test of their own.
        if (gif.cutOff()) {
            return QStringLiteral("GIF file ends before its trailer");
        }
        if (introducer == GifTrailer) {
            return QString();
        }
        if (introducer == GifExtension) {
            gif.byte();
            gif.subBlocks(nullptr);
        } else if (introducer == GifImage) {
            // Position and size, four 16-bit values. Later images are only stepped over; their LZW
            // data is not counted.
            gif.skip(8);
            const int flags = gif.byte();
            if (flags & 0x80) {
                gif.skip(3 * (2 << (flags & 0x07)));
            }
            gif.byte();
            gif.subBlocks(nullptr);
        } else {
            return QStringLiteral("GIF file holds an unknown block");
        }
    }
}

} // namespace

// Passes over extensions to the first image, counts its pixels, then hands the same cursor to
// gifRestShortfall() for the remaining blocks. The signature is stepped over, not compared.
QString gifShortfall(const QByteArray &bytes)
{
    GifCursor gif(bytes);
    gif.skip(6 + 4);
    const int screenFlags = gif.byte();
    gif.skip(2);
    if (screenFlags & 0x80) {
        // The low three bits give the colour table's size: 7 means 2 << 7 = 256 entries of 3
        // bytes, so 768 bytes.
        gif.skip(3 * (2 << (screenFlags & 0x07)));
    }
    while (!gif.cutOff()) {
        const int introducer = gif.byte();
        if (gif.cutOff()) {
            break;
        }
        if (introducer == GifExtension) {
            gif.byte();
            gif.subBlocks(nullptr);
            continue;
        }
        if (introducer != GifImage) {
            return QStringLiteral("GIF without an image");
        }
        gif.skip(4);
        const int width = gif.word();
        const int height = gif.word();
        const int flags = gif.byte();
        if (flags & 0x80) {
            gif.skip(3 * (2 << (flags & 0x07)));
        }
        const int minimumCodeBits = gif.byte();
        QByteArray data;
        gif.subBlocks(&data);
        if (gif.cutOff()) {
            break;
        }
        // Codes start one bit wider than this size, so 11 is the largest that stays within 12
        // bits. The test must come before lzwPixels(), which sizes its shifts and table indexes by
        // it.
        if (minimumCodeBits < 1 || minimumCodeBits > MaximumCodeBits - 1) {
            return QStringLiteral("GIF image with a bad code size");
        }
        const std::int64_t wanted = std::int64_t(width) * height;
        bool badCode = false;
        const std::int64_t pixels = lzwPixels(data, minimumCodeBits, wanted, &badCode);
        if (badCode) {
            return QStringLiteral("GIF image data is corrupt");
        }
        if (pixels < wanted) {
            return QStringLiteral("GIF image data ends after %1 of %2 pixels")
                    .arg(pixels)
                    .arg(wanted);
        }
        return gifRestShortfall(gif);
    }
    return QStringLiteral("GIF file ends before its first image does");
}

QString xbmShortfall(const QByteArray &bytes, const QSize &size)
{
    const qsizetype open = bytes.indexOf('{');
    const qsizetype close = open < 0 ? -1 : bytes.indexOf('}', open);
    if (close < 0) {
        return QStringLiteral("XBM data ends before its closing brace");
    }
    if (!closedBySemicolon(bytes, close)) {
        return QStringLiteral("XBM data ends before its closing semicolon");
    }
    std::int64_t listed = 0;
    // Counts values written as 0x and at least one hex digit. Stopping two short of the brace
    // keeps the digit inside the list.
    for (qsizetype at = open + 1; at + 2 < close; ++at) {
        const char c = bytes.at(at);
        if (c == '0' && (bytes.at(at + 1) == 'x' || bytes.at(at + 1) == 'X')
            && std::isxdigit(quint8(bytes.at(at + 2)))) {
            ++listed;
            at += 2;
        }
    }
    // Rows are padded to whole bytes: a width of 10 takes 2 bytes per row, so 3 rows need 6.
    const std::int64_t needed = std::int64_t((size.width() + 7) / 8) * size.height();
    if (listed < needed) {
        return QStringLiteral("XBM data lists %1 of %2 bytes").arg(listed).arg(needed);
    }
    return QString();
}

bool warnsOfMissingData(const QString &warning)
{
    // The words of libjpeg, libpng and Qt's own decoders for data that ended early or could not
    // be decoded; "extraneous bytes" or an unknown profile leave every pixel intact.
    static const QRegularExpression missing(
            QStringLiteral("premature end|truncat|unexpected end|not enough|incomplete|"
                           "bad huffman|bad arithmetic|instead of rst|read error"),
            QRegularExpression::CaseInsensitiveOption);
    // Matches anywhere in the text, so the stem "truncat" covers both "truncated" and
    // "truncation".
    return missing.match(warning).hasMatch();
}

// Walks the marker segments up to the end-of-image marker, noting for each frame component which
// coefficients its scans delivered. Bytes after that marker are not looked at.
QString jpegShortfall(const QByteArray &bytes)
{
    const QString endsEarly = QStringLiteral("JPEG data ends before its end-of-image marker");
    if (bytes.size() < 2 || quint8(bytes.at(0)) != 0xFF
        || quint8(bytes.at(1)) != JpegStartOfImage) {
        return QStringLiteral("JPEG data without its start-of-image marker");
    }
    std::vector<JpegComponent> components;
    bool progressive = false;
    int scans = 0;
    qsizetype at = 2;
    for (;;) {
        // Fill bytes may stand before a marker; anything else there is skipped, as decoders do.
        at = bytes.indexOf(char(0xFF), at);
        while (at >= 0 && at + 1 < bytes.size() && quint8(bytes.at(at + 1)) == 0xFF) {
            ++at;
        }
        if (at < 0 || at + 1 >= bytes.size()) {
            return endsEarly;
        }
        const int marker = quint8(bytes.at(at + 1));
        at += 2;
        if (marker == JpegEndOfImage) {
            break;
        }
        // These markers stand alone with no length field; reading one would take the bytes that
        // follow for a length.
        if (marker == JpegTemporary || (marker >= JpegFirstRestart && marker <= JpegLastRestart)) {
            continue;
        }
        if (marker == JpegStartOfImage || marker == 0x00) {
            return QStringLiteral("JPEG data is corrupt");
        }
        if (bytes.size() - at < 2) {
            return endsEarly;
        }
        const int length = bigEndian16(bytes, at);
        // The length counts its own two bytes, so anything below 2 is impossible.
        if (length < 2) {
            return QStringLiteral("JPEG data is corrupt");
        }
        if (bytes.size() - at < length) {
            return endsEarly;
        }
        const qsizetype segment = at + 2;
        const int size = length - 2;
        if (isStartOfFrame(marker)) {
            if (!components.empty()) {
                return QStringLiteral("JPEG data holds a second frame");
            }
            // The component count follows precision, height and width, and 3 bytes per component
            // come after it: a three-component frame needs 6 + 9 = 15 bytes.
            const int count = size >= 6 ? quint8(bytes.at(segment + 5)) : 0;
            if (count == 0 || size < 6 + 3 * count) {
                return QStringLiteral("JPEG frame header is corrupt");
            }
            progressive = isProgressive(marker);
            for (int i = 0; i < count; ++i) {
                components.push_back({ quint8(bytes.at(segment + 6 + 3 * i)), {} });
            }
        } else if (marker == JpegStartOfScan) {
            const int count = size >= 1 ? quint8(bytes.at(segment)) : 0;
            // A scan needs a frame before it, since its components are looked up there. Its header
            // is the count, 2 bytes per component, then the band's first and last coefficient and
            // the bit positions.
            if (components.empty() || count == 0 || size < 4 + 2 * count) {
                return QStringLiteral("JPEG scan header is corrupt");
            }
            const int first = quint8(bytes.at(segment + 1 + 2 * count));
            const int last = quint8(bytes.at(segment + 2 + 2 * count));
            // The low half of this byte is the lowest bit the scan sends. A pass ending at bit 1
            // marks nothing; a later pass down to bit 0 marks its band.
            const int lowBit = quint8(bytes.at(segment + 3 + 2 * count)) & 0x0F;
            for (int i = 0; i < count; ++i) {
                const int id = quint8(bytes.at(segment + 1 + 2 * i));
                const auto component = std::find_if(components.begin(), components.end(),
                                                    [id](const auto &c) { return c.id == id; });
                if (component == components.end()) {
                    return QStringLiteral("JPEG scan of a component the frame lacks");
                }
                // A sequential scan sends every coefficient whole; a progressive one sends its
                // band, and whole only in its last pass, which ends at bit 0.
                if (!progressive) {
                    component->complete.set();
                } else if (lowBit == 0) {
                    // The upper limit of 63 keeps a corrupt band end from indexing past the set,
                    // where bitset::set() would throw.
                    for (int k = first; k <= std::min(last, JpegCoefficients - 1); ++k) {
                        component->complete.set(k);
                    }
                }
            }
            ++scans;
            // The scan header's length doesn't cover the pixel data after it, so the next marker
            // has to be searched for.
            at = endOfScanData(bytes, at + length);
            if (at < 0) {
                return QStringLiteral("JPEG data ends inside scan %1").arg(scans);
            }
            continue;
        }
        at += length;
    }
    if (components.empty() || scans == 0) {
        return QStringLiteral("JPEG data without a frame or a scan");
    }
    for (const JpegComponent &component : components) {
        if (!component.complete.all()) {
            return QStringLiteral("JPEG data lacks scans of component %1").arg(component.id);
        }
    }
    return QString();
}

QString pngShortfall(const QByteArray &bytes)
{
    constexpr qsizetype SignatureSize = 8;
    // Length, type and check sum around each chunk's data.
    constexpr qsizetype ChunkFrame = 12;
    qsizetype at = SignatureSize;
    // Too few bytes for an empty chunk, or for the signature itself, end the loop and count as a
    // missing end chunk.
    while (bytes.size() - at >= ChunkFrame) {
        // The first byte is widened before the shift because a value of 128 or more would not fit
        // an int at bit 24.
        const std::int64_t length = (std::int64_t(quint8(bytes.at(at))) << 24)
                                    | (quint8(bytes.at(at + 1)) << 16) | bigEndian16(bytes, at + 2);
        if (bytes.size() - at - ChunkFrame < length) {
            break;
        }
        // Tested after the length check, so the end chunk counts only when its check sum is there
        // as well. The sum's value is not verified.
        if (bytes.mid(at + 4, 4) == "IEND") {
            return QString();
        }
        // A first chunk with 13 data bytes at position 8 puts the next one at 8 + 12 + 13 = 33.
        at += ChunkFrame + length;
    }
    return QStringLiteral("PNG data ends before its end chunk");
}

QString xpmShortfall(const QByteArray &bytes)
{
    // The quoted strings inside the braces, comments left out.
    const qsizetype open = bytes.indexOf('{');
    if (open < 0) {
        return QStringLiteral("XPM data without its opening brace");
    }
    // Views into bytes, not copies, so they hold only while bytes is unchanged.
    std::vector<QByteArrayView> strings;
    qsizetype at = open + 1;
    qsizetype close = -1;
    while (at < bytes.size() && close < 0) {
        const char c = bytes.at(at);
        if (c == '"') {
            const qsizetype end = bytes.indexOf('"', at + 1);
            if (end < 0) {
                break;
            }
            strings.emplace_back(bytes.constData() + at + 1, end - at - 1);
            at = end + 1;
        } else if (c == '/' && bytes.mid(at, 2) == "/*") {
            const qsizetype end = bytes.indexOf("*/", at + 2);
            at = end < 0 ? bytes.size() : end + 2;
        } else if (c == '}') {
            close = at;
        } else {
            ++at;
        }
    }
    if (close < 0) {
        return QStringLiteral("XPM data ends before its closing brace");
    }
    if (!closedBySemicolon(bytes, close)) {
        return QStringLiteral("XPM data ends before its closing semicolon");
    }
    if (strings.empty()) {
        return QStringLiteral("XPM data without its values");
    }
    const QList<QByteArray> values = strings.front().toByteArray().simplified().split(' ');
    std::int64_t numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // A missing value reads as an empty array, which fails to convert and is reported as
        // corrupt. Values after the fourth are ignored.
        numbers[i] = values.value(i).toLongLong(&ok);
        if (!ok || numbers[i] <= 0) {
            return QStringLiteral("XPM values are corrupt");
        }
    }
    const auto [width, height, colours, characters] = numbers;
    // The first string holds the values, so it is not counted. With 2 colours and 3 rows, at least
    // 6 strings are needed.
    if (std::int64_t(strings.size()) - 1 < colours + height) {
        return QStringLiteral("XPM data lists %1 of %2 colours and rows")
                .arg(strings.size() - 1)
                .arg(colours + height);
    }
    // Keys point into bytes too. A key defined twice is stored once, which doesn't matter for a
    // lookup.
    std::unordered_set<std::string_view> keys;
    for (std::int64_t i = 1; i <= colours; ++i) {
        if (strings[i].size() < characters) {
            return QStringLiteral("XPM colour %1 is cut short").arg(i);
        }
        keys.emplace(strings[i].data(), size_t(characters));
    }
    for (std::int64_t row = 0; row < height; ++row) {
        // Rows follow the values and the colours: with 2 colours, row 0 is string 3.
        const QByteArrayView pixels = strings[1 + colours + row];
        if (pixels.size() != width * characters) {
            return QStringLiteral("XPM row %1 has %2 characters instead of %3")
                    .arg(row + 1)
                    .arg(pixels.size())
                    .arg(width * characters);
        }
        // Moves one key at a time: with 2 characters per pixel, a row of 3 pixels is read at 0, 2
        // and 4.
        for (qsizetype x = 0; x < pixels.size(); x += characters) {
            if (!keys.contains(std::string_view(pixels.data() + x, size_t(characters)))) {
                return QStringLiteral("XPM row %1 has a pixel without a colour").arg(row + 1);
            }
        }
    }
    return QString();
}
