// Fuzzes the replacement picture's path from the file's bytes to the pixels a run reads: our
// header checks, the decoder, the conversion to 24 bits and the pixel reads. Every outcome must
// be either the one error message or a picture that agrees with what its header claims.

#include "bitmapfile.h"
#include "failure.h"
#include "picturechecks.h"
#include "replacementpicture.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtEndian>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct ClaimedSize
{
    std::int64_t width;
    std::int64_t height;
};

// What the header says, read independently of the checks under test; only called for bytes
// that were accepted, which must therefore hold a complete size field.
ClaimedSize claimedSize(const QByteArray &bytes)
{
    check(bytes.size() >= 26 && bytes.startsWith("BM"), "accepted a file without a header");
    const auto infoSize = qFromLittleEndian<quint32>(bytes.constData() + 14);
    if (infoSize == 12) {
        return { qFromLittleEndian<quint16>(bytes.constData() + 18),
                 qFromLittleEndian<quint16>(bytes.constData() + 20) };
    }
    const std::int64_t height = qFromLittleEndian<qint32>(bytes.constData() + 22);
    return { qFromLittleEndian<qint32>(bytes.constData() + 18), height < 0 ? -height : height };
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Qt's decoder warns about many broken files; printing each would slow the fuzzer down.
    qInstallMessageHandler(dropMessage);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A deep copy: the fuzzer's buffer ends exactly at size, so any read past the file's end
    // is caught.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    ScalePicture picture;
    try {
        picture = decodeBitmap(bytes);
    } catch (const Failure &failure) {
        check(failure.message() == QStringLiteral("Bitmap ist ungültig"),
              "unexpected error message");
        return 0;
    }

    if (bytes.isEmpty()) {
        check(picture.height() == 0 && picture.pixel(0, 0) == NoPixel,
              "an empty file must give an empty picture");
        return 0;
    }

    const ClaimedSize claimed = claimedSize(bytes);
    const int width = picture.width();
    const int height = picture.height();
    check(width == claimed.width && height == claimed.height,
          "the picture's size differs from the header's");
    check(width > 0 && height > 0, "accepted a picture without pixels");
    check(std::int64_t(width) * height <= MaximumPixels, "accepted too many pixels");
    check(picture.image().format() == QImage::Format_RGB32, "the picture is not 24-bit");

    checkPixel(picture, 0, 0);
    checkPixel(picture, width - 1, 0);
    checkPixel(picture, 0, height - 1);
    checkPixel(picture, width - 1, height - 1);
    checkPixel(picture, width / 2, height / 2);
    check(picture.seeThroughColor() == picture.pixel(0, height - 1), "see-through colour");

    check(picture.pixel(-1, 0) == NoPixel && picture.pixel(0, -1) == NoPixel
                  && picture.pixel(width, 0) == NoPixel && picture.pixel(0, height) == NoPixel
                  && picture.pixel(INT64_MAX, INT64_MIN) == NoPixel,
          "a read outside the picture found a pixel");
    return 0;
}
