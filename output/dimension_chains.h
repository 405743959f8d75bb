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
std::vector<SectionChain> sectionChains(section::Family family, const section::DimensionLetters& d);

// The value with `decimals` decimals, trailing zeros and a bare point
// removed ("150", "12.5").
std::string decimalText(double value, int decimals);

// The value text of a dimension: at most seven significant digits and six
// decimals, trailing zeros and a bare point removed ("150", "12.5").
inline constexpr int significantDigits = 7;
std::string dimensionValueText(double value);

}  // namespace lomi::output
