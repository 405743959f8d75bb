// Text output in text and graphics modes, the cell font, dumps and screenshots.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

#include "graphics/platform/cell_font.h"
#include "graphics/platform/pc.h"
#include "graphics/platform/png_file.h"
#include "tests/support/temp_dir.h"

namespace lomi::platform {
namespace {

// The row is 1-based and must exist in the dump: row 3 skips two line feeds. When no line feed is
// left, find returns npos, and npos + 1 is 0, so a row past the end would read from the first row
// again. The line feed itself is not returned.
std::string dumpRow(const Pc& screen, int row) {
    const std::string dump = screen.textDump();
    std::size_t start = 0;
    for (int r = 1; r < row; ++r) start = dump.find('\n', start) + 1;
    return dump.substr(start, dump.find('\n', start) - start);
}

// GoogleTest builds a new fixture for each test, so a window, colour or wrap setting from one test
// cannot reach the next. The assertions in SetUp keep a test body from running on a null screen or
// in another mode.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen = makeHeadlessPc({});
        ASSERT_TRUE(screen);
        ASSERT_NE(screen->setVideoMode(mode::colourText), 0);
    }
    std::unique_ptr<Pc> screen;
};

TEST_F(TextTest, PositionsAreClampedToTheWindow) {
    // Positions are relative to the window, not to the screen. Rows 2 to 4 and columns 2 to 79
    // leave 3 rows of 78 columns, so row 9, column 100 ends up at 3, 78, and zero or negative
    // values at 1.
    screen->setTextWindow(2, 2, 4, 79);
    const struct {
        int row, column, expectedRow, expectedColumn;
    } cases[] = {{1, 1, 1, 1}, {0, 0, 1, 1}, {3, 78, 3, 78}, {9, 100, 3, 78}, {-5, 40, 1, 40}};
    for (const auto& c : cases) {
        screen->setTextPosition(c.row, c.column);
        EXPECT_EQ(screen->textPosition().row, c.expectedRow);
        EXPECT_EQ(screen->textPosition().column, c.expectedColumn);
    }
    // Rows 30 and 20 become 20 to 25, columns 90 and -3 become 1 to 80: a window of 6 rows.
    // Position 99, 99 is therefore row 6, column 80 of the window, the last cell of the screen.
    screen->setTextWindow(30, 90, 20, -3);  // clamped to the screen, corners sorted
    screen->setTextPosition(99, 99);
    screen->outText("X");  // the last cell: with wrapping on, the window scrolls at once
    // The scroll carries the X from screen row 25 to 24, and the position moves to the start of
    // the window's new last row, which is row 6 counted inside the window.
    EXPECT_EQ(dumpRow(*screen, 24), std::string(79, ' ') + "X");
    EXPECT_EQ(dumpRow(*screen, 25), "");
    EXPECT_EQ(screen->textPosition().row, 6);
    EXPECT_EQ(screen->textPosition().column, 1);
}

TEST_F(TextTest, WrappingOffCutsAtTheWindowEdge) {
    // The window is 10 columns wide. From column 7 just four characters fit, and window column 7
    // is screen column 8, hence the seven blanks before "abcd" in the dump.
    screen->setTextWindow(2, 2, 4, 11);
    screen->setWrap(false);
    screen->setTextPosition(1, 7);
    screen->outText("abcdefgh");
    screen->setTextPosition(2, 1);
    // The length argument already leaves out the z; of the remaining 12 characters the window edge
    // drops x and y. The position then stays on column 10, the last one, instead of moving past
    // the edge.
    screen->outChars("0123456789xyz", 12);
    EXPECT_EQ(dumpRow(*screen, 2), "       abcd");
    EXPECT_EQ(dumpRow(*screen, 3), " 0123456789");
    EXPECT_EQ(screen->textPosition().column, 10);
}

