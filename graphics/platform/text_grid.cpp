/*
 * Keeps a text screen as a grid of character cells and turns those cells into pixels. Written
 * bytes go through putCell, which stores the cell with the current colours and, when the canvas
 * has a frame, paints it there at once; a full row leads through newLine to scrollWindow and
 * clearCells, which change cells and frame together. render instead draws the whole grid on demand
 * and changes no state. The row and column kept are relative to the text window, and top_ and
 * left_ turn them into screen cells. The cell store is empty until reset sizes it, so reset has to
 * come before anything that touches a cell.
 */
#include "graphics/platform/text_grid.h"

#include <algorithm>

#include "graphics/platform/cell_font.h"
#include "graphics/platform/cp437.h"

namespace lomi::platform {

namespace {

constexpr int blinkBit = 0x80;

struct CellLook {
    std::uint8_t fg = 0, bg = 0;
    bool underline = false;
};

// Paints one character cell of `cellWide` x `height` pixels with its top
// left pixel at (x0, y0): glyph pixels in fg, the rest in bg, the last line
// all fg when underlined. Glyphs are 8 wide; in a wider cell the ninth column
// repeats the eighth for the line-drawing characters 0xC0-0xDF, so that
// frames join, and is blank otherwise. The cell starts inside the surface;
// what runs past its right or bottom edge is left out.
void paintGlyph(raster::Surface& surface, int x0, int y0, int cellWide, int height, std::uint8_t character,
                std::uint8_t fg, std::uint8_t bg, bool underline) {
    const std::uint8_t* glyph = cellfont::glyphRows(height, character);
    // With a surface 640 wide and x0 = 636, an 8-pixel cell paints 4 columns. A start at or beyond
    // the right edge gives a width of 0 or less and paints nothing.
    const int width = std::min(cellWide, surface.width - x0);
    if (x0 < 0 || y0 < 0 || width <= 0) return;
    const bool joins = character >= 0xC0 && character <= 0xDF;
    for (int y = 0; y < height && y0 + y < surface.height; ++y) {
        std::uint8_t* out = &surface.at(x0, y0 + y);
        // The row becomes nine bits: bit 8 is the leftmost pixel and bit 0 the ninth column, which
        // the shift leaves blank. 0x1FF lights all nine for the underline.
        unsigned bits = underline && y == height - 1 ? 0x1FFu : glyph[y] << 1u;
        // Copies the eighth column's bit into the ninth: a glyph row 0xFF is 0x1FE after the shift
        // and 0x1FF here. An 8-wide cell stops before that bit.
        if (joins) bits |= bits >> 1 & 1u;
        for (int x = 0; x < width; ++x) out[x] = bits & (0x100u >> x) ? fg : bg;
    }
}

// Colour indices of a text-mode cell, as the display shows them.
CellLook cellLook(const TextCell& c, bool monochromeAttributes, bool blinkVisible) {
    const int a = c.attribute;
    int fg = 0, bg = 0;
    bool underline = false;
    if (monochromeAttributes) {
        // Monochrome attributes: only background 7 with foreground 0 is
        // reverse video; foreground and background 0 is blank; otherwise
        // light text on black, underlined for foreground 1.
        bg = 0;
        // The mask 0x77 drops the bright and blink bits, so 0x78 and 0xF0 count as reverse video
        // too. Attribute 0x09 reaches the last branch: colour 15, underlined.
        if ((a & 0x77) == 0x70)
            fg = 0, bg = 7;
        else if ((a & 0x77) == 0)
            fg = 0;
        else
            fg = a & 8 ? 15 : 7, underline = (a & 7) == 1;
    } else {
        fg = a & 15;
        bg = a >> 4 & 7;
    }
    // In the dark half of a blink the glyph takes the background's colour, so the cell stays as a
    // plain block.
    if ((a & blinkBit) && !blinkVisible) fg = bg, underline = false;
    return {static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg), underline};
}

}  // namespace

// The new cells have TextCell's default attribute, not textColour, which applies from the next
// write or clear. The canvas frame's pixels are left as they are.
void TextGrid::reset(int rows, int textColour, const TextCanvas& canvas) {
    canvas_ = canvas;
    rows_ = rows;
    cells_.assign(static_cast<std::size_t>(textColumns * rows), TextCell{});
    top_ = 1, left_ = 1, bottom_ = rows, right_ = textColumns;
    row_ = 1, column_ = 1;
    textColour_ = textColour;
    background_ = 0;
    wrap_ = true;
    cursorShape_ = cursor::underline;
}

