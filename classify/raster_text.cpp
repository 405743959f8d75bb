/*
 * Scales letter sizes given on the virtual grid to the current graphics mode, selects the matching
 * "helv" font and draws with it. The fonts must be registered first; rasterText selects its font
 * anew on each call, so no size carries over from one text to the next.
 */
#include "classify/raster_text.h"

#include <cstdint>

#include "graphics/layout.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/messages.h"

namespace lomi::classify {

namespace {

constexpr int messageFontNotSelected = 234;
constexpr int messageNoFontFiles = 235;

}  // namespace

std::string rasterFontOptions(int h, int w) {
    const auto& layout = graphics::layout();
    return drawing::helvOptions(static_cast<int>(layout.ys * h), static_cast<int>(layout.xs * w));
}

drawing::RasterFonts registerClassificationFonts() {
    return drawing::RasterFonts(services::readMessage(messageNoFontFiles));
}

void rasterText(std::string_view text, int x, int y, int h, int w, int colour, bool centred) {
    auto& screen = platform::pc();
    if (screen.selectFont(rasterFontOptions(h, w)) < 0)
        drawing::stopForFonts(services::readMessage(messageFontNotSelected));
    // Measured after the selection, as the width depends on the selected font; a text 101 pixels
    // wide moves x left by 50.
    if (centred) x -= static_cast<std::uint16_t>(screen.fontTextWidth(text)) / 2;
    screen.moveTo(x, y);
    static_cast<void>(screen.setColour(colour));  // the screens draw only in a graphics mode
    screen.outFontText(text);
}

}  // namespace lomi::classify
