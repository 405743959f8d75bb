// The platform's raster fonts of the typeface "helv" as the title and the
// classification screens use them.
#pragma once

#include <string>
#include <string_view>

namespace lomi::drawing {

// The option text that selects "helv" for a character height and width in
// pixels, best fit, the sizes as plain decimals: e.g. "t'helv'h30w24b".
std::string helvOptions(int height, int width);

// Writes why the fonts cannot be used on the graphics screen, where one in
// front of the window sees it, and on standard output for one who sees no
// window, and ends the process with status 1. No video mode is restored.
[[noreturn]] void stopForFonts(std::string_view message);

// Registers the raster fonts for as long as it lives and releases them at
// its end. Without any font file stops with `noFontFiles` (stopForFonts).
class RasterFonts {
public:
    explicit RasterFonts(std::string_view noFontFiles);
    ~RasterFonts();
    RasterFonts(const RasterFonts&) = delete;
    RasterFonts& operator=(const RasterFonts&) = delete;
};

}  // namespace lomi::drawing