void TextGrid::setWindow(int top, int left, int bottom, int right) {
    // Clamping comes before the swap, so the window has at least one cell. On 25 rows, top 30 and
    // bottom 5 become 25 and 5, then rows 5 to 25.
    top = std::clamp(top, 1, rows_), bottom = std::clamp(bottom, 1, rows_);
    left = std::clamp(left, 1, textColumns), right = std::clamp(right, 1, textColumns);
    if (top > bottom) std::swap(top, bottom);
    if (left > right) std::swap(left, right);
    top_ = top, left_ = left, bottom_ = bottom, right_ = right;
    row_ = 1, column_ = 1;
}

void TextGrid::setPosition(int row, int column) {
    row_ = std::clamp(row, 1, windowHeight());
    column_ = std::clamp(column, 1, windowWidth());
}

// With wrapping off the column can rest one past the right edge; it is reported as the last
// column.
TextPosition TextGrid::position() const { return {row_, std::min(column_, windowWidth())}; }

int TextGrid::setColour(int colour) {
    const int previous = textColour_;
    textColour_ = colour & 31;
    return previous;
}

long TextGrid::setBackground(long colour) {
    const long previous = background_;
    // Kept whole, because the two users cut it differently: attribute() to three bits, mask() to
    // the mode's colours.
    background_ = colour;
    return previous;
}

int TextGrid::setCursorShape(int shape) {
    const int previous = cursorShape_;
    cursorShape_ = shape;
    return previous;
}

void TextGrid::clear(Clear what) {
    if (what == Clear::Screen)
        clearCells(1, 1, rows_, textColumns);
    else
        clearCells(top_, left_, bottom_, right_);
    // The position is relative to the window, so even after clearing the whole screen it goes to
    // the window's top left, not the screen's.
    row_ = 1, column_ = 1;
}

void TextGrid::write(std::string_view cp437, bool lineFeeds) {
    for (char byte : cp437) {
        if (lineFeeds && byte == '\n') {
            newLine();
            continue;
        }
        // The column is past the edge here if the row was filled with wrapping off. Further
        // characters are then dropped until a line feed or a new position, or start a new row if
        // wrapping has been turned on since.
        if (column_ > windowWidth()) {
            if (!wrap_) continue;
            newLine();
        }
        putCell(top_ + row_ - 1, left_ + column_ - 1, static_cast<std::uint8_t>(byte));
        // Wrapping happens as soon as the last column is filled, so a character in the window's
        // bottom right cell scrolls at once, and a line feed after an exactly full row leaves an
        // empty row.
        if (++column_ > windowWidth() && wrap_) newLine();
    }
}

void TextGrid::render(raster::Surface& screen, bool monochromeAttributes, bool blinkVisible, bool cursorVisible) const {
    constexpr int height = 16;
    for (int r = 1; r <= rows_; ++r) {
        for (int c = 1; c <= textColumns; ++c) {
            const CellLook look = cellLook(cell(r, c), monochromeAttributes, blinkVisible);
            paintGlyph(screen, (c - 1) * cellWidth, (r - 1) * height, cellWidth, height, cell(r, c).character, look.fg,
                       look.bg, look.underline);
        }
    }
    if (cursorVisible && !(cursorShape_ & cursor::hidden)) {
        // Cursor scan lines are given for an 8-line cell, as the BIOS takes them.
        const int first = std::min((cursorShape_ >> 8 & 0x1F) * 2, height - 1);
        const int last = std::min((cursorShape_ & 0x1F) * 2 + 1, height - 1);
        const int r = top_ + row_ - 1, c = left_ + std::min(column_, windowWidth()) - 1;
        // Passing true for the blink phase keeps the cursor in the character's own colour while a
        // blinking character is dark.
        const std::uint8_t fg = cellLook(cell(r, c), monochromeAttributes, true).fg;
        const int x0 = (c - 1) * cellWidth, y0 = (r - 1) * height;
        if (first <= last) raster::rectangle(screen, true, x0, y0 + first, x0 + cellWidth - 1, y0 + last, fg);
    }
}

