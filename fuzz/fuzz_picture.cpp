// Fuzzes the one picture loader from bytes to the pixels a run reads, in every format Qt reads:
// the format decision by content, the bitmap checks and run-length decoding, the checks for
// cut-off and damaged GIF, JPEG, PNG, XBM and XPM data, the greymap and pixmap decoder, the decoder
// warnings and the conversion to 24 bits. Every outcome must be either an invalid-picture error or
// a whole picture within the pixel limit.

#include "pictureerror.h"
#include "picturechecks.h"
#include "pictureloader.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Qt's decoders warn about many broken files; printing each would slow the fuzzer down.
    qInstallMessageHandler(dropMessage);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A deep copy: the fuzzer's buffer ends exactly at size, so any read past the end is caught.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    ScalePicture picture;
    try {
        picture = decodePicture(bytes);
    } catch (const PictureError &error) {
        check(error.kind() != PictureError::Kind::CannotOpen, "bytes that cannot be opened");
        check(error.windowMessage()
                      == (error.kind() == PictureError::Kind::OutOfMemory
                                  ? QStringLiteral("Zu wenig Arbeitsspeicher")
                                  : QStringLiteral("Bitmap ist ungültig")),
              "unexpected window message");
        check(!error.cause().isEmpty(), "an error without a cause");
        return 0;
    }

    const int width = picture.width();
    const int height = picture.height();
    check(width > 0 && height > 0, "accepted a picture without pixels");
    check(std::int64_t(width) * height <= MaximumPixels, "accepted too many pixels");
    check(picture.image().format() == QImage::Format_RGB32, "the picture is not 24-bit");

    checkPixel(picture, 0, 0);
    checkPixel(picture, width - 1, 0);
    checkPixel(picture, 0, height - 1);
    checkPixel(picture, width - 1, height - 1);
    checkPixel(picture, width / 2, height / 2);
    check(picture.seeThroughColor() == picture.pixel(0, height - 1), "see-through colour");
    check(picture.pixel(-1, 0) == NoPixel && picture.pixel(width, 0) == NoPixel
                  && picture.pixel(0, height) == NoPixel,
          "a read outside the picture found a pixel");

    // The same bytes, taken as the replacement picture, must agree or be refused.
    if (bytes.startsWith("BM")) {
        try {
            const ScalePicture bitmap = decodePicture(bytes, PictureFormats::BitmapOnly);
            check(bitmap.image() == picture.image(), "a bitmap reads differently by route");
        } catch (const PictureError &) {
            fail("a bitmap accepted by one route was refused by the other");
        }
    }
    return 0;
}
