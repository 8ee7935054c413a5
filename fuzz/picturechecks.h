#ifndef FUZZ_PICTURECHECKS_H
#define FUZZ_PICTURECHECKS_H

// What the picture fuzzers check of every picture they get: a failed check aborts, so that
// libFuzzer keeps the input that broke it.

#include "scalepicture.h"

#include <QImage>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

inline void check(bool condition, const char *what)
{
    if (!condition) {
        fail(what);
    }
}

// Qt's decoders warn about many broken files; printing each would slow the fuzzer down.
inline void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) { }

// A pixel read gives the image's own colour, as a colour value within 24 bits.
inline void checkPixel(const ScalePicture &picture, int x, int y)
{
    const ColorValue value = picture.pixel(x, y);
    check(value >= 0 && value <= 0xFFFFFF, "a pixel inside the picture is out of range");
    const QRgb rgb = picture.image().pixel(x, y);
    check(value == qRed(rgb) + 256 * qGreen(rgb) + 65536 * qBlue(rgb),
          "a pixel read disagrees with the image");
}

#endif
