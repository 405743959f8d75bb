// The PC's text screen: 80 columns by the mode's rows of character cells,
// the text window, the text position, colours, wrapping and cursor shape.
//
// The grid is the text of every mode. In a text mode the display shows it
// (render); in a graphics mode each cell written is also painted at once on
// the mode's frame, in the mode's cell size, and stays there as pixels that
// later drawing may cover.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/platform/pc_types.h"
#include "graphics/platform/raster.h"
#include "graphics/platform/video_modes.h"

namespace lomi::platform {

// A character of code page 437 and its attribute: foreground in bits 0-3,
// background in bits 4-6, blinking in bit 7.
struct TextCell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;
};

// Where a graphics mode paints the text: its frame, the pixel size of a cell
// and the mode's number of colours, to which every colour is cut down.
struct TextCanvas {
    raster::Surface* frame = nullptr;  // nullptr in text modes
    int cellWidth = 8;
    int cellHeight = 16;
    int colours = 16;
};

class TextGrid {
public:
    // Blank cells of `rows` rows; the window is the whole screen, the
    // position its top left; background 0, wrapping on, underline cursor.
    void reset(int rows, int textColour, const TextCanvas& canvas);
    int rows() const { return rows_; }

    // Positions are 1-based (row, column). The window's corners are clamped
    // to the screen and put in order; the position goes to its top left.
    void setWindow(int top, int left, int bottom, int right);
    void setPosition(int row, int column);  // clamped to the window
    TextPosition position() const;          // relative to the window
    int setColour(int colour);              // 0-31, 16-31 blink; returns previous
    long setBackground(long colour);        // returns previous
    long background() const { return background_; }
    void setWrap(bool on) { wrap_ = on; }
    int setCursorShape(int shape);  // returns previous

    // Blanks the screen or the window in the background colour (in a
    // graphics mode its cells' pixels too); the position goes to the top left.
    void clear(Clear what);
    // Writes at the position and advances it (see Pc::outText); with
    // lineFeeds, "\n" starts the next row instead of being a character.
    void write(std::string_view cp437, bool lineFeeds);

    // Paints the grid as a text mode shows it, in 8 x 16 cells, on a surface
    // of textScreenWidth x textScreenHeight. monochromeAttributes reads the
    // attributes as the monochrome adapter does.
    void render(raster::Surface& screen, bool monochromeAttributes, bool blinkVisible, bool cursorVisible) const;
    // UTF-8, one line per row, trailing blanks left out.
    std::string dump() const;

private:
    TextCell& cell(int screenRow, int screenColumn);
    const TextCell& cell(int screenRow, int screenColumn) const;
    int windowWidth() const { return right_ - left_ + 1; }
    int windowHeight() const { return bottom_ - top_ + 1; }
    std::uint8_t attribute() const;
    std::uint8_t mask(long colour) const;
    void paintCell(int screenRow, int screenColumn);
    void putCell(int screenRow, int screenColumn, std::uint8_t character);
    void clearCells(int fromRow, int fromColumn, int toRow, int toColumn);
    void scrollWindow();
    void newLine();

    TextCanvas canvas_;
    int rows_ = 25;
    std::vector<TextCell> cells_;  // textColumns * rows_

    // The column may be one past the window's right edge when wrapping is off.
    int top_ = 1, left_ = 1, bottom_ = 25, right_ = textColumns;
    int row_ = 1, column_ = 1;
    int textColour_ = 7;
    long background_ = 0;
    bool wrap_ = true;
    int cursorShape_ = cursor::underline;
};

}  // namespace lomi::platform
