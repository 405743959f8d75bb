// A profile's cross-section drawn to scale in a viewport: plates, welds,
// centroid mark and name, and by the drawing mode the dimension lines with one
// highlighted, or the shear centre with the axes.
#pragma once

#include <array>
#include <string_view>

#include "graphics/layout.h"
#include "section/geometry.h"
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

// How and where drawSection draws: alpha (radians) and the record's XcT, YcT
// are read only in modeResults; record may be null in the other modes.
struct SectionDrawingOptions {
    std::string_view name;  // written under the section
    int mode = modeSection;
    float alpha = 0;
    graphics::Rect viewport{};
    int textSize = 80;  // characters per screen width of the name and letters
    section::ProfileType type = 0;
    const section::ProfileRecord* record = nullptr;
};

// Draws the section of `dimensions` (its family's drawing) for the options'
// type. Leaves the drawing colour changed.
void drawSection(const section::DimensionSet& dimensions, const SectionDrawingOptions& options);

// Where drawSection places the section of `dimensions` in a viewport: a
// length x across the section lies at X(x), a depth below its top at D(depth).
struct SectionPlacement {
    int x0 = 0, y0 = 0;
    double kx = 0, ky = 0;
    // The offset is added before rounding; the results are held far outside
    // any screen, so that absurd sizes cannot overflow.
    int X(double x) const;
    int D(double depth) const;
    // The left edge of the top flanges of P3 and P4, placed from the offset
    // rounded to whole millimetres.
    int roundedX(double x) const;
};

// The share of the viewport the section fills, and the margin around it.
inline constexpr double fillFraction = 0.65;
inline constexpr double marginFraction = 1.0 - fillFraction;

// False when the section has no height or width to scale it by.
bool placeSection(const section::ProfileGeometry& geometry, const graphics::Rect& viewport,
                  SectionPlacement& placement);
bool placeSection(const section::DimensionSet& dimensions, const graphics::Rect& viewport, SectionPlacement& placement);

// The welds of the geometry that exist, as drawSection draws them: filled in
// the section-fill colour and outlined in the erase colour.
void drawSectionWelds(const section::ProfileGeometry& geometry, const SectionPlacement& placement);

}  // namespace lomi::drawing