TEST_F(TextTest, WrappingOnScrollsOnlyTheWindow) {
    screen->setTextPosition(1, 1);
    screen->outText("outside");
    screen->setTextWindow(2, 1, 3, 5);
    // No position is set first, so this also checks that a new window starts at its top left cell.
    // "12345" and "abcde" fill both rows, and the wrap after the e scrolls "12345" out before XY
    // is written.
    screen->outText("12345abcdeXY");  // a full row wraps at once; the third row scrolls
    EXPECT_EQ(dumpRow(*screen, 1), "outside");
    EXPECT_EQ(dumpRow(*screen, 2), "abcde");
    EXPECT_EQ(dumpRow(*screen, 3), "XY");
    screen->outText("\nZ");  // a line feed starts the next row
    EXPECT_EQ(dumpRow(*screen, 2), "XY");
    EXPECT_EQ(dumpRow(*screen, 3), "Z");
}

TEST_F(TextTest, ColoursBlinkAndClearing) {
    // 20 is 16 + 4: the 16 asks for blinking and the 4 is the colour. Both setters return the
    // value that was in force before, here text 7 on background 0.
    EXPECT_EQ(screen->setTextColour(20), 7);  // red, blinking
    EXPECT_EQ(screen->setBackgroundColour(1), 0);
    screen->clearScreen(Clear::Screen);
    screen->outText("\xDB");  // full block: every pixel in the text colour
    // The first argument picks the blink phase, so the same screen is rendered once with the
    // blinking text shown and once with it hidden.
    const Frame lit = screen->renderScreen(true), dark = screen->renderScreen(false);
    EXPECT_EQ(lit.width, 640);
    EXPECT_EQ(lit.height, 400);
    EXPECT_EQ(lit.pixels[0], 4);
    EXPECT_EQ(dark.pixels[0], 1);  // blinking text hidden: background shows
    EXPECT_EQ(lit.pixels[8], 1);   // the cleared screen has the background
    EXPECT_EQ(lit.pixels[399 * 640 + 639], 1);

    // Clearing just the window must leave the rest alone. Row 3, column 3 starts at pixel row 2 *
    // 16 and pixel column 2 * 8, while 6 * 8 is column 7, the first one right of the window, which
    // keeps background 1.
    screen->setTextWindow(3, 3, 4, 6);
    screen->setBackgroundColour(2);
    screen->clearScreen(Clear::Window);
    const Frame window = screen->renderScreen();
    EXPECT_EQ(window.pixels[(2 * 16) * 640 + 2 * 8], 2);
    EXPECT_EQ(window.pixels[(2 * 16) * 640 + 6 * 8], 1);
    EXPECT_EQ(screen->textPosition().row, 1);
}

TEST_F(TextTest, CursorShapeAndMonochromeAttributes) {
    // The old shape is returned. With 0x2000 the cursor is hidden, so asking for it in the second
    // argument of renderScreen must change no pixel.
    EXPECT_EQ(screen->setCursorShape(0x2000), 0x0607);
    screen->setTextPosition(1, 1);
    EXPECT_EQ(screen->renderScreen(true, true).pixels, screen->renderScreen(true, false).pixels);
    screen->setCursorShape(0x0607);
    const Frame withCursor = screen->renderScreen(true, true);
    EXPECT_EQ(withCursor.pixels[15 * 640], 7);  // underline at the bottom of the cell
    EXPECT_EQ(withCursor.pixels[0], 0);

    // The three characters below land in cells starting at pixel columns 0, 8 and 16; the checks
    // on the frame look at the top row and at row 15 of those cells.
    auto mono = makeHeadlessPc({"", "mda"});
    ASSERT_EQ(mono->videoConfig().mode, mode::monoText);
    mono->setBackgroundColour(7);
    mono->setTextColour(0);
    mono->outText(" ");  // background 7 with text 0 is reverse video
    mono->setTextColour(15);
    mono->outText("\xDB");  // with any other text colour: light text on black
    mono->setBackgroundColour(0);
    mono->setTextColour(1);
    mono->outText(" ");  // text colour 1 underlines
    const Frame frame = mono->renderScreen();
    EXPECT_EQ(frame.pixels[0], 7);
    EXPECT_EQ(frame.pixels[8], 15);
    EXPECT_EQ(frame.pixels[16], 0);
    // The third cell holds a space, so its top row is empty and the lit pixel in row 15 can only
    // be the underline. The block in the second cell keeps its own colour 15 down to the same row.
    EXPECT_EQ(frame.pixels[15 * 640 + 16], 7);
    EXPECT_EQ(frame.pixels[15 * 640 + 8], 15);
}

