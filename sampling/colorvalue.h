#ifndef SAMPLING_COLORVALUE_H
#define SAMPLING_COLORVALUE_H

#include <cstdint>

// A colour as the lists show it: a signed 32-bit value with red in bits 0-7, green in bits
// 8-15 and blue in bits 16-23 (red + 256 * green + 65536 * blue). That is the reverse of the
// usual web order, so its hexadecimal digits read blue, green, red. The value -1 (all bits set)
// stands for "no pixel": it is what a read outside a picture yields.
using ColorValue = std::int32_t;

inline constexpr ColorValue NoPixel = -1;

/// The colour value of a pixel with the given channels (each 0-255).
constexpr ColorValue colorValue(int red, int green, int blue)
{
    return red | (green << 8) | (blue << 16);
}

constexpr int redOf(ColorValue value)
{
    return value & 0xFF;
}

constexpr int greenOf(ColorValue value)
{
    return (value >> 8) & 0xFF;
}

constexpr int blueOf(ColorValue value)
{
    return (value >> 16) & 0xFF;
}

#endif
