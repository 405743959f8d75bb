// The 80 x 25 text screen: its set-up, its windows and the placing of texts
// that every text-mode command uses.
#pragma once

#include <string>
#include <string_view>

namespace lomi::services {

// A text window in screen rows and columns, counted from 1.
struct TextWindow {
    int top, left, bottom, right;
};

constexpr TextWindow wholeScreen{1, 1, 25, 80};
constexpr TextWindow headerWindow{2, 2, 4, 79};
constexpr TextWindow workArea{6, 2, 24, 78};

// Texts on the text screens are centred in this width, whatever the window.
constexpr int centringWidth = 78;

// Selects the 80 x 25 colour, grey-shades or monochrome text mode (the first
// the display grants), assigns the text roles for a colour or monochrome
// display and hides the cursor. False when no text mode can be set.
[[nodiscard]] bool setUpTextScreen();

void setWindow(const TextWindow& window);
void setColours(int text, long background);

// The work area, cleared on the work background.
void clearWorkArea();

// Column at which a text of this length starts when centred in the width.
constexpr int centredColumn(int length, int width = centringWidth) { return (width - length) / 2 + 1; }

// Writes in the current window and colours; positions are clamped by the platform.
void writeAt(int row, int column, std::string_view text);
void writeCentred(int row, std::string_view text, int width = centringWidth);
void writeRightAligned(int row, int lastColumn, std::string_view text);

// The status line of the text screens: the last row of the work area, where a
// screen says why it refused what was typed, or a menu what the last command
// did. Its width is the work area's.
constexpr int statusRow = workArea.bottom - workArea.top + 1;
constexpr int statusWidth = workArea.right - workArea.left + 1;

// Clears the status line and writes the text centred on it in the given text
// colour, on the work background; a longer text is cut at the line's end.
void showStatus(std::string_view text, int textColour);
void clearStatus();

// The outcome of a command that ended well, kept until the menu it returns
// to is drawn: the menu shows it on its status line (takeOutcome() empties it).
void reportOutcome(std::string text);
std::string takeOutcome();

}  // namespace lomi::services
