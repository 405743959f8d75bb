// A profile's cross-section drawn to scale in a viewport: plates, welds,
// centroid mark and name, and by the drawing mode the dimension lines with one
// highlighted, or the shear centre with the axes.
#pragma once

#include <string_view>

#include "graphics/layout.h"
#include "section/profile.h"

namespace lomi::drawing {

// Drawing modes besides 1-10 (dimension k highlighted).
inline constexpr int kDrawSection = 0;        // clear, section only
inline constexpr int kDrawDimensions = 255;   // clear, section, every dimension line
inline constexpr int kDrawResults = 254;      // over the section: shear centre and axes

// Draws the section of `dimensions` (its family's drawing) for `type`.
// alpha (radians) and the record's XcT, YcT are read only in mode 254;
// record may be null in the other modes. Leaves the drawing colour changed.
void drawSection(std::string_view name, const section::DimensionSet& dimensions, int mode, float alpha,
                 const graphics::Rect& viewport, int textSize, section::ProfileType type,
                 const section::ProfileRecord* record);

}  // namespace lomi::drawing
