// The catalogue search in the menus: a profile taken over from the catalogue
// makes the entries that need a current profile run their commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/search_screen.h"
#include "catalogue/store.h"
#include "design/current_profile.h"
#include "design/tests/editor_session.h"
#include "graphics/platform/dos_files.h"
#include "graphics/platform/pc.h"
#include "graphics/stroke_font.h"
#include "section/families.h"
#include "shell/menus.h"
#include "shell/text_shell.h"
#include "tests/support/delivered_drive.h"
#include "tests/support/temp_dir.h"

namespace lomi::shell {
namespace {

std::array<int, 5> calls{};

int classification() { return ++calls[1], 0; }
int dxfDrawing() { return ++calls[3], 0; }
int listing() { return ++calls[4], 0; }

class SearchInTheMenus : public design::testing::DesignTest {
protected:
    // A scratch drive with the delivered files and one stored I profile.
    void SetUp() override {
        DesignTest::SetUp();
        test_support::copyDeliveredDrive(drive_.path());
        catalogue::StoredProfile profile;
        profile.dimensions = section::DimensionMemory::startValues(section::Family::P3);
        section::SectionOutline outline;
        ASSERT_EQ(section::computeProfile(profile.dimensions, 4, profile.record, outline), section::statusOk);
        section::setRecordName(profile.record, "I 120");
        ASSERT_EQ(catalogue::appendProfile(platform::DosDrive(drive_.path()), profile), catalogue::appendStored);
    }

    int runMenu(const std::string& script) {
        calls = {};
        platform::installPc(platform::makeHeadlessPc({.keyScript = script, .driveRoot = drive_.path()}));
        graphics::unloadStrokeFont();
        ShellCommands commands;
        commands.classification = classification;
        commands.dxfDrawing = dxfDrawing;
        commands.listing = listing;
        commands.search = catalogue::searchCatalogue;
        commands.hasCurrentProfile = [] { return design::profileStore().hasProfile(); };
        return runTextShell(commands);
    }

private:
    const test_support::TestDirectory drive_;
};

// Main entry 2, then catalogue entry 1; after the outcome's key, back to the
// main menu by the catalogue menu's last entry.
constexpr const char* searchThen = "Down Down Enter Down Enter ";
constexpr const char* backToMain = "Space Up Enter ";
constexpr const char* tryEveryProfileEntry = "Down Enter Down Down Down Enter Down Down Down Down Enter ";

TEST_F(SearchInTheMenus, ATakenProfileEnablesTheProfileEntries) {
    EXPECT_EQ(runMenu(std::string(searchThen) + "Enter " + backToMain + tryEveryProfileEntry + "Up Enter"), 0);
    ASSERT_TRUE(design::profileStore().hasProfile());
    EXPECT_EQ(section::recordName(design::profileStore().record()), "I 120");
    EXPECT_EQ(calls, (std::array<int, 5>{0, 1, 0, 1, 1}));
}

TEST_F(SearchInTheMenus, EscEnablesNothing) {
    // A disabled entry keeps the highlight where it is: 1, then 3, 4 and 6, then leave.
    EXPECT_EQ(runMenu(std::string(searchThen) + "Esc " + backToMain +
                      "Down Enter Down Down Enter Down Enter Down Down Enter Down Enter"),
              0);
    EXPECT_FALSE(design::profileStore().hasProfile());
    EXPECT_EQ(calls, (std::array<int, 5>{}));
}

// The built program: a designed T stored, found again by name and area in
// centimetres, and taken over.
TEST(SearchInTheProgram, FindsTheStoredDesignAndTakesItOver) {
    const test_support::TestDirectory scratch;
    test_support::copyDeliveredDrive(scratch / "drive");
    const std::string design = "Enter Right Enter Enter Enter Enter Enter Enter \"T\" Enter \"s\" Space Esc ";
    const std::string store = "Down Down Enter Down Down Enter Up Enter ";
    const std::string centimetres = "Up Up Up Enter Down Enter ";
    // A at most 40 cm² (the T has about 32 cm², far more than 40 mm²), names from "T".
    const std::string criteria = "Down Down Enter Enter Tab \"40\" Up \"T\" Esc ";
    const std::string search = "Down Enter text search.txt Enter text chosen.txt Space Up Enter ";
    const std::string title = "Space ";
    // On the profile taken over: the listing (no printer: its notice waits for
    // a key), the DXF drawing, and the classification's three screens for the
    // offered fy.
    const std::string listing = "Down Down Down Down Enter Enter Space ";
    const std::string drawing = "Down Down Down Enter Enter ";
    const std::string classification = "Down Enter Enter Space Space Space ";
    std::ofstream(scratch / "keys.txt") << title << design << store << centimetres << criteria << search << listing
                                        << drawing << classification << "Up Enter";
    ASSERT_EQ(test_support::runHeadless(
                  {.program = LOMI_PROGRAM, .folder = scratch.path(), .keyScript = "keys.txt", .driveRoot = "drive"}),
              0);

    auto lines = [&scratch](const std::string& name) {
        std::ifstream in(scratch / name);
        std::vector<std::string> result;
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    };
    const std::vector<std::string> table = lines("search.txt");
    ASSERT_EQ(table.size(), 30u);
    EXPECT_EQ(table[14].substr(0, 27), " " + std::string(25, ' ') + "A");  // the heading on row 15
    EXPECT_EQ(table[15].substr(0, 3), " T ");                              // the one match
    EXPECT_EQ(table[16], "");
    const std::vector<std::string> chosen = lines("chosen.txt");
    ASSERT_EQ(chosen.size(), 30u);
    EXPECT_EQ(chosen[28].rfind("Profilo scelto", 0), 0u) << chosen[28];

    // The commands that need a profile worked on the one taken over.
    const std::vector<std::string> listed = lines("lomi.lst");
    EXPECT_NE(std::find(listed.begin(), listed.end(), "  Profilo: T\r"), listed.end());
    const std::vector<std::string> drawn = lines("lomi.dxf");
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "T\r"), drawn.end());  // the name in the title block
}

}  // namespace
}  // namespace lomi::shell
