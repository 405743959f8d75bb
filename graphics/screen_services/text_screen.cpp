/*
 * Picks a text mode, then places coloured text through the shared pc() object, which holds the
 * current window, colours and position. Rows and columns count from the current window's corner,
 * so the status functions need the work area window that clearWorkArea() leaves set. A command's
 * outcome waits in one static string until it is taken.
 */
#include "graphics/screen_services/text_screen.h"

#include <string>
#include <utility>

#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"

namespace lomi::services {
namespace {

namespace mode = lomi::platform::mode;
using lomi::platform::pc;

std::string& pendingOutcome() {
    static std::string outcome;
    return outcome;
}

}  // namespace

bool setUpTextScreen() {
    auto& screen = pc();
    // Each && goes on to the next mode only after a 0, so the first mode granted stays set.
    if (screen.setVideoMode(mode::colourText) == 0 && screen.setVideoMode(mode::greyText) == 0 &&
        screen.setVideoMode(mode::monoText) == 0)
        return false;
    const platform::VideoConfig config = screen.videoConfig();
    const bool monochrome = config.mode == mode::monoText || config.monitor == platform::Monitor::Mono;
    assignTextRoles(colours(), monochrome);
    screen.setCursorShape(platform::cursor::hidden);
    return true;
}

void setWindow(const TextWindow& w) { pc().setTextWindow(w.top, w.left, w.bottom, w.right); }

void setColours(int text, long background) {
    pc().setTextColour(text);
    pc().setBackgroundColour(background);
}

void clearWorkArea() {
    // Column 79, between the work area and the frame, is painted with it.
    pc().setBackgroundColour(colours().workBackground);
    setWindow({workArea.top, workArea.right + 1, workArea.bottom, workArea.right + 1});
    pc().clearScreen(platform::Clear::Window);
    setWindow(workArea);
    pc().clearScreen(platform::Clear::Window);
}

void writeAt(int row, int column, std::string_view text) {
    pc().setTextPosition(row, column);
    pc().outText(text);
}

void writeCentred(int row, std::string_view text, int width) {
    writeAt(row, centredColumn(static_cast<int>(text.size()), width), text);
}

void writeRightAligned(int row, int lastColumn, std::string_view text) {
    // The last character lands on lastColumn: 5 characters ending at column 20 start at 16.
    writeAt(row, lastColumn - static_cast<int>(text.size()) + 1, text);
}

void showStatus(std::string_view text, int textColour) {
    clearStatus();
    // Must follow clearStatus(), which leaves the entry colour set.
    setColours(textColour, colours().workBackground);
    writeCentred(statusRow, text.substr(0, statusWidth));
}

void clearStatus() {
    setColours(colours().entryText, colours().workBackground);
    writeAt(statusRow, 1, std::string(statusWidth, ' '));
}

void reportOutcome(std::string text) { pendingOutcome() = std::move(text); }

// The exchange leaves an empty string, so a second call returns no text.
std::string takeOutcome() { return std::exchange(pendingOutcome(), {}); }

}  // namespace lomi::services
