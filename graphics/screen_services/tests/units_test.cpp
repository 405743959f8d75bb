/*
 * Drives the length-unit screen with typed key scripts and checks both what it paints and which
 * unit is in force afterwards. The tests go through choose(), which installs a recording PC, then
 * sets up the text screen and the resident texts, and runs the command until Enter ends it. A
 * snapshot is taken before each key is typed, so snapshot k shows the screen as key k finds it.
 * Expected positions are screen coordinates, one column right of and five rows below the work-area
 * positions the command writes at.
 */
#include <string>

#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/tests/text_screen_fixture.h"
#include "graphics/screen_services/text_screen.h"
#include "graphics/screen_services/units.h"
#include "tests/support/test_names.h"

namespace lomi::services::testing {
namespace {

// Screen positions of the unit screen (work area row r is screen row r + 5).
constexpr int unitScreenRow = 10, unitScreenColumn = 53;

class UnitScreen : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        useDeliveredMessages("it");
    }
    // The script has to reach Enter, the one key that ends the command. A failed ASSERT leaves
    // only this function, so the calling test still runs on.
    void choose(const std::string& keys) {
        startPc(keys);
        ASSERT_TRUE(setUpTextScreen());
        ASSERT_TRUE(loadResidentTexts());
        clearWorkArea();
        EXPECT_EQ(chooseLengthUnit(), 0);
    }
    std::u32string shownUnit(std::size_t wait) const {
        return snapshots().at(wait).text(unitScreenRow, unitScreenColumn, 4);
    }
};

TEST_F(UnitScreen, ShowsTitlePromptUnitAndNotesInPlace) {
    choose("Enter");
    const Snapshot& s = snapshots().at(0);
    const std::string title = residentText(7);
    EXPECT_EQ(s.firstNonBlank(6), 1 + centredColumn(static_cast<int>(title.size())));
    EXPECT_EQ(s.colours(6, s.firstNonBlank(6)), (CellColours{9, 0}));

    const std::string prompt = readMessage(230);
    // The prompt ends in work-area column 50, which is screen column 51, so one of 20 characters
    // starts at 51 - 20 + 1 = 32.
    const int promptStart = 1 + 50 - static_cast<int>(prompt.size()) + 1;
    EXPECT_EQ(s.firstNonBlank(unitScreenRow), promptStart);
    EXPECT_EQ(s.text(unitScreenRow, promptStart, static_cast<int>(prompt.size())), fromCp437(prompt));
    EXPECT_EQ(s.colours(unitScreenRow, promptStart), (CellColours{7, 0}));
    EXPECT_EQ(shownUnit(0), U" mm ");
    // The second cell is tested because the name starts with a blank, which has no foreground
    // pixel and would give -1 as its text colour.
    EXPECT_EQ(s.colours(unitScreenRow, unitScreenColumn + 1), (CellColours{15, 4}));

    for (int k = 0; k < 2; ++k) {
        const std::string note = readMessage(231 + k);
        EXPECT_EQ(s.firstNonBlank(13 + k), 1 + centredColumn(static_cast<int>(note.size()))) << k;
        EXPECT_EQ(s.colours(13 + k, s.firstNonBlank(13 + k)).text, 3) << k;
    }
}

TEST_F(UnitScreen, ArrowsWrapAroundTheSevenUnits) {
    choose("Up Down KpDown KpDown KpDown Down Up Enter");
    // Entry k is the unit before key k: Up wraps from the first to the last, Down wraps back, and
    // the final Enter finds metres.
    const std::u32string expected[] = {U" mm ", U" yd ", U" mm ", U" cm ", U" dm ", U"  m ", U" in ", U"  m "};
    for (std::size_t k = 0; k < std::size(expected); ++k) EXPECT_EQ(shownUnit(k), expected[k]) << k;
    EXPECT_EQ(currentFactor(), 1000.0);
}

struct Choice {
    const char* keys;
    int unit;
};

void PrintTo(const Choice& c, std::ostream* os) { *os << '"' << c.keys << '"'; }

class UnitChoices : public UnitScreen, public ::testing::WithParamInterface<Choice> {};

TEST_P(UnitChoices, EnterTakesTheUnitShown) {
    choose(GetParam().keys);
    EXPECT_EQ(currentUnit(), GetParam().unit);
    EXPECT_EQ(currentFactor(), lengthUnits[static_cast<std::size_t>(GetParam().unit)].factor);
}

INSTANTIATE_TEST_SUITE_P(Keys, UnitChoices,
                         ::testing::Values(Choice{"Enter", 0}, Choice{"Up Enter", 6},
                                           Choice{"Down Down Down Down Enter", 4}, Choice{"KpUp KpUp Enter", 5},
                                           Choice{"Esc Left \"x\" Tab Down Enter", 1}),
                         [](const auto& info) { return ::lomi::test_support::testName(info.param.keys); });

TEST_F(UnitScreen, StartsFromTheUnitInUse) {
    // Set before the command runs, because the screen opens on the unit in force at that moment.
    setCurrentUnit(4);
    choose("Enter");
    EXPECT_EQ(shownUnit(0), U" in ");
    // In inches an area of 645.16 mm² and a length of 25.4 mm are both 1.
    const double f = currentFactor();
    EXPECT_DOUBLE_EQ(645.16 / (f * f), 1.0);
    EXPECT_DOUBLE_EQ(25.4 / f, 1.0);
}

}  // namespace
}  // namespace lomi::services::testing
