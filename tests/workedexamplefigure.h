#ifndef TESTS_WORKEDEXAMPLEFIGURE_H
#define TESTS_WORKEDEXAMPLEFIGURE_H

#include <QColor>
#include <QImage>

// The worked example of docs/command-line.md, figure.png: a white picture with a horizontal
// colour bar of ten blocks, 20 columns each, from column 20 to 219 and row 40 to 59, framed in
// black with a tick mark below each block border, and a white speck in the middle of the third
// block.
inline QImage workedExampleFigure()
{
    const QRgb blocks[] = { 0x440154, 0x482878, 0x3E4A89, 0x31688E, 0x26828E,
                            0x1F9E89, 0x35B779, 0x6DCD59, 0xB4DE2C, 0xFDE725 };
    QImage figure(240, 100, QImage::Format_RGB32);
    figure.fill(Qt::white);
    for (int x = 19; x <= 220; ++x) {
        for (int y = 39; y <= 60; ++y) {
            const bool frame = x == 19 || x == 220 || y == 39 || y == 60;
            figure.setPixel(x, y, frame ? qRgb(0, 0, 0) : (blocks[(x - 20) / 20] | 0xFF000000));
        }
    }
    for (int x = 20; x <= 220; x += 20) {
        for (int y = 61; y <= 64; ++y) {
            figure.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    figure.setPixel(70, 50, qRgb(255, 255, 255));
    return figure;
}

#endif
