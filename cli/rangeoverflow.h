#ifndef CLI_RANGEOVERFLOW_H
#define CLI_RANGEOVERFLOW_H

#include <QString>

/// Why the values of a range from low to high cannot all be worked out without leaving the
/// doubles, so that some would print as "inf" or "nan": an end that is no finite number, ends
/// whose difference overflows and, on a logarithmic scale (both ends above 0), ends whose ratio
/// overflows or underflows. Empty when every value between the ends can be worked out.
QString rangeOverflow(double low, double high, bool logarithmic);

/// The range as messages name it: "-1.7e+308 to 1.7e+308".
QString rangeText(double low, double high);

#endif
