// The graphics mode of the run and the services all graphic screens share.
#pragma once

#include <cstdint>
#include <string_view>

namespace lomi::graphics {

struct Rect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct GraphicsLayout {
    int nx = 0;  // pixel width of the mode
    int ny = 0;  // pixel height
    int textColumns = 0;
    int textRows = 0;
    int colours = 0;
    int adapter = 0;  // the platform's adapter kind, as an integer
    bool colourGraphicsAdapter = false;
    float xs = 0;  // nx / 640
    float ys = 0;  // ny / 480
    Rect panel;
    Rect list;
};

GraphicsLayout& layout();

// Sets the first graphics mode the display grants, fills the layout and the
// graphics roles of the colour scheme. False when no mode can be set.
[[nodiscard]] bool startGraphicsMode();

// The graphics probe of the program start: starts a graphics mode and sets the
// panel rectangle to the whole screen but its outer ring. When no mode can be
// set it restores the default video mode and returns false; the caller then
// ends the process with status 1 without writing anything.
[[nodiscard]] bool probeGraphicsMode();

// Halves away from zero; values beyond the 32-bit range are clamped, NaN is 0.
std::int32_t nearestInt(double x);

// Fills the inside of the rectangle, leaving its outermost pixel ring alone.
// The drawing colour stays set to colour.
void fillPanel(int colour, const Rect& area);
void fillPanel(int colour, int x1, int y1, int x2, int y2);

// Status lines are addressed by their distance k from the last text row.
// Writes text on status line k from column on, padded with blanks or cut so
// that it fills exactly (text columns - column) cells.
void showStatusText(std::string_view text, int colour, int k, int column);
// The same with the text of message number message.
void showStatusMessage(int message, int colour, int k, int column);
// Message on status line 1 in the error colour, then a key wait that blanks
// that line; returns the key's character code.
int showErrorMessage(int message);

// Blanks status line k for each digit "0" to "3" of the list, from the first.
// True when the whole list was used, false when it stopped on another
// character.
bool blankStatusLines(std::string_view digits);

// Discards every key already waiting (and the second code of an extended key
// read before), waits for a key and returns its character code: 0 for an
// extended key, whose scan code then stays waiting in the keyboard as its
// second code (the next pc().readCharNoEcho() returns it). With a blanking
// list, blanks those status lines afterwards.
int waitForKey();
int waitForKey(std::string_view blankingList);

}  // namespace lomi::graphics