// 80 columns and the mode's rows cover the screen: Hercules has the 9 x 14
// cells of the monochrome text mode, its last row cut two lines short.
TEST(TextInGraphics, CellsCoverTheScreenInEightyColumnsAndTheModesRows) {
    const struct {
        const char* adapter;
        int mode, cellWidth, cellHeight, rows;
    } cases[] = {{"vga", mode::vga16, 8, 16, 30},
                 {"ega", mode::ega16, 8, 14, 25},
                 {"cga", mode::cga2, 8, 8, 25},
                 {"hercules", mode::hercules, 9, 14, 25}};
    for (const auto& c : cases) {
        auto screen = makeHeadlessPc({"", c.adapter});
        ASSERT_NE(screen->setVideoMode(c.mode), 0) << c.adapter;
        const int colours = screen->videoConfig().colours;
        const int width = screen->videoConfig().pixelWidth, height = screen->videoConfig().pixelHeight;
        ASSERT_EQ(screen->videoConfig().textRows, c.rows);
        EXPECT_EQ(80 * c.cellWidth, width) << c.adapter;
        // The rows must reach the bottom edge, and one row fewer must not. For Hercules 25 * 14 is
        // 350, at least 348, while 24 * 14 is only 336.
        EXPECT_TRUE(c.rows * c.cellHeight >= height && (c.rows - 1) * c.cellHeight < height) << c.adapter;
        screen->setColour(1);
        // The corner is chosen for the largest width and height in the table, so on smaller
        // screens the drawing relies on clipping. Filling with colour 1 lets the later checks tell
        // text cells from untouched drawing.
        screen->rectangle(Fill::Interior, 0, 0, 719, 479);
        screen->setTextColour(colours - 1);
        // The second character goes into the last cell of the screen. With wrapping on, the text
        // would scroll and the glyph would no longer be where the loop looks for it.
        screen->setWrap(false);
        screen->setTextPosition(c.rows, 79);
        // The literal is split because a hex escape takes every hex digit that follows, so an A
        // right after \xC4 would be read as part of the number.
        screen->outText(
            "\xC4"
            "A");
        const std::uint8_t* glyph = cellfont::glyphRows(c.cellHeight, 'A');
        // The A stands in column 80 of the last row, so x0 and y0 are its top left pixel. On
        // Hercules y0 is 336, and the loop stops at pixel row 348, skipping the last two glyph
        // rows.
        const int x0 = 79 * c.cellWidth, y0 = (c.rows - 1) * c.cellHeight;
        for (int y = 0; y < c.cellHeight && y0 + y < height; ++y) {
            // The highest bit of a glyph byte is the leftmost pixel. Unset bits must give 0, not
            // the 1 drawn before: text replaces the whole cell.
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(screen->pixel(x0 + x, y0 + y), glyph[y] & (0x80 >> x) ? colours - 1 : 0)
                    << c.adapter << " " << x << "," << y;
            if (c.cellWidth == 9) {
                EXPECT_EQ(screen->pixel(x0 + 8, y0 + y), 0) << y;  // a letter's ninth column is blank
                EXPECT_EQ(screen->pixel(x0 - 1, y0 + y), screen->pixel(x0 - 2, y0 + y)) << y;  // a line joins
            }
        }
        // This is the last pixel of column 78, just left of the line character; with 8-pixel cells
        // 632 - 8 - 1 is 623.
        EXPECT_EQ(screen->pixel(x0 - c.cellWidth - 1, y0), 1) << c.adapter;  // the cell's neighbour keeps the drawing
        EXPECT_EQ(dumpRow(*screen, c.rows), std::string(78, ' ') + "\u2500A");
        // In graphics modes a clear has to empty both the pixels and the text kept for the dump.
        screen->clearScreen(Clear::Screen);
        EXPECT_EQ(dumpRow(*screen, c.rows), "");
        EXPECT_EQ(screen->pixel(0, 0), 0);
    }
}

