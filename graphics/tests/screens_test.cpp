/*
 * Checks graphics start-up, panel filling, status lines, message texts and waiting for keys
 * against a headless PC. Tests that need a screen first install a PC with an adapter and a key
 * script, then start graphics mode, which sets up the shared state later read through layout() and
 * services::colours(). Results are read back as framebuffer pixels or as a text dump. Status lines
 * are counted upwards from the bottom row, so line k is text row textRows - k.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "graphics/layout.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/message_key.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screens.h"
#include "graphics/status_lines.h"
#include "tests/support/temp_dir.h"

namespace lomi::graphics {
namespace {

// The PC must be installed first, because graphics mode is started on the installed one.
// ASSERT_TRUE needs a void function and leaves only this helper, not the test that called it.
void startScreen(const char* adapter, std::string keys = "") {
    platform::installPc(platform::makeHeadlessPc({.keyScript = std::move(keys), .adapter = adapter}));
    ASSERT_TRUE(startGraphicsMode());
}

// xs and ys are the resolution relative to 640 x 480: for hercules 720 / 640 = 1.125 and 348 / 480
// = 0.725.
struct ModeCase {
    const char* adapter;
    int mode;
    int nx, ny, colours;
    float xs, ys;
    int sectionFill;  // tells the colour column picked
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.adapter; }

class StartGraphicsMode : public ::testing::TestWithParam<ModeCase> {};

// Text size and adapter are compared with what the platform reports for the granted mode, so the
// table need not repeat them. The scales are compared as floats with a small tolerance, since
// values such as 350 / 480 are rounded in the table.
TEST_P(StartGraphicsMode, DescribesTheBestModeGranted) {
    const ModeCase& c = GetParam();
    startScreen(c.adapter);
    const platform::VideoConfig config = platform::pc().videoConfig();
    const GraphicsLayout& l = layout();
    EXPECT_EQ(config.mode, c.mode);
    EXPECT_EQ(l.nx, c.nx);
    EXPECT_EQ(l.ny, c.ny);
    EXPECT_EQ(l.colours, c.colours);
    EXPECT_EQ(l.textColumns, config.textColumns);
    EXPECT_EQ(l.textRows, config.textRows);
    EXPECT_EQ(l.adapter, config.adapter);
    EXPECT_FLOAT_EQ(l.xs, c.xs);
    EXPECT_FLOAT_EQ(l.ys, c.ys);
    EXPECT_EQ(services::colours().sectionFill, c.sectionFill);
}

// The mode alone does not settle the colours: ega and ega64 both get ega16, but with 16 and 4
// colours, and so a sectionFill of 3 and 2. The two-colour adapters all get 1.
INSTANTIATE_TEST_SUITE_P(
    Adapters, StartGraphicsMode,
    ::testing::Values(ModeCase{"vga", platform::mode::vga16, 640, 480, 16, 1.0f, 1.0f, 3},
                      ModeCase{"mcga", platform::mode::vga2, 640, 480, 2, 1.0f, 1.0f, 1},
                      ModeCase{"ega", platform::mode::ega16, 640, 350, 16, 1.0f, 0.7291666f, 3},
                      ModeCase{"ega64", platform::mode::ega16, 640, 350, 4, 1.0f, 0.7291666f, 2},
                      ModeCase{"egamono", platform::mode::egaMono, 640, 350, 2, 1.0f, 0.7291666f, 1},
                      ModeCase{"hercules", platform::mode::hercules, 720, 348, 2, 1.125f, 0.725f, 1},
                      ModeCase{"cga", platform::mode::cga2, 640, 200, 2, 1.0f, 0.4166667f, 1}),
    [](const auto& info) { return std::string(info.param.adapter); });

TEST(ProbeGraphicsMode, SetsThePanelOrFailsWithoutAGraphicsMode) {
    // The PC is installed without startScreen, which would already have started graphics mode and
    // left the probe nothing to show.
    platform::installPc(platform::makeHeadlessPc({.keyScript = "", .adapter = "vga"}));
    ASSERT_TRUE(probeGraphicsMode());
    EXPECT_EQ(layout().panel.x1, 1);
    EXPECT_EQ(layout().panel.y1, 1);
    EXPECT_EQ(layout().panel.x2, 639);
    EXPECT_EQ(layout().panel.y2, 479);

    platform::installPc(platform::makeHeadlessPc({.keyScript = "", .adapter = "mda"}));
    EXPECT_FALSE(startGraphicsMode());
    EXPECT_FALSE(probeGraphicsMode());
    EXPECT_EQ(platform::pc().videoConfig().pixelWidth, 0);  // back in the text mode
}

// The halves tell this rounding from its neighbours: -0.5 must give -1, where both floor(x + 0.5)
// and rounding to even give 0. Values outside 32 bits are held at the limits and NaN gives 0,
// since converting either directly to an integer is undefined in C++.
TEST(NearestInt, HalvesGoAwayFromZero) {
    struct Case {
        double x;
        std::int32_t expected;
    };
    const Case cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {-0.5, -1},
        {0.49, 0},
        {-0.49, 0},
        {0.0, 0},
        {1.5, 2},
        {-1.2, -1},
        {2147483646.7, 2147483647},
        {1e12, std::numeric_limits<std::int32_t>::max()},
        {-1e12, std::numeric_limits<std::int32_t>::min()},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(nearestInt(c.x), c.expected) << c.x;
}

TEST(FillPanel, LeavesTheOuterRingAlone) {
    startScreen("vga");
    auto& screen = platform::pc();
    // Only pixels strictly between the corners are filled, here 11 to 29 across and 21 to 39 down.
    // The loops go two pixels past the rectangle, so both the ring and its surroundings are
    // checked.
    fillPanel(4, Rect{10, 20, 30, 40});
    for (int y = 18; y <= 42; ++y)
        for (int x = 8; x <= 32; ++x) {
            const bool inside = x > 10 && x < 30 && y > 20 && y < 40;
            EXPECT_EQ(screen.pixel(x, y), inside ? 4 : 0) << x << "," << y;
        }
    // Shrinking 100 to 101 by one on both sides gives 101 to 100. Such a reversed range must paint
    // nothing, though the drawing colour is still set.
    fillPanel(5, 100, 100, 101, 140);  // no inside at all
    EXPECT_EQ(screen.pixel(100, 120), 0);
    EXPECT_EQ(screen.pixel(101, 120), 0);
    EXPECT_EQ(screen.colour(), 5);
}

// Character cells of a status line as (column, lit) from the framebuffer.
struct CellGrid {
    int cellWidth, cellHeight;

    // Reads the layout, so a grid may only be made once graphics mode has started.
    CellGrid() {
        const GraphicsLayout& l = layout();
        cellWidth = l.nx / l.textColumns;
        cellHeight = l.ny / l.textRows;
    }

    // Whether any pixel of the cell at (row, column), 1-based, differs from colour.
    bool differs(int row, int column, int colour) const {
        // Rows and columns count from 1 and pixels from 0: with cells of 8 x 16, row 2 and column
        // 3 cover y 16 to 31 and x 16 to 23.
        for (int y = (row - 1) * cellHeight; y < row * cellHeight; ++y)
            for (int x = (column - 1) * cellWidth; x < column * cellWidth; ++x)
                if (platform::pc().pixel(x, y) != colour) return true;
        return false;
    }

    // The rectangle includes both corners, hence the - 1 at the right and bottom. The current
    // drawing colour is changed and not put back.
    void paintRow(int row, int colour) const {
        platform::pc().setColour(colour);
        platform::pc().rectangle(platform::Fill::Interior, 0, (row - 1) * cellHeight, layout().nx - 1,
                                 row * cellHeight - 1);
    }
};

TEST(StatusText, PadsOrCutsToTheLineEnd) {
    startScreen("vga");
    const GraphicsLayout& l = layout();
    const CellGrid cells;
    const int row = l.textRows - 1;
    // Colour 6 is neither the text colour 10 nor the blank 0, so untouched cells can be told from
    // blanked ones.
    cells.paintRow(row, 6);

    // A text far longer than the line stops one cell before the last column.
    showStatusText(std::string(200, 'W'), 10, 1, 5);
    for (int column = 1; column < 5; ++column) EXPECT_FALSE(cells.differs(row, column, 6)) << column;
    EXPECT_TRUE(cells.differs(row, l.textColumns - 1, 6));
    EXPECT_FALSE(cells.differs(row, l.textColumns, 6));
    EXPECT_FALSE(cells.differs(l.textRows, 1, 0));  // nothing scrolled into the last row

    // A shorter text blanks what remains of the longer one.
    showStatusText("ok", 10, 1, 5);
    // "ok" stands in columns 5 and 6; from 7 to the last column but one the cells must be 0, no
    // longer showing the W's or the 6.
    EXPECT_TRUE(cells.differs(row, 5, 0));
    EXPECT_TRUE(cells.differs(row, 6, 0));
    for (int column = 7; column < l.textColumns; ++column) EXPECT_FALSE(cells.differs(row, column, 0)) << column;
    EXPECT_FALSE(cells.differs(row, l.textColumns, 6));
}

// A message file of the given texts (messages 1, 2, ...) in a drive of its own.
class MessageDrive : public ::testing::Test {
protected:
    // The file opens with one 4-byte offset per message, lowest byte first and counted from the
    // start of the file. Each text follows as a plain length byte and then its characters XORed
    // with messageKey. With three messages the table takes 12 bytes, so the texts start at 12, 12
    // + 1 + 16 = 29 and 29 + 1 + 17 = 47.
    void SetUp() override {
        std::filesystem::create_directories(root_ / "varno");
        const std::vector<std::string> texts = {"Premere un tasto", "Valore non valido", std::string(120, 'M')};
        std::vector<unsigned char> file;
        std::size_t offset = 4 * texts.size();
        for (const std::string& text : texts) {
            for (int byte = 0; byte < 4; ++byte) file.push_back(static_cast<unsigned char>(offset >> (8 * byte)));
            offset += 1 + text.size();
        }
        for (const std::string& text : texts) {
            // A single length byte limits a text to 255 characters.
            file.push_back(static_cast<unsigned char>(text.size()));
            for (char ch : text) file.push_back(static_cast<unsigned char>(ch) ^ services::messageKey);
        }
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before a test starts the screen. Binary mode keeps the bytes from being translated as
        // line ends.
        std::ofstream(root_ / "varno" / "varno.msg", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }

    void start(std::string keys) {
        platform::installPc(
            platform::makeHeadlessPc({.keyScript = std::move(keys), .adapter = "vga", .driveRoot = root_}));
        ASSERT_TRUE(startGraphicsMode());
    }

    // Must be declared before root_, which is initialised from it.
    const test_support::TestDirectory scratch_;
    const std::filesystem::path root_ = scratch_.path();
};

// The text cells of a row, as the platform keeps them (trailing blanks dropped).
std::string textRow(int row) {
    // Skips row - 1 line ends; row counts from 1 and must exist in the dump. If no line end
    // follows the row, substr takes all that is left.
    std::string dump = platform::pc().textDump();
    std::size_t start = 0;
    for (int r = 1; r < row; ++r) start = dump.find('\n', start) + 1;
    return dump.substr(start, dump.find('\n', start) - start);
}

TEST_F(MessageDrive, StatusMessageIsPaddedOrCut) {
    start("");
    const GraphicsLayout& l = layout();
    showStatusMessage(3, 10, 2, 1);
    bool inColour = false;
    // Row textRows - 2 counted from 1 starts at pixel (textRows - 3) * 16. Only the first cell is
    // searched for the text colour.
    for (int y = (l.textRows - 3) * 16; y < (l.textRows - 2) * 16; ++y)
        for (int x = 0; x < 8; ++x) inColour = inColour || platform::pc().pixel(x, y) == 10;
    EXPECT_TRUE(inColour);
    EXPECT_EQ(textRow(l.textRows - 2), std::string(79, 'M'));  // the last column stays free
    showStatusMessage(1, 10, 2, 1);
    EXPECT_EQ(textRow(l.textRows - 2), "Premere un tasto");  // the longer text is blanked
    // From column 70 to 79 there is room for 10 characters, "Valore non". What stands to the left
    // is kept: 16 characters and 53 blanks fill columns 1 to 69.
    showStatusMessage(2, 10, 2, 70);
    EXPECT_EQ(textRow(l.textRows - 2), "Premere un tasto" + std::string(53, ' ') + "Valore non");
}

TEST_F(MessageDrive, ErrorMessageWaitsAndBlanksItsLine) {
    const std::filesystem::path during = root_ / "during.txt";
    // Removed beforehand, so the dump read below can only come from this run.
    std::filesystem::remove(during);
    // The script writes a text dump to the file and then types x, so the dump catches the screen
    // before the key ends the wait.
    start("text " + during.string() + " \"x\"");
    const GraphicsLayout& l = layout();
    EXPECT_EQ(showErrorMessage(2), 'x');
    EXPECT_EQ(textRow(l.textRows - 1), "");

    // While it waited, the message stood on status line 1.
    std::ifstream dump(during);
    std::vector<std::string> rows;
    for (std::string row; std::getline(dump, row);) rows.push_back(row);
    // Stops the test if rows are missing, as the index below would then be out of range. Counted
    // from 0, textRows - 2 is the row just above the last.
    ASSERT_EQ(static_cast<int>(rows.size()), l.textRows);
    EXPECT_EQ(rows[static_cast<std::size_t>(l.textRows - 2)], "Valore non valido");
}

TEST(BlankStatusLines, BlanksListedLinesUpToTheFirstNonDigit) {
    startScreen("vga");
    const GraphicsLayout& l = layout();
    const CellGrid cells;
    auto paintAll = [&] {
        for (int k = 0; k <= 4; ++k) cells.paintRow(l.textRows - k, 6);
    };
    // Looks at the first column only. Repainting with 6 before a call makes a 0 there proof that
    // this call blanked the line.
    auto blanked = [&](int k) { return !cells.differs(l.textRows - k, 1, 0); };

    paintAll();
    EXPECT_TRUE(blankStatusLines("12"));
    EXPECT_FALSE(blanked(0));
    EXPECT_TRUE(blanked(1));
    EXPECT_TRUE(blanked(2));
    EXPECT_FALSE(blanked(3));
    EXPECT_FALSE(cells.differs(l.textRows - 1, l.textColumns, 6));  // the last column stays

    paintAll();
    EXPECT_FALSE(blankStatusLines("3a0"));
    EXPECT_TRUE(blanked(3));
    EXPECT_FALSE(blanked(0));

    paintAll();
    EXPECT_FALSE(blankStatusLines("4"));
    EXPECT_FALSE(blanked(4));
    EXPECT_TRUE(blankStatusLines(""));
}

// An extended key arrives as two codes. waitForKey returns 0 for the first and leaves the second,
// so a caller who must know which key it was has to read it before waiting again; the next wait
// drops it. Otherwise the second code of F1 would be taken for a key of its own.
TEST(WaitForKey, ExtendedKeyReadsAsZeroAndItsSecondCodeIsDiscarded) {
    startScreen("vga", "Up \"a\" F1 Down Home \"b\"");
    auto& keyboard = platform::pc();
    EXPECT_EQ(waitForKey(), 0);  // Up
    EXPECT_TRUE(keyboard.keyAvailable());
    EXPECT_EQ(keyboard.readCharNoEcho(), 0x48);  // its second code was left waiting
    EXPECT_EQ(waitForKey(), 'a');
    EXPECT_EQ(waitForKey(), 0);  // F1
    EXPECT_EQ(waitForKey(), 0);  // Down, not F1's second code
    EXPECT_EQ(keyboard.readCharNoEcho(), 0x50);
    EXPECT_EQ(waitForKey(), 0);  // Home of the cursor block (0xE0) reads as 0 too
    EXPECT_EQ(waitForKey(), 'b');
}

TEST(WaitForKey, BlanksTheListedLinesAfterTheKey) {
    startScreen("vga", "Enter");
    const GraphicsLayout& l = layout();
    showStatusText("prompt", 10, 2, 1);
    showStatusText("error", 4, 1, 1);
    EXPECT_EQ(waitForKey("2"), 13);
    const CellGrid cells;
    EXPECT_FALSE(cells.differs(l.textRows - 2, 1, 0));
    EXPECT_TRUE(cells.differs(l.textRows - 1, 1, 0));
}

}  // namespace
}  // namespace lomi::graphics
