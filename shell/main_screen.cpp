/*
 * Draws the fixed surroundings of the text menus and keeps the program's banner, which is stored
 * scrambled. Drawing goes from the outside in: the frame in whole-screen coordinates, then the
 * header and banner inside their own window. The banner bytes are restored in place on first use
 * and stay readable for the rest of the run.
 */
#include "shell/main_screen.h"

#include <array>
#include <cstdint>
#include <string>

#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/text_screen.h"

namespace lomi::shell {
namespace {

using lomi::platform::pc;
using namespace lomi::services;

// CP437 box-drawing characters of the frame.
constexpr char topLeft = '\xDA', topRight = '\xBF', horizontal = '\xC4', vertical = '\xB3';
constexpr char teeLeft = '\xC3', teeRight = '\xB4', bottomLeft = '\xC0', bottomRight = '\xD9';

// The banner in Italian and in English, each byte lowered by a counter
// running from bannerCounterStart down to 1 and starting again, so that it is
// not readable in the binary. Each is restored once, when first shown.
constexpr std::uint8_t bannerCounterStart = 23;
// Not const, because restored() writes the readable text over these bytes.
std::array<std::uint8_t, 72> italianBanner = {
    0x55, 0x59, 0x58, 0x55, 0x0D, 0x1E, 0x1D, 0x21, 0x11, 0x12, 0x20, 0x14, 0x15, 0x66, 0x69, 0x67, 0x60, 0x5F,
    0x6F, 0x70, 0x6C, 0x2A, 0x1F, 0x5F, 0x4F, 0x5D, 0x55, 0x53, 0x57, 0x52, 0x51, 0x11, 0x57, 0x13, 0x57, 0x56,
    0x6A, 0x58, 0x64, 0x68, 0x61, 0x6A, 0x1C, 0x61, 0x67, 0x1F, 0x5C, 0x4F, 0x65, 0x55, 0x5C, 0x5C, 0x58, 0x10,
    0x64, 0x53, 0x5F, 0x58, 0x56, 0x6A, 0x5C, 0x18, 0x62, 0x68, 0x1B, 0x5D, 0x60, 0x61, 0x68, 0x4A, 0x53, 0x5A,
};
std::array<std::uint8_t, 65> englishBanner = {
    0x55, 0x59, 0x58, 0x55, 0x0D, 0x1E, 0x1D, 0x21, 0x11, 0x12, 0x20, 0x14, 0x15, 0x5A, 0x5C, 0x6B, 0x62,
    0x61, 0x69, 0x28, 0x1D, 0x61, 0x67, 0x4E, 0x4D, 0x56, 0x0C, 0x4E, 0x5C, 0x53, 0x10, 0x54, 0x53, 0x67,
    0x55, 0x61, 0x65, 0x5E, 0x6D, 0x5E, 0x1A, 0x6A, 0x62, 0x1D, 0x75, 0x64, 0x55, 0x4E, 0x50, 0x50, 0x0D,
    0x61, 0x63, 0x55, 0x56, 0x5E, 0x13, 0x67, 0x5A, 0x59, 0x6B, 0x61, 0x68, 0x68, 0x6E,
};
// One flag for each array: adding the counters a second time would garble a banner already
// restored.
bool italianRestored = false, englishRestored = false;

// Adds the falling counter to each byte: the first gets 23, the 23rd gets 1 and the 24th gets 23
// again. The array length comes from the argument, so both banners share the code. The view
// returned points into the static array and stays valid, but no terminating zero follows it.
template <std::size_t n>
std::string_view restored(std::array<std::uint8_t, n>& bytes, bool& done) {
    if (!done) {
        std::uint8_t counter = bannerCounterStart;
        for (std::uint8_t& byte : bytes) {
            byte = static_cast<std::uint8_t>(byte + counter);
            if (--counter == 0) counter = bannerCounterStart;
        }
        done = true;
    }
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A full row of 80 columns whose first and last characters are replaced by the given corner or tee
// pieces.
std::string frameLine(char left, char right) {
    std::string line(80, horizontal);
    line.front() = left;
    line.back() = right;
    return line;
}

}  // namespace

std::string_view banner() {
    // Any language other than English gets the Italian banner.
    return messageLanguage() == Language::English ? restored(englishBanner, englishRestored)
                                                  : restored(italianBanner, italianRestored);
}

bool drawMainScreen() {
    auto& screen = pc();
    const ColourScheme& scheme = colours();
    const std::string_view bannerText = banner();

    // Wrapping goes off before the first write, because the frame fills its rows out to column 80,
    // even on row 25.
    screen.setWrap(false);
    setWindow(wholeScreen);
    setColours(scheme.frameText, scheme.frameBackground);
    writeAt(1, 1, frameLine(topLeft, topRight));
    writeAt(5, 1, frameLine(teeLeft, teeRight));
    writeAt(25, 1, frameLine(bottomLeft, bottomRight));
    const std::string bar(1, vertical);
    for (int row = 2; row <= 24; ++row) {
        // Row 5 already has its tee pieces at both ends; a bar would overwrite them.
        if (row == 5) continue;
        writeAt(row, 1, bar);
        writeAt(row, 80, bar);
    }

    // From here on rows count from the top of the header window. The three lines match the three
    // rows between frame rows 1 and 5.
    setWindow(headerWindow);
    setColours(scheme.headerText, scheme.headerBackground);
    screen.clearScreen(platform::Clear::Window);
    writeCentred(1, residentText(0));
    writeCentred(2, residentText(1));
    setColours(scheme.bannerText, scheme.bannerBackground);
    writeCentred(3, bannerText);
    return true;
}

}  // namespace lomi::shell
