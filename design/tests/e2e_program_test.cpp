// The built program run headless with the key scripts of tests/scripts: a
// design from the main menu, its results panel, and the menu entries that
// need a current profile.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "design/tests/editor_session.h"
#include "section/profile.h"
#include "tests/support/delivered_drive.h"
#include "tests/support/reference_image.h"

namespace lomi::design {
namespace {

namespace fs = std::filesystem;

using test_support::Picture;

// The colours inside the frame on text row `row` (1-based) of an 80 x 25 screen.
std::set<std::uint32_t> rowColours(const Picture& picture, int row) {
    std::set<std::uint32_t> colours;
    const int cellWidth = picture.width / 80, cellHeight = picture.height / 25;
    for (int y = (row - 1) * cellHeight; y < row * cellHeight; ++y)
        for (int x = cellWidth; x < 79 * cellWidth; ++x) colours.insert(picture.colour(x, y));
    return colours;
}

// Main-menu entry k stands on text row 11 + k.
constexpr int entryRow = 11;

class Program : public testing::DesignTest {
protected:
    // Runs the program on a scratch drive with a key script of tests/scripts;
    // returns its exit status. The files it writes land in folder().
    int run(const std::string& scriptName) {
        testing::startPc("");  // for reading the messages the checks compare with
        folder_ = scratchFile("run");
        test_support::copyDeliveredDrive(folder_);
        return test_support::runHeadless({.program = LOMI_PROGRAM,
                                          .folder = folder_,
                                          .keyScript = fs::path(LOMI_SOURCE_DIR) / "design/tests/scripts" / scriptName,
                                          .driveRoot = folder_});
    }

    const fs::path& folder() const { return folder_; }

    // The design command is wired into the program's main menu when its
    // first key shows the grid's prompt.
    bool designCommandWired() const {
        const auto grid = testing::readDump(folder_ / "grid.txt");
        const std::string prompt = testing::shownMessage(14).substr(0, 20);
        for (const std::string& line : grid)
            if (line.find(prompt) != std::string::npos) return true;
        return false;
    }

    // Whether entry k is drawn like entry 2, which is always enabled.
    bool entryLooksEnabled(int k) const {
        Picture menu;
        EXPECT_TRUE(test_support::readPicture(folder_ / "menu.png", menu)) << "no screenshot of the menu";
        return rowColours(menu, entryRow + k) == rowColours(menu, entryRow + 2);
    }

private:
    fs::path folder_;
};

TEST_F(Program, DesignEnablesTheProfileEntries) {
    ASSERT_EQ(run("design_tee.keys"), 0);
    ASSERT_TRUE(designCommandWired()) << "the first key of the main menu does not open the type grid";

    const auto shown = testing::labelledNumbers(testing::readDump(folder() / "panel.txt"));
    section::DimensionSet tee = section::makeDimensionSet(section::Family::P2);
    tee.set(section::Dimension::B, 200);
    tee.set(section::Dimension::F, 20);
    tee.set(section::Dimension::H, 300);
    tee.set(section::Dimension::T, 12);
    tee.set(section::Dimension::W, 94);
    tee.set(section::Dimension::Throat, section::defaultWeldThroat(tee));
    const auto expected = testing::calculatorProperties(2, tee);
    for (const char* property : {"A", "Ix", "Iy", "Wplx", "It", "XcT", "Sl"}) {
        ASSERT_EQ(shown.count(property), 1u) << property;
        EXPECT_NEAR(shown.at(property), expected.at(property), 5.5e-4 * std::fabs(expected.at(property))) << property;
    }
    for (int entry : {1, 3, 4}) EXPECT_TRUE(entryLooksEnabled(entry)) << "entry " << entry;
}

TEST_F(Program, EscInTheGridEnablesNothing) {
    ASSERT_EQ(run("design_escape.keys"), 0);
    ASSERT_TRUE(designCommandWired()) << "the first key of the main menu does not open the type grid";
    for (int entry : {1, 3, 4}) EXPECT_FALSE(entryLooksEnabled(entry)) << "entry " << entry;
    EXPECT_TRUE(entryLooksEnabled(5));
}

}  // namespace
}  // namespace lomi::design
