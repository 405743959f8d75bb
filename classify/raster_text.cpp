#include "classify/raster_text.h"

#include <cstdint>

#include "graphics/layout.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/fatal.h"
#include "graphics/screen_services/messages.h"

namespace lomi::classify {

namespace {

constexpr int messageFontNotSelected = 234;
constexpr int messageNoFontFiles = 235;

[[noreturn]] void stopForFonts(int message) {
    // No video mode is restored: the text stands on the graphics screen,
    // and on standard output for one who sees no window.
    const std::string text = services::readMessage(message);
    platform::pc().outText(text);
    services::fatalStop(services::FatalScreen::None, text, 1);
}

}  // namespace

std::string rasterFontOptions(int h, int w) {
    // The sizes as plain decimals: a blank-padded field (" 9") is no number
    // to the font selection.
    const auto& layout = graphics::layout();
    return "t'helv'h" + std::to_string(static_cast<int>(layout.ys * h)) + "w" +
           std::to_string(static_cast<int>(layout.xs * w)) + "b";
}

void rasterText(std::string_view text, int x, int y, int h, int w, int colour, bool centred) {
    auto& screen = platform::pc();
    if (screen.registerFonts() <= 0) stopForFonts(messageNoFontFiles);
    if (screen.selectFont(rasterFontOptions(h, w)) < 0) {
        screen.unregisterFonts();
        stopForFonts(messageFontNotSelected);
    }
    if (centred) x -= static_cast<std::uint16_t>(screen.fontTextWidth(text)) / 2;
    screen.moveTo(x, y);
    static_cast<void>(screen.setColour(colour));  // the screens draw only in a graphics mode
    screen.outFontText(text);
    screen.unregisterFonts();
}

}  // namespace lomi::classify
