#include "drawing/raster_fonts.h"

#include "graphics/platform/pc.h"
#include "graphics/screen_services/fatal.h"

namespace lomi::drawing {

std::string helvOptions(int height, int width) {
    // The font selection reads blanks before a number as well; plain
    // decimals keep the text short.
    return "t'helv'h" + std::to_string(height) + "w" + std::to_string(width) + "b";
}

void stopForFonts(std::string_view message) {
    platform::pc().outText(message);
    services::fatalStop(services::FatalScreen::None, message, 1);
}

RasterFonts::RasterFonts(std::string_view noFontFiles) {
    if (platform::pc().registerFonts() <= 0) stopForFonts(noFontFiles);
}

RasterFonts::~RasterFonts() { platform::pc().unregisterFonts(); }

}  // namespace lomi::drawing
