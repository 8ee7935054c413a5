#ifndef SAMPLING_VALUETEXT_H
#define SAMPLING_VALUETEXT_H

#include <QByteArray>

/// The shortest decimal text that reads back as the same double: "0.1", "-3", "2.5e-07",
/// "1e+20". Never rounded to a fixed number of digits.
QByteArray valueText(double value);

#endif
