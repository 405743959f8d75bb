// Vector text from the stroke font "\varno\varno.fnt".
#pragma once

#include <string_view>

namespace lomi::graphics {

// Draws text with its first glyph's origin at pixel (x, y). size is the
// number of characters filling the width of the 640-pixel virtual screen;
// xs, ys the layout's scale factors; angle in degrees counter-clockwise;
// alignment 0 starts at (x, y), 1 centres on it.
// Returns 0 drawn, 1 font file missing or damaged, 2 no memory for the font.
int drawStrokeText(std::string_view fontFile, std::string_view text, double x, double y, int colour,
                   double size, float xs, float ys, double angle = 0, int alignment = 0);

inline constexpr std::string_view strokeFontFile = "\\varno\\varno.fnt";

}  // namespace lomi::graphics
