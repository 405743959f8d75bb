// A small tour of the emulated PC: a framed text screen, a graphics screen and
// key waits. Esc on the text screen leaves at once; any other key goes on.
#include <string>

#include "graphics/platform/pc.h"
#include "graphics/platform/window_backend.h"

namespace {

using namespace lomi::platform;

// Draws a full 80-column row of the horizontal line glyph (0xC4), with the end glyphs chosen by
// the caller: corners for the outer rows, tees for the divider.
void frameRow(Pc& screen, int row, char leftCorner, char rightCorner) {
    screen.setTextPosition(row, 1);
    std::string line(80, '\xC4');
    line.front() = leftCorner;
    line.back() = rightCorner;
    screen.outChars(line, 80);
}

void textScreen(Pc& screen) {
    if (!screen.setVideoMode(mode::colourText) && !screen.setVideoMode(mode::greyText))
        static_cast<void>(screen.setVideoMode(mode::monoText));  // every adapter has one of the three
    screen.setCursorShape(0x2000);
    screen.setWrap(false);
    screen.setTextColour(8);
    screen.setBackgroundColour(0);
    screen.clearScreen(Clear::Screen);
    frameRow(screen, 1, '\xDA', '\xBF');
    frameRow(screen, 5, '\xC3', '\xB4');
    frameRow(screen, 25, '\xC0', '\xD9');
    // Rows 1, 5 and 25 are left out, since side bars there would overwrite the corners and tees
    // just drawn.
    for (int row : {2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}) {
        screen.setTextPosition(row, 1);
        screen.outChars("\xB3", 1);
        screen.setTextPosition(row, 80);
        screen.outChars("\xB3", 1);
    }
    // Rows 2 to 4 and columns 2 to 79 lie just inside the frame, so clearing the window in another
    // background leaves the border alone.
    screen.setTextWindow(2, 2, 4, 79);
    screen.setTextColour(14);
    screen.setBackgroundColour(1);
    screen.clearScreen(Clear::Window);
    // Column 31 centres the 18 characters in the window's 78 columns, with 30 blanks on each side.
    screen.setTextPosition(1, 31);
    screen.outText("lomi platform demo");
    screen.setTextPosition(2, 28);
    // The space after each hex escape also ends it; a hex digit there would be taken into the
    // escape. The bytes show as alpha and omega.
    screen.outText("\xE0 = 0.21   \xEA = 42 kg/m");
    screen.setTextWindow(6, 2, 24, 79);
    screen.setTextColour(7);
    screen.setBackgroundColour(0);
    screen.setTextPosition(2, 3);
    screen.outText("Press a key for the graphics screen, Esc to leave.");
    // 20 is colour 4 plus 16, the offset that makes text blink.
    screen.setTextColour(20);
    screen.setTextPosition(4, 3);
    screen.outText("This line blinks.");
}

void graphicsScreen(Pc& screen) {
    // The first mode granted wins. If none is, the screen has no pixel width and the function
    // returns without drawing.
    for (int m : {mode::vga16, mode::vga2, mode::ega16, mode::egaMono, mode::hercules, mode::cga2})
        if (screen.setVideoMode(m)) break;
    const VideoConfig config = screen.videoConfig();
    if (config.pixelWidth == 0) return;
    const int w = config.pixelWidth, h = config.pixelHeight;
    const int c = config.colours;
    // The remainder keeps colour numbers below the mode's count: 14 stays 14 with 16 colours and
    // becomes 0 with 2.
    screen.setColour(1 % c);
    screen.rectangle(Fill::Interior, 1, 1, w - 2, h - 2);
    screen.setColour(c - 1);
    screen.rectangle(Fill::Outline, 0, 0, w - 1, h - 1);
    screen.setColour(3 % c);
    screen.ellipse(Fill::Interior, w / 4, h / 4, w / 2, h / 2 + h / 8);
    screen.setColour(c - 1);
    screen.pie(w / 4, h / 4, w / 2, h / 2 + h / 8, w / 2, h / 3, 3 * w / 8, h / 4);
    screen.setColour(2 % c);
    // The third line returns to the start, because the flood fill below needs a closed outline in
    // the colour it is given as border. At 640 x 480 the corners are (320, 60), (560, 240) and
    // (360, 240), and the fill starts inside at (384, 160).
    screen.moveTo(w / 2, h / 8);
    screen.lineTo(7 * w / 8, h / 2);
    screen.lineTo(w / 2 + w / 16, h / 2);
    screen.lineTo(w / 2, h / 8);
    screen.setColour(14 % c);
    screen.floodFill(w / 2 + w / 10, h / 3, 2 % c);
    screen.setTextColour(15);
    screen.setWrap(false);
    screen.setTextPosition(config.textRows - 1, 1);
    screen.outText(" Graphics mode " + std::to_string(config.mode) + ": " + std::to_string(w) + " x " +
                   std::to_string(h) + ", " + std::to_string(c) + " colours. Press a key.");
}

}  // namespace

int main() {
    useWindowBackend();
    Pc& screen = pc();
    screen.restoreStartMode();
    textScreen(screen);
    if (screen.readKey().character != 27) {
        graphicsScreen(screen);
        screen.readKey();
    }
    // Reached after Esc as well, so both ways out restore the start mode.
    screen.restoreStartMode();
    return 0;
}
