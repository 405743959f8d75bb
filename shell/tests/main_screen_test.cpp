/*
 * Draws the main screen on a headless PC and checks the cells it leaves there: frame, header
 * lines, banner, colours and work area. The drawing tests put a message file in place, start the
 * PC, set up the screen, load the texts and draw, then read the outcome from a snapshot. The
 * parameterised suite stops after the screen's set-up and checks the video mode, the cursor and
 * the colour roles for each display. In a snapshot, rows is indexed from 0, while at, text and
 * colours count from 1.
 */
#include <string>

#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/tests/text_screen_fixture.h"
#include "graphics/screen_services/text_screen.h"
#include "shell/main_screen.h"

namespace lomi::shell::testing {
namespace {

using namespace lomi::services;
using namespace lomi::services::testing;

using platform::DisplayHardware;
using MainScreen = ShellTest;

constexpr char32_t bar = U'│';

// The language is that of the message file the caller has put in place. A failed ASSERT leaves
// only this helper, and the calling test goes on.
void drawItalianMainScreen() {
    ASSERT_TRUE(setUpTextScreen());
    ASSERT_TRUE(loadResidentTexts());
    ASSERT_TRUE(drawMainScreen());
}

TEST_F(MainScreen, FrameHeaderAndBannerAreLaidOutAndCentred) {
    useDeliveredMessages("it");
    startPc("");
    drawItalianMainScreen();
    const Snapshot s = snapshotOf(platform::pc());

    EXPECT_EQ(s.rows[0], U"┌" + std::u32string(78, U'─') + U"┐");
    EXPECT_EQ(s.rows[4], U"├" + std::u32string(78, U'─') + U"┤");
    EXPECT_EQ(s.rows[24], U"└" + std::u32string(78, U'─') + U"┘");
    // Row 5 is left out because the rule there joins the sides with ├ and ┤ in place of the bar.
    for (int row : {2, 3, 4, 6, 15, 24}) {
        EXPECT_EQ(s.at(row, 1), bar) << row;
        EXPECT_EQ(s.at(row, 80), bar) << row;
    }

    // Centred in the 78 columns of the header window, which starts at column 2.
    const std::string lines[3] = {residentText(0), residentText(1), std::string(banner())};
    for (int k = 0; k < 3; ++k) {
        const int n = static_cast<int>(lines[k].size());
        const int column = 1 + centredColumn(n);
        EXPECT_EQ(s.firstNonBlank(2 + k), column) << k;
        EXPECT_EQ(s.text(2 + k, column, n), fromCp437(lines[k])) << k;
    }

    EXPECT_EQ(s.colours(1, 1), (CellColours{8, 0}));
    EXPECT_EQ(s.colours(10, 80), (CellColours{8, 0}));
    EXPECT_EQ(s.colours(2, 2).background, 1);  // the header window is cleared in its colour
    EXPECT_EQ(s.colours(2, s.firstNonBlank(2)), (CellColours{14, 1}));
    EXPECT_EQ(s.colours(4, s.firstNonBlank(4)), (CellColours{2, 1}));
    EXPECT_EQ(s.colours(10, 40).background, 0);
}

TEST_F(MainScreen, TheBannerIsRestoredOnceAndStaysReadable) {
    useDeliveredMessages("it");
    startPc("");
    drawItalianMainScreen();
    // A second draw would spoil the banner if the step that restores its text acted on it twice.
    ASSERT_TRUE(drawMainScreen());
    EXPECT_EQ(banner(), "lomi 0.1  -  progetto, verifica e catalogo di sezioni saldate in acciaio");
    const Snapshot s = snapshotOf(platform::pc());
    EXPECT_EQ(s.text(4, s.firstNonBlank(4), static_cast<int>(banner().size())), fromCp437(std::string(banner())));
}

TEST_F(MainScreen, AHeaderWiderThanTheWindowIsClampedWithoutWrapping) {
    std::map<int, std::string> texts;
    // 90 characters for a window of 78: the 40 a's and the first 38 b's fill columns 2 to 79.
    // Wrapped text would land on row 3 and move the start of its 6-character line.
    texts[300] = std::string(40, 'a') + std::string(50, 'b');
    texts[301] = "second";
    texts[302] = "@";
    writeMessageFile(messageFileBytes(texts));
    startPc("");
    drawItalianMainScreen();
    const Snapshot s = snapshotOf(platform::pc());
    EXPECT_EQ(s.at(2, 2), U'a');
    EXPECT_EQ(s.at(2, 79), U'b');
    EXPECT_EQ(s.at(2, 80), bar);
    EXPECT_EQ(s.firstNonBlank(3), 1 + centredColumn(6));
}

struct DisplayCase {
    const char* name;
    DisplayHardware hardware;
    bool monochrome;
    int mode;
};

void PrintTo(const DisplayCase& d, std::ostream* os) {
    *os << d.name << ", mode " << d.mode << (d.monochrome ? " monochrome" : " colour");
}

class TextRoles : public MainScreen, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(TextRoles, FollowTheDisplayType) {
    // No message file is needed, as only the screen's set-up runs.
    startPc("", GetParam().hardware);
    ASSERT_TRUE(setUpTextScreen());
    EXPECT_EQ(platform::pc().videoConfig().mode, GetParam().mode);
    // The call returns the shape it replaces, which is how the test reads what the set-up left.
    EXPECT_EQ(platform::pc().setCursorShape(0x0607), 0x2000);  // the cursor was hidden

