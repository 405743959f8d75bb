// The three views of a profile in the DXF drawing — the cross-section with
// its welds, the piece seen from the side and from above — with their
// dimensions, built as rows of items for each family and measured; the
// drawing places and writes them.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "output/dimension_chains.h"
#include "output/dxf_writer.h"
#include "section/profile.h"

namespace lomi::output {

enum class DxfView { Section, Lateral, Plan };

// Items in view coordinates (u, v), relative to the view's origin; in the
// flanged families u = 0 is the lower flange's left end, and the upper
// flange may start left of it.
struct ViewRectangle {
    DxfView view;
    double u1, v1, u2, v2;  // first corner, then the opposite one
    std::string_view linetype;
};

// A triangle at joint (u, v): one leg along the web (vertical, direction
// alongWeb = -1 down or +1 up), one along the flange (alongFlange = -1 left
// or +1 right), of length leg (0 when the weld does not fit).
struct ViewWeld {
    double u, v;
    double alongWeb, alongFlange;
    double leg;
};

struct ViewDimension {
    DxfView view;
    double u1, v1, u2, v2;
    double value;
    // Where its value text stands, from its place beside the middle of the
    // line: moved only for a text too wide for its segment.
    DimensionTextShift shift{};
    bool stepped = false;  // in a row of its own, with a leader to its segment
};

struct FamilyViews {
    std::vector<ViewRectangle> rectangles;
    std::vector<ViewWeld> welds;  // all in the section view
    std::vector<ViewDimension> dimensions;
};

// The items of the family of `dimensions`: rectangles drawn with piece
// length p, dimensions with text height h and piece length ell. A value text
// that fits between the ticks of its segment stands beside its middle; one
// that does not goes beside the segment, outside its ticks, or when there is
// no room there to a row of its own beyond the view's outermost row, so that
// no text touches another text or a tick.
FamilyViews familyViews(const section::DimensionSet& dimensions, double p, double h, double ell);

// A box in view coordinates, u0 <= u1 and v0 <= v1 unless empty.
using ViewBox = LayoutBox;

// The box a dimension's value text takes at text height h, measured as CAD
// readers measure a text of this style: each character 5/7 h wide, from h/3
// below the baseline to h above it. Empty for a dimension without a text.
ViewBox dimensionTextBox(const ViewDimension& dimension, double h);

// The leader from a stepped text to the middle of its segment, in view
// coordinates; none for a text beside its segment.
std::optional<LayoutSegment> dimensionLeader(const ViewDimension& dimension, double h);

// Everything a view writes: its rectangles, its dimension lines with their
// ticks, and their texts.
ViewBox viewBox(const FamilyViews& views, DxfView view, double h);

}  // namespace lomi::output
