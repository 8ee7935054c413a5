#include "completeness.h"

#include <QRegularExpression>

#include <array>
#include <cctype>
#include <cstdint>

namespace {

constexpr int MaximumCodeBits = 12;

// Reads a GIF's bytes in order; every read past the end marks the file as cut off.
class GifCursor
{
public:
    explicit GifCursor(const QByteArray &bytes) : m_bytes(bytes) { }

    bool cutOff() const { return m_cutOff; }

    int byte()
    {
        if (m_at >= m_bytes.size()) {
            m_cutOff = true;
            return 0;
        }
        return quint8(m_bytes.at(m_at++));
    }

    int word()
    {
        const int low = byte();
        return low | (byte() << 8);
    }

    void skip(qsizetype count)
    {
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
        for (int length = byte(); length > 0 && !m_cutOff; length = byte()) {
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
    const int clear = 1 << minimumCodeBits;
    const int end = clear + 1;
    std::array<std::int32_t, 1 << MaximumCodeBits> lengths{};
    for (int code = 0; code < clear; ++code) {
        lengths[code] = 1;
    }
    int codeBits = minimumCodeBits + 1;
    int next = clear + 2;
    int previous = -1;
    std::int64_t pixels = 0;

    std::uint32_t buffer = 0;
    int buffered = 0;
    qsizetype at = 0;
    while (pixels < wanted) {
        while (buffered < codeBits) {
            if (at >= data.size()) {
                return pixels;
            }
            buffer |= std::uint32_t(quint8(data.at(at++))) << buffered;
            buffered += 8;
        }
        const int code = int(buffer & ((1u << codeBits) - 1));
        buffer >>= codeBits;
        buffered -= codeBits;

        if (code == clear) {
            codeBits = minimumCodeBits + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end) {
            return pixels;
        }
        if (previous < 0) {
            if (code >= clear) {
                *badCode = true;
                return pixels;
            }
            pixels += 1;
            previous = code;
            continue;
        }
        if (code > next || (code == next && next >= (1 << MaximumCodeBits))) {
            *badCode = true;
            return pixels;
        }
        const std::int32_t length = code < next ? lengths[code] : lengths[previous] + 1;
        pixels += length;
        if (next < (1 << MaximumCodeBits)) {
            lengths[next++] = lengths[previous] + 1;
            if (next == (1 << codeBits) && codeBits < MaximumCodeBits) {
                ++codeBits;
            }
        }
        previous = code;
    }
    return pixels;
}

} // namespace

QString gifShortfall(const QByteArray &bytes)
{
    GifCursor gif(bytes);
    gif.skip(6 + 4);
    const int screenFlags = gif.byte();
    gif.skip(2);
    if (screenFlags & 0x80) {
        gif.skip(3 * (2 << (screenFlags & 0x07)));
    }
    while (!gif.cutOff()) {
        const int introducer = gif.byte();
        if (gif.cutOff()) {
            break;
        }
        if (introducer == 0x21) {
            gif.byte();
            gif.subBlocks(nullptr);
            continue;
        }
        if (introducer != 0x2C) {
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
        return QString();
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
    std::int64_t listed = 0;
    for (qsizetype at = open + 1; at + 2 < close; ++at) {
        const char c = bytes.at(at);
        if (c == '0' && (bytes.at(at + 1) == 'x' || bytes.at(at + 1) == 'X')
            && std::isxdigit(quint8(bytes.at(at + 2)))) {
            ++listed;
            at += 2;
        }
    }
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
    return missing.match(warning).hasMatch();
}
