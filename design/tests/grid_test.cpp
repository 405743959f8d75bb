/*
 * Checks the type grid from its pure functions up to whole runs. Moves and cell rectangles are
 * computed directly, while the other tests script the adapter and keys through startPc, run
 * runTypeGrid or runDesign, and look at what reached the editor or the screen. fakeEditor takes
 * the editor's place: it records its arguments in lastCall and returns editorStatus, so a test
 * sets editorStatus before a run and reads lastCall after it. Both are globals that outlive a
 * test, and fixtures derived from TypeGrid reset them. startPc has to precede each run, since the
 * run takes its keys from that script.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "design/current_profile.h"
#include "design/grid.h"
#include "design/tests/editor_session.h"
#include "graphics/layout.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screens.h"
#include "tests/support/reference_image.h"
#include "tests/support/temp_dir.h"

namespace lomi::design {
namespace {

using graphics::Rect;

using testing::startPc;

// What the grid asked of the editor.
struct EditorCall {
    // Stays 0 when the editor was not called, which is what the cases without an editor compare
    // with.
    int type = 0;
    Rect workArea;
    int centreColour = -1;  // the work area's middle pixel when the editor opened
};
// Global because fakeEditor is a free function and has no fixture object to write to.
EditorCall lastCall;
int editorStatus = 0;

// Samples the pixel during the call, since the grid may change the screen once the editor returns.
// For the work area 9..631 by 16..415 the integer halves give pixel (320, 215).
int fakeEditor(section::ProfileType type, const Rect& workArea) {
    lastCall = {type, workArea, platform::pc().pixel((workArea.x1 + workArea.x2) / 2, (workArea.y1 + workArea.y2) / 2)};
    return editorStatus;
}

class TypeGrid : public ::testing::Test {
protected:
    // Without this reset a case that expects no editor would see the type recorded by an earlier
    // test in the same process.
    void SetUp() override {
        lastCall = {};
        editorStatus = 0;
    }
};

// Pages are 1 and 2; cells run 1 to 3 in the top row and 4 to 6 in the bottom row.
struct MoveCase {
    int page, cell, code;
    int toPage, toCell;
};

class GridMoves : public ::testing::TestWithParam<MoveCase> {};

// Needs neither screen nor key script: moveInGrid returns the new position, or the old one when
// the code moves nothing.
TEST_P(GridMoves, StayWithinThePageAndFlipPages) {
    const MoveCase& c = GetParam();
    const GridPosition to = moveInGrid({c.page, c.cell}, c.code);
    EXPECT_EQ(to.page, c.toPage);
    EXPECT_EQ(to.cell, c.toCell);
}

constexpr int up = 72, down = 80, left = 75, right = 77, pageUp = 73, pageDown = 81;

// The result becomes part of a GoogleTest case name, which may hold only letters, digits and
// underscores and must be unique within the suite.
std::string keyName(int code) {
    switch (code) {
        case up: return "Up";
        case down: return "Down";
        case left: return "Left";
        case right: return "Right";
        case pageUp: return "PageUp";
        case pageDown: return "PageDown";
        case 13: return "Enter";
        default:
            // 'h' is 104, so 104 - 97 + 65 gives 72 and the name LetterH; the prefix keeps it
            // apart from the arrow that has code 72.
            return code >= 'a' && code <= 'z' ? std::string("Letter") + static_cast<char>(code - 'a' + 'A')
                                              : "Code" + std::to_string(code);
    }
}

// "Page1Cell2Down": where the move starts and the key.
std::string moveName(const MoveCase& c) {
    return "Page" + std::to_string(c.page) + "Cell" + std::to_string(c.cell) + keyName(c.code);
}

// GoogleTest finds this by argument-dependent lookup and prints it on failure instead of the raw
// bytes of the struct.
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << moveName(c) << " to page " << c.toPage << " cell " << c.toCell;
}

// A row or column end stops the move (3 right stays 3), down adds 3 to the cell (2 to 5), and the
// page keys wrap between the two pages while keeping the cell. Enter (13) and a small letter leave
// the position alone.
INSTANTIATE_TEST_SUITE_P(
    Keys, GridMoves,
    ::testing::Values(MoveCase{1, 1, right, 1, 2}, MoveCase{1, 3, right, 1, 3}, MoveCase{1, 4, left, 1, 4},
                      MoveCase{1, 6, right, 1, 6}, MoveCase{1, 1, left, 1, 1}, MoveCase{1, 2, up, 1, 2},
                      MoveCase{1, 5, down, 1, 5}, MoveCase{1, 2, down, 1, 5}, MoveCase{1, 6, up, 1, 3},
                      MoveCase{1, 4, pageDown, 2, 4}, MoveCase{2, 4, pageDown, 1, 4}, MoveCase{1, 2, pageUp, 2, 2},
                      MoveCase{2, 2, pageUp, 1, 2}, MoveCase{1, 2, 13, 1, 2}, MoveCase{1, 2, 'h', 1, 2}),
    [](const auto& info) { return moveName(info.param); });

TEST(GridGeometry, CellsOfA640By480Screen) {
    graphics::GraphicsLayout vga;
    vga.nx = 640;
    vga.ny = 480;
    vga.textColumns = 80;
    vga.textRows = 30;
    const Rect area = gridWorkArea(vga);
    EXPECT_EQ(area.x1, 9);
    EXPECT_EQ(area.y1, 16);
    EXPECT_EQ(area.x2, 631);
    EXPECT_EQ(area.y2, 415);
    // Cells 197 x 188 (196.67 and 187.5 rounded) with 8-pixel gaps.
    const Rect first = gridCellRect(area, 1), last = gridCellRect(area, 6);
    EXPECT_EQ(first.x1, 17);
    EXPECT_EQ(first.y1, 24);
    EXPECT_EQ(first.x2, 214);
    EXPECT_EQ(first.y2, 212);
    // Two cells and three gaps precede the last column: 9 + 3 * 8 + 2 * 197 = 427. The right edge
    // 427 + 197 = 624 lies one pixel past 631 - 8, because the cell width was rounded up.
    EXPECT_EQ(last.x1, 427);
    EXPECT_EQ(last.y1, 220);
    EXPECT_EQ(last.x2, 624);
    EXPECT_EQ(last.y2, 408);
}

// On every adapter with graphics the three status lines lie below the work
// area, and the text grid spans the screen from the first pixel column to
// the last.
TEST(GridGeometry, StatusLinesLieBelowTheWorkAreaOnEveryAdapter) {
    for (const char* adapter : {"vga", "vgamono", "ega", "ega64", "egamono", "cga", "mcga", "hercules"}) {
        startPc("", adapter);
        ASSERT_TRUE(graphics::startGraphicsMode()) << adapter;
        const graphics::GraphicsLayout& l = graphics::layout();
        const Rect area = gridWorkArea(l);
        auto& screen = platform::pc();
        // With wrapping on, the block in the last column could carry the cursor on to another
        // line.
        screen.setWrap(false);
        // The highest colour index differs from 0, the value the scan below takes for background,
        // even with two colours.
        screen.setTextColour(l.colours - 1);
        for (int k = 1; k <= 3; ++k) {
            screen.setTextPosition(l.textRows - k, 1);
            // Character DB of the PC character set is a solid block, so the outermost lit pixels
            // are the edges of the text cells.
            screen.outText("\xDB");
            screen.setTextPosition(l.textRows - k, l.textColumns);
            screen.outText("\xDB");
        }
        // The extremes start reversed so that the first lit pixel replaces them. If nothing were
        // lit, left would stay at nx and fail its check.
        int top = l.ny, left = l.nx, right = -1;
        for (int y = 0; y < l.ny; ++y)
            for (int x = 0; x < l.nx; ++x)
                if (screen.pixel(x, y) != 0)
                    top = std::min(top, y), left = std::min(left, x), right = std::max(right, x);
        EXPECT_GT(top, area.y2) << adapter;
        EXPECT_EQ(left, 0) << adapter;
        EXPECT_EQ(right, l.nx - 1) << adapter;
    }
}

struct KeysCase {
    const char* name;
    const char* keys;
    int openedType;  // 0: no editor
};

void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside that of TypeGrid.
class GridKeys : public TypeGrid, public ::testing::WithParamInterface<KeysCase> {};

// The expected type is (page - 1) * 6 + cell: "Right PgDn" ends on page 2, cell 2, which is type
// 8. Cells 4 to 6 of page 2 hold no type, so Enter there opens nothing.
TEST_P(GridKeys, OpenTheEditorOfTheSelectedType) {
    startPc(GetParam().keys);
    EXPECT_EQ(runTypeGrid(&fakeEditor), 0);
    EXPECT_EQ(lastCall.type, GetParam().openedType);
}

INSTANTIATE_TEST_SUITE_P(
    Navigation, GridKeys,
    ::testing::Values(KeysCase{"FirstCell", "Enter", 1}, KeysCase{"NoWrapAtRowEnd", "Right Right Right Enter", 3},
                      KeysCase{"NoWrapAtRowStart", "Down Left Enter", 4}, KeysCase{"UpOnTopRow", "Right Up Enter", 2},
                      KeysCase{"DownOnBottomRow", "Down Right Right Down Enter", 6},
                      KeysCase{"KeypadArrow", "KpRight Enter", 2}, KeysCase{"PageDown", "Right PgDn Enter", 8},
                      KeysCase{"PageDownTwice", "PgDn PgDn Enter", 1},
                      KeysCase{"PageUpFromFirst", "Right Right PgUp Enter", 9},
                      KeysCase{"EmptyCell", "PgDn Down Enter", 0},
                      KeysCase{"LastEmptyCell", "PgDn Down Right Right Enter", 0}, KeysCase{"Escape", "Right Esc", 0},
                      // Capital letters share the scan codes of the arrows and page keys.
                      KeysCase{"LetterM", "\"MM\" Enter", 3}, KeysCase{"LetterP", "\"P\" Enter", 4},
                      KeysCase{"LetterPH", "\"MPH\" Enter", 2}, KeysCase{"LetterK", "\"MK\" Enter", 1},
                      KeysCase{"LetterQ", "\"Q\" Enter", 7}, KeysCase{"LetterI", "\"MI\" Enter", 8},
                      KeysCase{"SmallLettersIgnored", "\"mp\" Enter", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TypeGrid, EditorGetsTheErasedWorkArea) {
    startPc("Down Enter");
    EXPECT_EQ(runTypeGrid(&fakeEditor), 0);
    EXPECT_EQ(lastCall.type, 4);
    // Read after the run, when the layout is that of the graphics mode the grid started.
    const Rect expected = gridWorkArea(graphics::layout());
    EXPECT_EQ(lastCall.workArea.x1, expected.x1);
    EXPECT_EQ(lastCall.workArea.y1, expected.y1);
    EXPECT_EQ(lastCall.workArea.x2, expected.x2);
    EXPECT_EQ(lastCall.workArea.y2, expected.y2);
    // Shows that the thumbnails were cleared before the editor was called, not after.
    EXPECT_EQ(lastCall.centreColour, services::colours().erase);
}

struct StatusCase {
    int editorStatus;
    int gridStatus;
    bool reported;
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << "editor status " << c.editorStatus; }

class EditorOutcome : public TypeGrid, public ::testing::WithParamInterface<StatusCase> {};

// Failures come back by number and are reported on the cleared screen;
// finishing or leaving the editor is no failure.
TEST_P(EditorOutcome, FailuresAreReportedByNumber) {
    const StatusCase& c = GetParam();
    editorStatus = c.editorStatus;
    startPc("Enter");
    EXPECT_EQ(runTypeGrid(&fakeEditor), c.gridStatus);

    startPc("Enter Space");  // the report waits for a key
    // The command itself ends with 0 even when it has reported a failure.
    EXPECT_EQ(runDesign(&fakeEditor), 0);
    const std::string report = "Errore numero " + std::to_string(c.editorStatus) + ". Consultare leggimi.doc.";
    const std::string dump = platform::pc().textDump();
    // Compares in both directions: for statuses 0 and 27 the report has to be absent.
    EXPECT_EQ(dump.find(report) != std::string::npos, c.reported) << dump;
}

INSTANTIATE_TEST_SUITE_P(Statuses, EditorOutcome,
                         ::testing::Values(StatusCase{0, 0, false}, StatusCase{27, 0, false}, StatusCase{1, 1, true},
                                           StatusCase{3, 3, true}, StatusCase{5, 5, true}),
                         [](const auto& info) { return "EditorStatus" + std::to_string(info.param.editorStatus); });

TEST(DesignCommand, FailureTextIsBuiltFromTheNumberAlone) {
    EXPECT_EQ(editorFailureText(3), "Errore numero 3. Consultare leggimi.doc.\n");
    EXPECT_EQ(editorFailureText(-12), "Errore numero -12. Consultare leggimi.doc.\n");
}

TEST(DesignCommandDeathTest, NoGraphicsModeEndsTheProgram) {
    // This style runs the test program anew for the child instead of going on from a fork of the
    // current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, so nothing it changes reaches the tests that follow.
    EXPECT_EXIT(
        {
            startPc("Enter", "mda");
            static_cast<void>(runTypeGrid(&fakeEditor));  // stops the process
        },
        ::testing::ExitedWithCode(1), "");
}

// Reference picture of page 1 as it waits for the first key: six thumbnails
// with their dimension lines, cell 1 highlighted, message 14 below (rewrite it
// with LOMI_UPDATE_REFERENCES=1 when the grid changes on purpose).
TEST_F(TypeGrid, FirstPageMatchesItsReference) {
    // Has to live until the comparison is done, because the picture is written into this
    // directory.
    const test_support::TestDirectory scratch;
    const std::filesystem::path shot = scratch / "grid_page1.png";
    // The shot comes before Esc in the script, so it catches the grid while it waits for its first
    // key.
    startPc("shot " + shot.string() + " Esc");
    EXPECT_EQ(runTypeGrid(&fakeEditor), 0);
    EXPECT_TRUE(
        lomi::test_support::pictureMatchesReference(shot, lomi::test_support::referencePicture("grid_page1.png")));
}

}  // namespace
}  // namespace lomi::design
