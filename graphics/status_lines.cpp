/*
 * Writes and blanks the text lines at the bottom of the graphics screen and waits for the keys
 * that dismiss them. Rows are counted upward from the layout's last text row, so the layout must
 * be filled by a graphics start first. An error message runs the whole path: read the text, show
 * it, wait, then blank its line.
 */
#include "graphics/status_lines.h"

#include <algorithm>
#include <array>
#include <string>

#include "graphics/layout.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/keys.h"
#include "graphics/screen_services/messages.h"

namespace lomi::graphics {

namespace {

// Wider than any mode's text line, so blanking needs no allocation.
constexpr int maxLineCells = 256;

// The view points into a static array, so it stays valid after the return; counts outside 0 to 256
// are clamped.
std::string_view blanks(int count) {
    static const std::array<char, maxLineCells> line = [] {
        std::array<char, maxLineCells> filled{};
        filled.fill(' ');
        return filled;
    }();
    return {line.data(), static_cast<std::size_t>(std::clamp(count, 0, maxLineCells))};
}

}  // namespace

void showStatusText(std::string_view text, int colour, int k, int column) {
    auto& screen = platform::pc();
    const GraphicsLayout& l = layout();
    screen.setTextColour(colour);
    screen.setTextPosition(l.textRows - k, column);
    // With 80 text columns and column 1 this is 79 cells, leaving the last column unwritten; a
    // 10-character text gets 69 blanks after it.
    const int width = std::clamp(l.textColumns - column, 0, maxLineCells);
    const auto kept = std::min<std::size_t>(text.size(), static_cast<std::size_t>(width));
    screen.outText(text.substr(0, kept));
    screen.outText(blanks(width - static_cast<int>(kept)));
}

void showStatusMessage(int message, int colour, int k, int column) {
    showStatusText(services::readMessage(message), colour, k, column);
}

int showErrorMessage(int message) {
    showStatusMessage(message, services::colours().error, 1, 1);
    return waitForKey("1");
}

bool blankStatusLines(std::string_view digits) {
    auto& screen = platform::pc();
    const GraphicsLayout& l = layout();
    for (char digit : digits) {
        if (digit < '0' || digit > '3') return false;
        screen.setTextPosition(l.textRows - (digit - '0'), 1);
        screen.outText(blanks(l.textColumns - 1));
    }
    return true;
}

int waitForKey() {
    // This also drops the second code of an extended key read before.
    services::discardPendingKeys();
    const int character = platform::pc().readCharNoEcho();
    // Both extended-key prefixes are reported as one value, so callers have a single case to test.
    return character == platform::key::extendedCursor ? platform::key::extendedKeypad : character;
}

int waitForKey(std::string_view blankingList) {
    const int character = waitForKey();
    blankStatusLines(blankingList);
    return character;
}

}  // namespace lomi::graphics
