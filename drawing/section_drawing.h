// A profile's cross-section drawn to scale in a viewport: plates, welds,
// centroid mark and name, and by the drawing mode the dimension lines with one
// highlighted, or the shear centre with the axes.
#pragma once

#include <array>
#include <string_view>

#include "graphics/layout.h"
#include "section/profile.h"

namespace lomi::drawing {

// Drawing modes besides 1-10 (dimension k highlighted).
inline constexpr int modeSection = 0;       // clear, section only
inline constexpr int modeDimensions = 255;  // clear, section, every dimension line
inline constexpr int modeResults = 254;     // over the section: shear centre and axes

// One dimension line as the drawing of a type places it: its row number in
// the family's table (the mode that highlights it), its letter, the line and
// the anchor of the letter, in pixels.
struct DimensionLine {
    int number = 0;
    std::string_view label;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double labelX = 0, labelY = 0;
};

struct DimensionLines {
    std::array<DimensionLine, 10> lines{};
    int count = 0;
};

// The dimension lines of `type` in drawing order, as drawSection places them
// in the viewport; none when the dimensions do not fit the type's family or
// cannot be scaled.
DimensionLines dimensionLines(const section::DimensionSet& dimensions, const graphics::Rect& viewport, int textSize,
                              section::ProfileType type);

// Draws the section of `dimensions` (its family's drawing) for `type`.
// alpha (radians) and the record's XcT, YcT are read only in mode 254;
// record may be null in the other modes. Leaves the drawing colour changed.
void drawSection(std::string_view name, const section::DimensionSet& dimensions, int mode, float alpha,
                 const graphics::Rect& viewport, int textSize, section::ProfileType type,
                 const section::ProfileRecord* record);

}  // namespace lomi::drawing
