#include <string>
#include <vector>

#include "graphics/platform/key_script.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/tests/text_screen_fixture.h"
#include "graphics/screen_services/text_screen.h"
#include "shell/main_screen.h"
#include "shell/menus.h"
#include "tests/support/test_names.h"

namespace lomi::shell::testing {
namespace {

using namespace lomi::services;
using namespace lomi::services::testing;

std::vector<std::string> commandLog;
bool designed = false;  // a design stands for a current profile

int record(const char* name) {
    commandLog.push_back(name);
    return 0;
}

const ShellCommands recordingCommands = {
    .design =
        [] {
            designed = true;
            return record("design");
        },
    .classification = [] { return record("classification"); },
    .dxfDrawing = [] { return record("dxf"); },
    .listing = [] { return record("listing"); },
    .checkSection = [] { return record("check"); },
    .searchCriteria = [] { return record("criteria"); },
    .search = [] { return record("search"); },
    .storeProfile = [] { return record("store"); },
    .hasCurrentProfile = [] { return designed; },
};

// Screen rows of the entries: work area rows 6 to 12 and 8 to 11.
constexpr int mainFirstScreenRow = 5 + mainMenuFirstRow;
// Work area row 1 is screen row 6, hence the 5: entries starting on work area row 8 are on screen
// row 13.
constexpr int catalogueFirstScreenRow = 5 + catalogueMenuFirstRow;

class Menus : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        commandLog.clear();
        designed = false;
        useDeliveredMessages("it");
    }
    // A failed set-up gives -1, so a test expecting 0 can't mistake it for a normal exit.
    int run(const std::string& keys, const ShellCommands& commands = recordingCommands) {
        startPc(keys);
        if (!setUpTextScreen() || !loadResidentTexts()) return -1;
        return runMainMenu(commands);
    }
    // The colours of an entry's label, at its first character.
    CellColours entry(const Snapshot& s, int screenRow) const {
        return s.colours(screenRow, s.firstNonBlank(screenRow));
    }
};

TEST_F(Menus, MainMenuShowsCentredEntriesWithOnlyTheFirstHighlighted) {
    ASSERT_EQ(run("Up Enter"), 0);
    const Snapshot& s = snapshots().at(0);
    for (int k = 0; k < mainMenuEntries; ++k) {
        // The check of the section, entry 6, came after the resident texts: its label is message 900.
        const std::string label =
            k == 6 ? std::string(trimTrailingSpace(readMessage(900))) : residentText(k < 6 ? 2 + k : 1 + k);
        const int row = mainFirstScreenRow + k;
        EXPECT_EQ(s.firstNonBlank(row), 1 + centredColumn(static_cast<int>(label.size()))) << k;
        EXPECT_EQ(s.text(row, s.firstNonBlank(row), static_cast<int>(label.size())), fromCp437(label)) << k;
    }
    const CellColours highlighted{15, 4}, enabled{7, 0}, disabled{8, 0};
    const CellColours expected[mainMenuEntries] = {highlighted, disabled, enabled,  disabled,
                                                   disabled,    enabled,  disabled, enabled};
    for (int k = 0; k < mainMenuEntries; ++k) EXPECT_EQ(entry(s, mainFirstScreenRow + k), expected[k]) << k;
    EXPECT_EQ(s.at(1, 1), U'┌');  // drawn on the main screen
}

struct Move {
    const char* keys;
    int entry;  // highlighted afterwards
};

void PrintTo(const Move& m, std::ostream* os) { *os << '"' << m.keys << '"'; }

class MainMenuMoves : public Menus, public ::testing::WithParamInterface<Move> {};

