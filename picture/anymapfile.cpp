#include "anymapfile.h"

#include "bitmapfile.h"
#include "pictureerror.h"

#include <cctype>
#include <cstdint>
#include <new>

namespace {

constexpr int LargestMaximum = 65535;

[[noreturn]] void throwInvalid(const QString &cause)
{
    throw PictureError(PictureError::Kind::InvalidPicture, QString(), cause);
}

// Reads a file's bytes in order; the header and the plain formats' samples are decimal numbers
// between white space and comments.
class AnymapCursor
{
public:
    explicit AnymapCursor(const QByteArray &bytes) : m_bytes(bytes) { }

    qsizetype position() const { return m_at; }
    bool atEnd() const { return m_at >= m_bytes.size(); }

    // Skips white space and comments; returns whether there was any.
    bool skipSpace()
    {
        const qsizetype start = m_at;
        while (m_at < m_bytes.size()) {
            const char c = m_bytes.at(m_at);
            if (c == '#') {
                while (m_at < m_bytes.size() && m_bytes.at(m_at) != '\n'
                       && m_bytes.at(m_at) != '\r') {
                    ++m_at;
                }
            } else if (std::isspace(quint8(c))) {
                ++m_at;
            } else {
                break;
            }
        }
        return m_at > start;
    }

    // A number after white space, at most largest; -1 when there is none.
    std::int64_t number(std::int64_t largest)
    {
        skipSpace();
        std::int64_t value = 0;
        const qsizetype start = m_at;
        while (m_at < m_bytes.size() && std::isdigit(quint8(m_bytes.at(m_at)))) {
            value = value * 10 + (m_bytes.at(m_at) - '0');
            if (value > largest) {
                return -1;
            }
            ++m_at;
        }
        return m_at > start ? value : -1;
    }

    // The one white-space byte between a raw file's header and its samples.
    bool headerEnd()
    {
        if (atEnd() || !std::isspace(quint8(m_bytes.at(m_at)))) {
            return false;
        }
        ++m_at;
        return true;
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_at = 2;
};

// A sample of 0 to maximum as 0 to 255, rounded to the nearest level (halves up).
int toEightBits(std::int64_t sample, std::int64_t maximum)
{
    return int((sample * 255 * 2 + maximum) / (2 * maximum));
}

} // namespace

bool looksLikeAnymap(const QByteArray &bytes)
{
    return bytes.size() >= 2 && bytes.at(0) == 'P'
           && (bytes.at(1) == '2' || bytes.at(1) == '3' || bytes.at(1) == '5'
               || bytes.at(1) == '6');
}

QImage decodeAnymapImage(const QByteArray &bytes)
{
    if (!looksLikeAnymap(bytes)) {
        throwInvalid(QStringLiteral("no greymap or pixmap header"));
    }
    const bool plain = bytes.at(1) == '2' || bytes.at(1) == '3';
    const int channels = bytes.at(1) == '3' || bytes.at(1) == '6' ? 3 : 1;
    AnymapCursor cursor(bytes);
    if (!cursor.skipSpace()) {
        throwInvalid(QStringLiteral("no greymap or pixmap header"));
    }
    const std::int64_t width = cursor.number(MaximumPixels);
    const std::int64_t height = cursor.number(MaximumPixels);
    const std::int64_t maximum = cursor.number(LargestMaximum);
    if (width < 0 || height < 0 || maximum < 0) {
        throwInvalid(QStringLiteral("header cut short or malformed"));
    }
    if (width == 0 || height == 0 || maximum == 0) {
        throwInvalid(QStringLiteral("header without pixels or levels"));
    }
    if (width * height > MaximumPixels) {
        throwInvalid(QStringLiteral("more than %1 pixels").arg(MaximumPixels));
    }
    if (!plain && !cursor.headerEnd()) {
        throwInvalid(QStringLiteral("header cut short or malformed"));
    }
    const std::int64_t samples = width * height * channels;
    const int sampleBytes = maximum > 255 ? 2 : 1;
    if (!plain && bytes.size() - cursor.position() < samples * sampleBytes) {
        throwInvalid(QStringLiteral("pixel data ends after %1 of %2 samples")
                             .arg((bytes.size() - cursor.position()) / sampleBytes)
                             .arg(samples));
    }

    QImage image(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull()) {
        throw std::bad_alloc();
    }
    const auto *raw = reinterpret_cast<const quint8 *>(bytes.constData() + cursor.position());
    std::int64_t read = 0;
    const auto nextSample = [&]() -> int {
        std::int64_t sample = 0;
        if (plain) {
            sample = cursor.number(LargestMaximum);
            if (sample < 0) {
                throwInvalid(QStringLiteral("pixel data ends after %1 of %2 samples")
                                     .arg(read)
                                     .arg(samples));
            }
        } else if (sampleBytes == 2) {
            sample = (raw[2 * read] << 8) | raw[2 * read + 1];
        } else {
            sample = raw[read];
        }
        if (sample > maximum) {
            throwInvalid(QStringLiteral("sample %1 above the maximum %2").arg(sample).arg(maximum));
        }
        ++read;
        return toEightBits(sample, maximum);
    };
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (channels == 1) {
                const int level = nextSample();
                line[x] = qRgb(level, level, level);
            } else {
                const int red = nextSample();
                const int green = nextSample();
                line[x] = qRgb(red, green, nextSample());
            }
        }
    }
    // A plain file has no mark at its end: a last number that reaches the end of the file may
    // have lost digits, so it must be followed by white space, as every writer leaves it.
    if (plain && !cursor.skipSpace()) {
        throwInvalid(QStringLiteral("plain data may end inside its last number"));
    }
    return image;
}