    // The expected roles come from assignTextRoles, so the comparisons check which of the two
    // schemes was chosen; attentionText alone is held to fixed values.
    ColourScheme expected;
    assignTextRoles(expected, GetParam().monochrome);
    const ColourScheme& got = colours();
    EXPECT_EQ(got.entryText, expected.entryText);
    EXPECT_EQ(got.workBackground, expected.workBackground);
    EXPECT_EQ(got.highlightText, expected.highlightText);
    EXPECT_EQ(got.frameText, expected.frameText);
    EXPECT_EQ(got.attentionText, GetParam().monochrome ? 31 : 20);
}

// VgaMono runs in mode 3 like the colour displays, so the mode alone can't tell a monochrome one.
INSTANTIATE_TEST_SUITE_P(Displays, TextRoles,
                         ::testing::Values(DisplayCase{"Vga", DisplayHardware::Vga, false, 3},
                                           DisplayCase{"Cga", DisplayHardware::Cga, false, 3},
                                           DisplayCase{"VgaMono", DisplayHardware::VgaMono, true, 3},
                                           DisplayCase{"Hercules", DisplayHardware::Hercules, true, 7},
                                           DisplayCase{"Mda", DisplayHardware::Mda, true, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

// The work area is cleared up to the frame: column 79 goes with it.
TEST_F(MainScreen, ClearingTheWorkAreaPaintsItUpToTheFrame) {
    useDeliveredMessages("it");
    startPc("");
    drawItalianMainScreen();
    // Changed after the drawing, so background 3 can only come from clearWorkArea.
    colours().workBackground = 3;
    clearWorkArea();
    const Snapshot s = snapshotOf(platform::pc());
    for (int row = 6; row <= 24; ++row) {
        EXPECT_EQ(s.colours(row, 2).background, 3) << row;
        EXPECT_EQ(s.colours(row, 79).background, 3) << row;
        EXPECT_EQ(s.at(row, 80), bar) << row;
    }
}

TEST_F(MainScreen, AMonochromeAdapterShowsTheMenuInItsRoles) {
    useDeliveredMessages("it");
    startPc("", DisplayHardware::Mda);
    drawItalianMainScreen();
    // Monochrome roles: the frame normal (light on black), the header in
    // reverse video (black on light).
    const Snapshot s = snapshotOf(platform::pc());
    EXPECT_EQ(s.colours(1, 1), (CellColours{7, 0}));
    EXPECT_EQ(s.colours(2, s.firstNonBlank(2)), (CellColours{0, 7}));
    EXPECT_EQ(s.at(1, 1), U'┌');
}

}  // namespace
}  // namespace lomi::shell::testing
