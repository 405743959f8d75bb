// Large letters in the platform's raster fonts of the typeface "helv", for
// the classification's title and report screens.
#pragma once

#include <string>
#include <string_view>

namespace lomi::classify {

// The option text that selects "helv" for a character height h and width w
// in virtual-grid pixels on the current graphics layout: best fit, the
// sizes in pixels, e.g. "t'helv'h30w24b" on a 640 x 480 mode.
std::string rasterFontOptions(int h, int w);

// Draws text with its top left corner at (x, y), or centred on x, in the
// colour. The fonts are registered for this text and released again. When
// no font file is found or no font fits, says so (message 235 or 234) and
// ends the process with status 1.
void rasterText(std::string_view text, int x, int y, int h, int w, int colour, bool centred);

}  // namespace lomi::classify
