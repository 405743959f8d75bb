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

// ---------------------------------------------------------------------------
// Value texts, placed by one set of rules in the DXF views and the SVG
// picture, each in its own units (u to the right, v up).

// Where a dimension's value text stands, moved from its place beside the
// middle of the line: `along` the line's direction and `across` it, to its
// left as seen from the first point.
struct DimensionTextShift {
    double along = 0, across = 0;
};

// A box, u0 <= u1 and v0 <= v1 unless empty.
struct LayoutBox {
    double u0 = 0, v0 = 0, u1 = -1, v1 = -1;
    bool empty() const { return u0 > u1; }
    void add(const LayoutBox& other);
};

struct LayoutSegment {
    double u1, v1, u2, v2;
};

// A dimension line: along u (a row at v = at) or along v (a column at
// u = at), from `from` to `to`; its text, if it has one, `textWidth` long.
struct DimensionLine {
    bool row = true;
    double from = 0, to = 0, at = 0;
    double textWidth = 0;
    bool hasText() const { return textWidth > 0; }
};

// How a picture writes the texts and marks of its dimensions.
struct DimensionTextStyle {
    double height;                 // h: the gaps between texts and marks are parts of it
    double offset;                 // from the line to the text's baseline
    double below, above;           // the text's extent from its baseline
    double tickAlong, tickAcross;  // half the box of the mark at each end of a line
    double clearance;              // from the end of a segment to a text, more than tickAlong
    double rowStep;                // between the rows beyond the outermost one
};

struct PlacedText {
    DimensionTextShift shift{};
    // In a row of its own beyond the outermost row, tied to the middle of its
    // segment by a leader.
    bool stepped = false;
};

// The texts of one view's lines. A text that fits between the marks of its
// segment stands beside its middle unless one of the `obstacles` stands
// there; one that does not goes beside the
// segment, outside its marks, or when there is no room there to a row of its
// own beyond the view's outermost row, with a leader to its segment, so that
// no text touches another text, a leader, a mark, the outline or an obstacle.
// One place for each line, in the order of the lines.
std::vector<PlacedText> placeDimensionTexts(const std::vector<DimensionLine>& lines, const LayoutBox& outline,
                                            const std::vector<LayoutBox>& obstacles, const DimensionTextStyle& style);

// The box of the line's text where `placed` puts it; empty without a text.
LayoutBox dimensionTextBox(const DimensionLine& line, const PlacedText& placed, const DimensionTextStyle& style);

// The box of the marks at the end `end` of the line.
LayoutBox endMarkBox(const DimensionLine& line, double end, const DimensionTextStyle& style);

// The leader of a stepped text: from the middle of its segment to the edge of
// the text's box facing the line.
LayoutSegment textLeader(const DimensionLine& line, const PlacedText& placed, const DimensionTextStyle& style);

}  // namespace lomi::output
