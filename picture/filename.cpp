#include "filename.h"

namespace {

constexpr char16_t EscapeBase = 0xDC80;

// Whether the unit at at holds a byte that is not UTF-8. The low half of a character beyond
// U+FFFF may fall in the same range (U+1F480 is D83D DC80): after its high half it is that
// character's.
bool isEscapedByte(const QString &name, qsizetype at)
{
    const char16_t unit = name.at(at).unicode();
    return unit >= EscapeBase && unit <= EscapeBase + 0x7F
           && (at == 0 || !name.at(at - 1).isHighSurrogate());
}

// The length of the UTF-8 character that starts at at, or 0 if the bytes there are none.
// Overlong forms, surrogates and code points past U+10FFFF are not characters.
qsizetype characterLength(QByteArrayView bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return quint8(bytes.at(i)); };
    const quint8 lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    qsizetype length = 0;
    char32_t lowest = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() - at < length) {
        return 0;
    }
    for (qsizetype i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

} // namespace

QString decodeFileName(QByteArrayView bytes)
{
    QString name;
    name.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype length = characterLength(bytes, at);
        if (length == 0) {
            name.append(QChar(char16_t(EscapeBase + (quint8(bytes.at(at)) - 0x80))));
            ++at;
            continue;
        }
        name.append(QString::fromUtf8(bytes.sliced(at, length)));
        at += length;
    }
    return name;
}

QByteArray encodeFileName(const QString &name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !isEscapedByte(name, i)) {
            continue;
        }
        bytes.append(QStringView(name).sliced(start, i - start).toUtf8());
        if (i < name.size()) {
            bytes.append(char(0x80 + (name.at(i).unicode() - EscapeBase)));
        }
        start = i + 1;
    }
    return bytes;
}

QString readableFileName(const QString &name)
{
    QString readable;
    readable.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (isEscapedByte(name, i)) {
            // Every such byte is 0x80 or above: always two digits.
            readable += QLatin1String("\\x")
                        + QString::number(0x80 + (c.unicode() - EscapeBase), 16).toUpper();
        } else {
            readable += c;
        }
    }
    return readable;
}