TEST_P(MainMenuMoves, WrapAroundWithKeypadAndCursorArrowsAlike) {
    const Move& m = GetParam();
    std::string keys = m.keys;
    for (int k = 0; k < (m.entry + 1) % mainMenuEntries; ++k) keys += " Up";
    ASSERT_EQ(run(keys + " Enter"), 0);
    std::vector<platform::ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(platform::parseKeyScript(m.keys, steps, error));
    const Snapshot& s = snapshots().at(steps.size());

    for (int k = 0; k < mainMenuEntries; ++k) {
        const CellColours c = entry(s, mainFirstScreenRow + k);
        const bool enabled = k != 1 && k != 3 && k != 4 && k != 6;
        const bool highlighted = enabled ? c == CellColours{15, 4} : c == CellColours{15, 0};
        EXPECT_EQ(highlighted, k == m.entry) << "entry " << k;
    }
    EXPECT_TRUE(commandLog.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, MainMenuMoves,
                         ::testing::Values(Move{"Up", 7}, Move{"KpUp", 7}, Move{"Up Down", 0}, Move{"Up KpDown", 0},
                                           Move{"Down", 1}, Move{"KpDown KpDown KpDown", 3}, Move{"Down Down Up", 1},
                                           Move{"Left Right PgDn Home Esc Tab Space \"x\" key:0,0x4D", 0}),
                         [](const auto& info) { return ::lomi::test_support::testName(info.param.keys); });

struct Run {
    const char* name;
    const char* keys;
    std::vector<std::string> commands;
};

void PrintTo(const Run& r, std::ostream* os) { *os << r.name << ": \"" << r.keys << '"'; }

class MenuCommands : public Menus, public ::testing::WithParamInterface<Run> {};

// A finished command puts the cursor back on entry 0 of its menu, so the scripts count their next
// moves from there.
TEST_P(MenuCommands, RunAndReturnToTheFirstEntry) {
    ASSERT_EQ(run(GetParam().keys), 0);
    EXPECT_EQ(commandLog, GetParam().commands);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuCommands,
    ::testing::Values(
        // Enter on the last entry leaves at once.
        Run{"LastEntryLeavesAtOnce", "Up Enter", {}},
        // Disabled entries ignore Enter.
        Run{"DisabledEntriesIgnoreEnter",
            "Down Enter Down Down Enter Down Enter Up Up Up Up Enter Up Enter",
            {"design"}},
        // Design enables 1, 3, 4 and 6; after each command the cursor is on entry 0.
        Run{"DesignEnablesTheProfileEntries",
            "Enter Down Enter Down Down Down Enter Down Down Down Down Enter Up Up Enter Up Enter",
            {"design", "classification", "dxf", "listing", "check"}},
        // The catalogue sub-menu, with its own wrap-around and last entry.
        Run{"CatalogueEntries",
            "Down Down Enter Enter Down Enter Up Up Enter Up Enter Up Enter",
            {"criteria", "search", "store"}},
        Run{"CatalogueMenuWrapsAround", "Down Down Enter Down Down Down Down Enter Up Enter Up Enter", {"criteria"}},
        // Keys typed while a command runs are thrown away.
        Run{"KeysTypedDuringACommandAreDropped", "{ Enter Down Down } Enter Up Enter", {"design", "design"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Menus, AbsentCommandsReturnAtOnceAndTheScreenIsRebuilt) {
    ASSERT_EQ(run("Enter Down Down Enter Enter Up Enter Up Enter", ShellCommands{}), 0);
    // The waits: menu, after design (menu again), sub-menu, after criteria...
    ASSERT_GE(snapshots().size(), 4u);
    // No command is given, so nothing reports a current profile and the profile entries stay
    // disabled.
    const Snapshot& afterDesign = snapshots().at(1);
    EXPECT_EQ(entry(afterDesign, mainFirstScreenRow), (CellColours{15, 4}));
    EXPECT_EQ(entry(afterDesign, mainFirstScreenRow + 1), (CellColours{8, 0}));  // still disabled
}

// A command that ended well leaves its outcome; the menu it returns to shows
// it on the status line until the next command, which it does not outlive.
TEST_F(Menus, TheOutcomeOfACommandStandsOnTheStatusLineOfTheMenuItReturnsTo) {
    ShellCommands commands = recordingCommands;
    commands.design = [] {
        designed = true;
        reportOutcome("Profile stored");
        return 0;
    };
    ASSERT_EQ(run("Enter Down Enter Up Enter", commands), 0);
    ASSERT_EQ(snapshots().size(), 5u);  // one at each key
    const int row = workArea.top + statusRow - 1;
    const int column = workArea.left + centredColumn(14) - 1;
    EXPECT_EQ(snapshots()[0].text(row, column, 14), std::u32string(14, U' '));
    EXPECT_EQ(snapshots()[1].text(row, column, 14), U"Profile stored");
    EXPECT_EQ(snapshots()[1].colours(row, column).text, colours().noteText);
    EXPECT_EQ(snapshots()[2].text(row, column, 14), U"Profile stored");         // the bar moved
    EXPECT_EQ(snapshots()[3].text(row, column, 14), std::u32string(14, U' '));  // after the classification
}

TEST_F(Menus, CatalogueMenuHasItsTitleAndEntriesBelowIt) {
    ASSERT_EQ(run("Down Down Enter Up Up Enter Up Enter Up Enter"), 0);
    EXPECT_EQ(commandLog, std::vector<std::string>{"store"});
    // Three keys open the sub-menu; the fourth, Up, wraps from entry 0 to entry 3.
    const Snapshot& sub = snapshots().at(3);
    // The catalogue's label in the main menu, text 2 + 2, serves again as the title of its
    // sub-menu.
    const std::string& title = residentText(4);
    EXPECT_EQ(sub.firstNonBlank(6), 1 + centredColumn(static_cast<int>(title.size())));
    EXPECT_EQ(sub.colours(6, sub.firstNonBlank(6)), (CellColours{9, 0}));
    for (int k = 0; k < catalogueMenuEntries; ++k)
        EXPECT_EQ(sub.text(catalogueFirstScreenRow + k, sub.firstNonBlank(catalogueFirstScreenRow + k),
                           static_cast<int>(residentText(30 + k).size())),
                  fromCp437(residentText(30 + k)));
    // rows[11] is screen row 12, so work area row 7.
    EXPECT_TRUE(sub.rows[11].find_first_not_of(U" │") == std::u32string::npos);  // nothing on rows 7 and 12
    // Up from entry 0 highlights the last entry, on row 11 of the work area.
    const Snapshot& up = snapshots().at(4);
    EXPECT_EQ(entry(up, 5 + 11), (CellColours{15, 4}));
    EXPECT_EQ(entry(up, catalogueFirstScreenRow), (CellColours{7, 0}));
}

}  // namespace
}  // namespace lomi::shell::testing
