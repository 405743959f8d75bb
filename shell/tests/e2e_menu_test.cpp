// The design command in the main menu: after a design the entries that need
// a current profile run their commands; after Esc they still do nothing.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "design/current_profile.h"
#include "design/editor.h"
#include "design/grid.h"
#include "design/tests/editor_session.h"
#include "shell/menus.h"
#include "shell/text_shell.h"

namespace lomi::design {
namespace {

using testing::DesignTest;

// Calls of the commands of main-menu entries 1, 3 and 4.
std::array<int, 5> calls{};

int classification() { return ++calls[1], 0; }
int dxfDrawing() { return ++calls[3], 0; }
int listing() { return ++calls[4], 0; }

int runMenu(const std::string& script) {
    calls = {};
    testing::startPc(script);
    shell::ShellCommands commands;
    commands.design = designCommand;
    commands.classification = classification;
    commands.dxfDrawing = dxfDrawing;
    commands.listing = listing;
    commands.hasCurrentProfile = [] { return profileStore().hasProfile(); };
    return shell::runTextShell(commands);
}

// After each command the menu starts again on entry 0.
constexpr const char* tryEveryProfileEntry =
    "Down Enter "                  // entry 1
    "Down Down Down Enter "        // entry 3
    "Down Down Down Down Enter ";  // entry 4

TEST_F(DesignTest, AfterADesignTheProfileEntriesWork) {
    const std::string design = "Enter Right Enter Enter Enter Enter Enter Enter \"T\" Enter Enter Space Esc ";
    EXPECT_EQ(runMenu(design + tryEveryProfileEntry + "Up Enter"), 0);
    EXPECT_TRUE(profileStore().hasProfile());
    EXPECT_EQ(calls[1], 1);
    EXPECT_EQ(calls[3], 1);
    EXPECT_EQ(calls[4], 1);
}

TEST_F(DesignTest, AfterEscTheProfileEntriesStayDisabled) {
    // A disabled entry keeps the highlight where it is: 1, then 3, 4 and 6, then leave.
    EXPECT_EQ(runMenu("Enter Esc Down Enter Down Down Enter Down Enter Down Down Enter Down Enter"), 0);
    EXPECT_FALSE(profileStore().hasProfile());
    EXPECT_EQ(calls, (std::array<int, 5>{}));
}

// The second design fails after the editor emptied the store (a failed
// computation): its report waits for a key, then the entries are disabled.
int designedThenFailed = 0;
int failingEditor(section::ProfileType, const graphics::Rect&) {
    clearCurrentProfile();
    return section::statusNoShearCentre;
}
int designThenFail() { return ++designedThenFailed == 1 ? designCommand() : runDesign(&failingEditor); }

TEST_F(DesignTest, AFailedDesignIsReportedAndDisablesTheProfileEntries) {
    const auto report = scratchFile("report.txt");
    const std::string design = "Enter Right Enter Enter Enter Enter Enter Enter \"T\" Enter Enter Space Esc ";
    calls = {};
    designedThenFailed = 0;
    testing::startPc(design + "Enter Enter " + testing::dumpTo(report) + "Space " +
                     // Disabled entries keep the highlight: 1, 3, 4, 6, then leave.
                     "Down Enter Down Down Enter Down Enter Down Down Enter Down Enter");
    shell::ShellCommands commands;
    commands.design = designThenFail;
    commands.classification = classification;
    commands.dxfDrawing = dxfDrawing;
    commands.listing = listing;
    commands.hasCurrentProfile = [] { return profileStore().hasProfile(); };
    EXPECT_EQ(shell::runTextShell(commands), 0);
    EXPECT_EQ(designedThenFailed, 2);
    EXPECT_FALSE(profileStore().hasProfile());
    EXPECT_EQ(calls, (std::array<int, 5>{}));
    const std::vector<std::string> shown = testing::readDump(report);
    ASSERT_GT(shown.size(), 9u);
    EXPECT_EQ(shown[9].rfind("Errore numero 3. Consultare leggimi.doc.", 0), 0u) << shown[9];
}

TEST_F(DesignTest, EscInTheEditorEnablesNothing) {
    EXPECT_EQ(runMenu("Enter Right Enter Esc Esc Down Enter Down Down Enter Down Enter Down Down Enter Down Enter"), 0);
    EXPECT_EQ(calls, (std::array<int, 5>{}));
}

}  // namespace
}  // namespace lomi::design
