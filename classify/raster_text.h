// Large letters in the platform's raster fonts of the typeface "helv", for
// the classification's title and report screens.
#pragma once

#include <string>
#include <string_view>

#include "drawing/raster_fonts.h"

namespace lomi::classify {

// The option text that selects "helv" for a character height h and width w
// in virtual-grid pixels on the current graphics layout, e.g.
// "t'helv'h30w24b" on a 640 x 480 mode.
std::string rasterFontOptions(int h, int w);

// The fonts for one classification, registered while it lives. Without any
// font file says so (message 235) and ends the process with status 1.
[[nodiscard]] drawing::RasterFonts registerClassificationFonts();

// Draws text with its top left corner at (x, y), or centred on x, in the
// colour, in the registered fonts. When no font fits, says so (message 234)
// and ends the process with status 1.
void rasterText(std::string_view text, int x, int y, int h, int w, int colour, bool centred);

}  // namespace lomi::classify
