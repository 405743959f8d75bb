// Starting the graphics mode, and the small services every graphic screen
// shares: the filled panel and rounding to the nearest integer.
#pragma once

#include <cstdint>

#include "graphics/layout.h"

namespace lomi::graphics {

// Sets the first graphics mode the display grants, fills the layout and the
// graphics roles of the colour scheme. False when no mode can be set.
[[nodiscard]] bool startGraphicsMode();

// The graphics probe of the program start: starts a graphics mode and sets the
// panel rectangle to the whole screen but its outer ring. When no mode can be
// set it restores the default video mode and returns false; the caller then
// ends the process with status 1 without writing anything.
[[nodiscard]] bool probeGraphicsMode();

// Halves away from zero; values beyond the 32-bit range are clamped, NaN is 0.
std::int32_t nearestInt(double x);

// Fills the inside of the rectangle, leaving its outermost pixel ring alone.
// The drawing colour stays set to colour.
void fillPanel(int colour, const Rect& area);
void fillPanel(int colour, int x1, int y1, int x2, int y2);

}  // namespace lomi::graphics
