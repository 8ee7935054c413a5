#ifndef SAMPLING_BARRANGE_H
#define SAMPLING_BARRANGE_H

#include <cstdint>

/// The data values a colour bar stands for: low at its first point, high at its last, and in
/// between in equal steps or, on a logarithmic bar, in equal ratios.
class BarRange
{
public:
    /// A logarithmic range needs low and high both above 0; both must be finite.
    BarRange(double low, double high, bool logarithmic);

    double low() const { return m_low; }
    double high() const { return m_high; }
    bool isLogarithmic() const { return m_logarithmic; }

    /// The value of point index (0 <= index < count) of a bar read at count points:
    /// low + (high - low) * index / (count - 1), or low * pow(high / low, index / (count - 1.0))
    /// on a logarithmic bar; low for a bar of one point. Always finite: where the plain formula
    /// would overflow, the value is taken between the ends in a way that cannot.
    double valueAt(std::int64_t index, std::int64_t count) const;

private:
    double m_low;
    double m_high;
    bool m_logarithmic;
};

#endif