std::string TextGrid::dump() const {
    std::string text;
    for (int r = 1; r <= rows_; ++r) {
        // Zero bytes count as blanks at the end of a row. An empty row still gives its line break,
        // so line numbers match screen rows.
        int end = textColumns;
        while (end > 0 && (cell(r, end).character == ' ' || cell(r, end).character == 0)) --end;
        for (int c = 1; c <= end; ++c) appendGlyphAsUtf8(text, cell(r, c).character);
        text += '\n';
    }
    return text;
}

TextCell& TextGrid::cell(int screenRow, int screenColumn) {
    // Row by row from 1-based coordinates: (2, 1) is index 80. Nothing checks the range, so
    // callers must pass cells on the screen.
    return cells_[static_cast<std::size_t>((screenRow - 1) * textColumns + screenColumn - 1)];
}

const TextCell& TextGrid::cell(int screenRow, int screenColumn) const {
    return cells_[static_cast<std::size_t>((screenRow - 1) * textColumns + screenColumn - 1)];
}

std::uint8_t TextGrid::attribute() const {
    // Text colour 20 on background 1 gives 4 | 0x10 | 0x80 = 0x94: colour 16 and up turns into the
    // blink bit.
    return static_cast<std::uint8_t>((textColour_ & 15) | (background_ & 7) << 4 | (textColour_ & 16 ? blinkBit : 0));
}

// The mask works for colour counts that are powers of two: with 4 colours, 7 becomes 3.
std::uint8_t TextGrid::mask(long colour) const { return static_cast<std::uint8_t>(colour & (canvas_.colours - 1)); }

void TextGrid::paintCell(int screenRow, int screenColumn) {
    if (!canvas_.frame) return;
    const TextCell& c = cell(screenRow, screenColumn);
    const int height = canvas_.cellHeight, width = canvas_.cellWidth;
    // The background comes from background_, not from the attribute, whose three bits would turn
    // 12 into 4. Blinking has no effect on a frame.
    paintGlyph(*canvas_.frame, (screenColumn - 1) * width, (screenRow - 1) * height, width, height, c.character,
               mask(c.attribute & 15), mask(background_), false);
}

void TextGrid::putCell(int screenRow, int screenColumn, std::uint8_t character) {
    // Stored first, since paintCell reads the cell back.
    cell(screenRow, screenColumn) = {character, attribute()};
    paintCell(screenRow, screenColumn);
}

void TextGrid::clearCells(int fromRow, int fromColumn, int toRow, int toColumn) {
    // Blanks carry the current colours without the blink bit.
    const TextCell blank{' ', static_cast<std::uint8_t>(attribute() & ~blinkBit)};
    for (int r = fromRow; r <= toRow; ++r)
        for (int c = fromColumn; c <= toColumn; ++c) cell(r, c) = blank;
    if (canvas_.frame) {
        const int height = canvas_.cellHeight, width = canvas_.cellWidth;
        const int x2 = toColumn * width - 1;
        raster::rectangle(*canvas_.frame, true, (fromColumn - 1) * width, (fromRow - 1) * height, x2,
                          toRow * height - 1, mask(background_));
    }
}

// Moves the window's rows up by one and blanks its last row.
void TextGrid::scrollWindow() {
    // Going downwards, each row is read before it is overwritten.
    for (int r = top_; r < bottom_; ++r)
        for (int c = left_; c <= right_; ++c) cell(r, c) = cell(r + 1, c);
    // Pixels are moved rather than repainted from the cells, so drawing on top of the text scrolls
    // with it.
    if (canvas_.frame) {
        raster::Surface& frame = *canvas_.frame;
        const int height = canvas_.cellHeight, width = canvas_.cellWidth;
        const int x1 = (left_ - 1) * width, x2 = std::min(right_ * width, frame.width);
        // The last row may be cut by the screen's edge: nothing is read below it.
        const int yEnd = std::min((bottom_ - 1) * height, frame.height - height);
        for (int y = (top_ - 1) * height; y < yEnd; ++y)
            for (int x = x1; x < x2; ++x) frame.at(x, y) = frame.at(x, y + height);
    }
    // In a window of one row the loops above do nothing, and this call alone empties it.
    clearCells(bottom_, left_, bottom_, right_);
}

void TextGrid::newLine() {
    column_ = 1;
    if (++row_ > windowHeight()) {
        scrollWindow();
        row_ = windowHeight();
    }
}

}  // namespace lomi::platform
