// What the DXF drawing and the SVG picture share about dimensions: the
// chains of the section view, built from the dimension letters, and the text
// a dimension's value is written as. Pure: no writer, no screen.
#pragma once

#include <string>
#include <vector>

#include "section/profile.h"

namespace lomi::output {

// The dimension chains of the section view: a chain runs along a row above
// or below the section, or a column at its left, `order` 0 nearest it; its
// segments run from one coordinate to the next, in section coordinates.
struct ChainSegment {
    double from, to, value;
};
enum class ChainSide { Above, Below, Left };
struct SectionChain {
    ChainSide side;
    int order;
    std::vector<ChainSegment> segments;
};
// Without the coincident segments (withoutCoincident).
std::vector<SectionChain> sectionChains(section::Family family, const section::DimensionLetters& d);

// A segment shorter than this part of the larger of the section's overall
// width and height is coincident: the remainder of a chain that closes up to
// rounding (B - W - L - T - Z of 1e-13 mm) is no dimension, and neither the
// DXF drawing nor the SVG picture draws a tick or a text for it.
inline constexpr double coincidentPart = 1e-9;

// The larger of the overall width and height the chains span.
double chainSpan(const std::vector<SectionChain>& chains);

// The chain without its coincident segments; the segment after one dropped
// starts where the dropped one started, so that the chain stays closed.
std::vector<ChainSegment> withoutCoincident(const std::vector<ChainSegment>& chain, double span);

// The value with `decimals` decimals, trailing zeros and a bare point
// removed ("150", "12.5").
std::string decimalText(double value, int decimals);

// The value text of a dimension: at most seven significant digits and six
// decimals, trailing zeros and a bare point removed ("150", "12.5"); a value
// that rounds to zero is "0", never "-0".
inline constexpr int significantDigits = 7;
std::string dimensionValueText(double value);

}  // namespace lomi::output
