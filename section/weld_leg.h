// The leg s of a fillet weld from its throat a, s = sqrt(2) a, in the two
// precisions the program computes it in. The section analysis, and the
// decision which welds exist, take it in single precision like the record's
// values; the screens, the drawings and the classification rules in double.
#pragma once

#include <cmath>

namespace lomi::section {

inline double weldLegInDouble(double throat) { return throat * std::sqrt(2.0); }

// The throat rounded to single precision and multiplied in single precision.
inline double weldLegInSingle(double throat) { return std::sqrt(2.0f) * static_cast<float>(throat); }

}  // namespace lomi::section