TEST(TextInGraphics, StatusLineOverwritesAndScrollsInsideItsWindow) {
    auto screen = makeHeadlessPc({});
    ASSERT_NE(screen->setVideoMode(mode::vga16), 0);
    screen->setTextWindow(29, 1, 30, 80);
    // Row 2 of the window is screen row 30, so "first" starts at the bottom and is moved to row 29
    // by the line feed.
    screen->setTextPosition(2, 1);
    screen->outText("first\nsecond");  // the line feed on the last row scrolls the window
    EXPECT_EQ(dumpRow(*screen, 29), "first");
    EXPECT_EQ(dumpRow(*screen, 30), "second");
    // Pixel row 432 is the top of text row 28, right above the window; scrolling must not push
    // anything into it.
    EXPECT_EQ(screen->pixel(0, 27 * 16), 0);
}

TEST(CellFont, CodePage437Glyphs) {
    auto rows = [](int c) { return cellfont::glyphs16[c]; };
    for (int row = 0; row < 16; ++row) {
        EXPECT_NE(rows(0xB3)[row], 0) << "a vertical line runs through the whole cell";
        EXPECT_EQ(rows(0xDB)[row], 0xFF);
        EXPECT_EQ(rows(0x20)[row], 0);
    }
    int fullRows = 0;
    for (std::uint8_t bits : rows(0xC4)) fullRows += bits == 0xFF;
    EXPECT_EQ(fullRows, 1) << "a horizontal line joins its neighbours";
    EXPECT_NE(rows(0xE0), rows('a'));
    EXPECT_NE(rows(0xEA), rows(0));
    // Squeezed cells keep every stroke.
    for (int height : {8, 13, 14}) {
        // 0xCD has two horizontal strokes. A squeeze that just skipped rows could lose one of
        // them, or merge both into a single full row.
        int lines = 0;
        for (int row = 0; row < height; ++row) lines += cellfont::glyphRows(height, 0xCD)[row] == 0xFF;
        EXPECT_EQ(lines, 2) << "double line in " << height << " rows";
    }
}

TEST(TextDump, IsUtf8OfTheCodePage) {
    auto screen = makeHeadlessPc({});
    screen->outText("\xDA\xC4\xBF \xE0=\xEA \x82t\xE9");
    screen->setTextPosition(3, 5);
    // Blanks before the x are kept because they give its column; just the three after it are
    // dropped.
    screen->outText("x   ");
    EXPECT_EQ(screen->textDump().substr(0, screen->textDump().find('\n')), "┌─┐ α=Ω étΘ");
    EXPECT_EQ(dumpRow(*screen, 3), "    x");  // trailing blanks are left out
    std::size_t lines = 0;
    for (char c : screen->textDump()) lines += c == '\n';
    // Blank rows count too, and the last row also ends in a line feed, which dumpRow relies on to
    // find the end of row 25.
    EXPECT_EQ(lines, 25u);
}

TEST(Screenshot, PngHoldsTheScreenAndBadPathsFail) {
    auto screen = makeHeadlessPc({});
    ASSERT_NE(screen->setVideoMode(mode::vga16), 0);
    screen->setColour(14);
    screen->rectangle(Fill::Interior, 10, 20, 30, 40);
    const test_support::TestDirectory dir;
    const auto file = dir / "platform_shot.png";
    ASSERT_TRUE(screen->savePng(file));
    // No partly written file may stay beside the finished picture.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));

    Picture picture;
    ASSERT_TRUE(readPng(file, picture));
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 480);
    // The point 20, 30 lies inside the rectangle. The picture is compared by its RGB value, so
    // colour 14 must have gone through the palette.
    EXPECT_EQ(picture.colour(20, 30), 0xFFFF55u);
    EXPECT_EQ(picture.colour(0, 0), 0u);

    EXPECT_FALSE(screen->savePng("/nonexistent-folder/shot.png"));
}

}  // namespace
}  // namespace lomi::platform
