// The title screen of the program start: six raised tiles on the panel, the
// four large letters of lomi, the dedication in three words and two line
// drawings, all in the raster fonts of the typeface "helv".
#pragma once

#include <array>
#include <string>

#include "graphics/layout.h"

namespace lomi::drawing {

struct TitleTiles {
    std::array<graphics::Rect, 4> upper;  // one letter each
    std::array<graphics::Rect, 2> lower;  // each spans two upper tiles and their gap
};

// The tiles of a panel rectangle.
TitleTiles titleTiles(const graphics::Rect& panel);

// The option texts selecting the two fonts of the layout: font 1 for the
// words, font 2 (four fifths of an upper tile) for the letters.
struct TitleFonts {
    std::string words;
    std::string letters;
};
TitleFonts titleFonts(const graphics::GraphicsLayout& layout, const TitleTiles& tiles);

// Draws the title screen on the graphics mode of the layout and waits for a
// key: an extended key's second code stays waiting. Without any raster font,
// or when a font cannot be selected, writes why on the screen and on
// standard output and ends the process with status 1.
void showTitleScreen();

}  // namespace lomi::drawing
