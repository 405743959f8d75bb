// The editor's flow on its own: value checks with their messages, the
// geometry restart, leaving with Esc at every step, the weld and the name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "design/current_profile.h"
#include "design/editor.h"
#include "design/tests/editor_session.h"
#include "graphics/layout.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/message_key.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/units.h"
#include "graphics/stroke_font.h"
#include "section/dimension_rules.h"
#include "section/families.h"
#include "tests/state/message_edit.h"
#include "tests/support/delivered_drive.h"
#include "tests/support/reference_image.h"
#include "tests/support/typed_lengths.h"

namespace lomi::design {
namespace {

using section::Dimension;
using section::Family;
using testing::DesignTest;
using testing::dumpTo;
using testing::replaceWith;

constexpr const char* keepValue = "Enter ";
// Leaves a prompt that offers a value: the first Esc clears the field, the second leaves.
constexpr const char* leavePrompt = "Esc Esc ";

std::string keep(int prompts) {
    std::string keys;
    for (int i = 0; i < prompts; ++i) keys += keepValue;
    return keys;
}

// The text of status line k in a dump of a 30-row screen.
std::string statusLine(const std::vector<std::string>& dump, int k) {
    const std::size_t row = dump.size() - 1 - static_cast<std::size_t>(k);
    return row < dump.size() ? dump[row] : std::string();
}

struct CheckCase {
    const char* name;
    section::ProfileType type;
    std::string keysBeforeTheBadValue;
    std::string badValue;  // keys typing it
    int message;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class ValueChecks : public DesignTest, public ::testing::WithParamInterface<CheckCase> {};

// A bad value shows its message on status line 1; the prompt is then asked
// again, and Esc there leaves without a trace.
TEST_P(ValueChecks, ShowTheirMessageAndAskAgain) {
    const CheckCase& c = GetParam();
    const auto dump = scratchFile("error.txt");
    testing::startPc(c.keysBeforeTheBadValue + c.badValue + dumpTo(dump) + "Space " + leavePrompt);
    const graphics::Rect area = testing::startEditorScreen();
    EXPECT_EQ(editProfile(c.type, area), editCancelled);
    EXPECT_EQ(statusLine(testing::readDump(dump), 1), testing::shownMessage(c.message));
    EXPECT_FALSE(profileStore().hasProfile());
}

// Start values: P2 B 150 F 15 H 100 T 10; P3 B 120 F 12 C 150 S 15 H 100 T 10;
// P4 B 900 F 70 C 600 S 40 H 1500 T 50 L 60.
INSTANTIATE_TEST_SUITE_P(
    InCheckOrder, ValueChecks,
    ::testing::Values(
        CheckCase{"ZeroFlangeWidth", 1, "", replaceWith("0"), 3},
        CheckCase{"NegativeThickness", 2, keep(3), replaceWith("-2"), 3},
        CheckCase{"ZeroWebPositionOfAnOpenTee", 3, keep(4), replaceWith("0"), 3},
        CheckCase{"NegativeWebPositionOfAnI", 6, keep(6), replaceWith("-1"), 3},
        CheckCase{"NegativeBottomFlangeOfABox", 9, keep(3), replaceWith("-1"), 3},
        CheckCase{"WebThickerThanAQuarterOfTheHeight", 1, keep(3), replaceWith("30"), 25},
        CheckCase{"WebThickerThanTheFlangeIsWide", 2, replaceWith("20") + replaceWith("5") + replaceWith("200"),
                  replaceWith("30"), 23},
        CheckCase{"FlangeThickerThanAQuarterOfItsWidth", 1, keep(1), replaceWith("40"), 24},
        CheckCase{"BottomFlangeThickerThanAQuarter", 4, keep(2) + replaceWith("100"), replaceWith("30"), 26},
        CheckCase{"WebThickerThanTheBottomFlangeIsWide", 4,
                  replaceWith("200") + replaceWith("10") + replaceWith("20") + replaceWith("5") + replaceWith("400"),
                  replaceWith("30"), 27},
        CheckCase{"RightWebThickerThanAQuarterOfTheHeight", 9, keep(6), replaceWith("400"), 28},
        CheckCase{"RightWebThickerThanTheTopFlangeIsWide", 9,
                  replaceWith("300") + keep(3) + replaceWith("1500") + keep(1), replaceWith("350"), 29},
        CheckCase{"RightWebThickerThanTheBottomFlangeIsWide", 9, keep(2) + replaceWith("300") + keep(3),
                  replaceWith("350"), 30},
        CheckCase{"NegativeWeld", 2, keep(4) + "Space ", replaceWith("-1"), 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A huge exponent is no number for the input line; in a larger unit even a
// large finite value would become an infinite length.
TEST_F(DesignTest, ValueBeyondAnyLengthIsInvalid) {
    services::setCurrentUnit(1);
    const auto dump = scratchFile("error.txt");
    testing::startPc(replaceWith("1E999") + dumpTo(dump) + "Space " + leavePrompt);
    const graphics::Rect area = testing::startEditorScreen();
    EXPECT_EQ(editProfile(1, area), editCancelled);
    EXPECT_EQ(statusLine(testing::readDump(dump), 1), testing::shownMessage(2));
}

TEST_F(DesignTest, ZeroWeldIsAcceptedAndTheBoxTakesOpenFlanges) {
    // Type 9 with no bottom flange and free webs; a weld leg of 0.
    testing::startPc(keep(3) + replaceWith("0") + keep(6) + "Space " + replaceWith("0") + "\"s\" " +
                     "\"OPEN\" Enter \"s\" Space Esc");
    const graphics::Rect area = testing::startEditorScreen();
    EXPECT_EQ(editProfile(9, area), editDone);
    const section::DimensionSet& box = dimensionMemory().get(Family::P4);
    EXPECT_EQ(box.get(Dimension::S), 0);
    EXPECT_EQ(box.get(Dimension::Throat), 0);
    EXPECT_EQ(profileStore().record().properties[section::Property::Ob], 0);
}

}  // namespace
}  // namespace lomi::design

namespace lomi::test_support {
void PrintTo(const TypedLength& row, std::ostream* os) { *os << row.name; }
}  // namespace lomi::test_support

namespace lomi::design {
namespace {

class TypedLengths : public DesignTest, public ::testing::WithParamInterface<test_support::TypedLength> {};

// The calculator's table of typed lengths, typed as T of a type-2 T (or as
// its weld leg): refused with the editor's message and asked again, or
// stored as the millimetres the row gives.
TEST_P(TypedLengths, AreRefusedOrStoredAsInTheCalculator) {
    const test_support::TypedLength& row = GetParam();
    const bool refused = row.accepted == test_support::refused;
    const auto dump = scratchFile("error.txt");
    const std::string toThePrompt = keep(row.weld ? 4 : 3) + (row.weld ? "Space " : "");
    testing::startPc(
        toThePrompt + replaceWith(row.typed) +
        (refused ? dumpTo(dump) + "Space " + leavePrompt
                 : std::string(row.weld ? "Enter " : "") + keepValue + "\"N\" Enter \"s\" Space Space Space Esc"));
    const graphics::Rect area = testing::startEditorScreen();
    const int status = editProfile(2, area);
    if (refused) {
        EXPECT_EQ(status, editCancelled);
        EXPECT_EQ(statusLine(testing::readDump(dump), 1), testing::shownMessage(row.editorMessage));
        EXPECT_FALSE(profileStore().hasProfile());
    } else {
        ASSERT_EQ(status, editDone);
        const section::DimensionSet& stored = dimensionMemory().get(Family::P2);
        if (row.weld)
            EXPECT_DOUBLE_EQ(stored.get(Dimension::Throat), row.accepted / std::sqrt(2.0));
        else
            EXPECT_DOUBLE_EQ(stored.get(Dimension::T), row.accepted);
    }
}

INSTANTIATE_TEST_SUITE_P(AsTyped, TypedLengths, ::testing::ValuesIn(test_support::typedLengths),
                         [](const auto& info) { return std::string(info.param.name); });

struct DamagedTemplate {
    const char* name;
    int message;
    const char* text;
    section::ProfileType type;
    std::string keysToThePrompt;
};

void PrintTo(const DamagedTemplate& c, std::ostream* os) { *os << c.name; }

class DamagedTemplates : public DesignTest, public ::testing::WithParamInterface<DamagedTemplate> {
protected:
    void TearDown() override {
        services::closeMessageFile();
        DesignTest::TearDown();
    }
};

// A template the input line cannot use is a damaged message file: the
// read-error stop with status 1, not a prompt that refuses every key.
TEST_P(DamagedTemplates, AreTheFatalReadError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const DamagedTemplate& c = GetParam();
    const std::filesystem::path drive = scratchFile("drive");
    test_support::copyDeliveredDrive(drive);
    test_support::replaceMessage(drive, c.message, c.text);
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            services::closeMessageFile();
            platform::installPc(platform::makeHeadlessPc(
                {.keyScript = c.keysToThePrompt + "Esc Esc Esc Esc", .adapter = "vga", .driveRoot = drive}));
            graphics::unloadStrokeFont();
            const graphics::Rect area = testing::startEditorScreen();
            static_cast<void>(editProfile(c.type, area));
        },
        ::testing::ExitedWithCode(1), "Error reading message file");
}

INSTANTIATE_TEST_SUITE_P(
    InTheMessageFile, DamagedTemplates,
    ::testing::Values(DamagedTemplate{"DimensionWithoutField", 1, "   Dimensione     X = ", 1, ""},
                      DamagedTemplate{"DimensionLetterInsideTheField", 1, "Dimensione del |12D", 1, ""},
                      DamagedTemplate{"DimensionFieldOfText", 1, "   Dimensione     X = |12A", 1, ""},
                      DamagedTemplate{"WeldWithoutField", 7, "   Lato del cordone sl = ", 2, keep(4) + "Space "},
                      DamagedTemplate{"NameWithASecondBrokenField", 16, "Nome |20A e |", 2, keep(4) + "Enter "},
                      DamagedTemplate{"BoxNameWithASecondBrokenField", 17, "Nome |20A e |9", 7, keep(5)}),
    [](const auto& info) { return std::string(info.param.name); });

struct RestartCase {
    const char* name;
    section::ProfileType type;
    std::string keysToTheBadGeometry;
    int message;
    int prompts;
};

void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class GeometryRestart : public DesignTest, public ::testing::WithParamInterface<RestartCase> {};

// Impossible geometry shows its message and starts again from the
// remembered dimensions: what was typed before is gone.
TEST_P(GeometryRestart, StartsAgainFromTheRememberedDimensions) {
    const RestartCase& c = GetParam();
    const auto dump = scratchFile("geometry.txt");
    const std::string restartedDesign = keep(c.prompts) + keepValue + "\"R\" Enter \"s\" Space Esc";
    testing::startPc(c.keysToTheBadGeometry + dumpTo(dump) + "Space " + restartedDesign);
    const graphics::Rect area = testing::startEditorScreen();
    EXPECT_EQ(editProfile(c.type, area), editDone);
    EXPECT_EQ(statusLine(testing::readDump(dump), 1), testing::shownMessage(c.message));

    const Family family = section::familyOf(c.type);
    section::DimensionSet expected = section::DimensionMemory::startValues(family);
    section::applyDerivedDimensions(c.type, expected);
    expected.set(Dimension::Throat, section::defaultWeldThroat(expected));
    const section::DimensionSet& stored = dimensionMemory().get(family);
    for (Dimension d : section::storageOrder(family))
        EXPECT_DOUBLE_EQ(stored.get(d), expected.get(d)) << section::screenLabel(d);
}

INSTANTIATE_TEST_SUITE_P(OpenAndBox, GeometryRestart,
                         ::testing::Values(
                             // B - T = 190 < W = 190.1.
                             RestartCase{"WebBeyondTheFlangeEnd", 3,
                                         replaceWith("200") + keep(3) + replaceWith("190.1"), 11, 5},
                             RestartCase{"BottomWebBeyondTheFlangeEnd", 6, keep(7) + replaceWith("140.5"), 11, 8},
                             // B - L - T = 790 < Z = 800.
                             RestartCase{"WebsWiderApartThanTheFlange", 9, keep(9) + replaceWith("800"), 18, 10},
                             RestartCase{"CentredWebsWiderApartThanTheFlange", 8, keep(6) + replaceWith("850"), 18, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesignTest, WebFlushWithTheFlangeEndIsAccepted) {
    testing::startPc(keep(4) + replaceWith("140") + keepValue + "\"FLUSH\" Enter \"s\" Space Esc");
    const graphics::Rect area = testing::startEditorScreen();
    EXPECT_EQ(editProfile(3, area), editDone);
    EXPECT_EQ(dimensionMemory().get(Family::P2).get(Dimension::W), 140);
}

struct EscapeCase {
    const char* name;
    std::string keys;  // a type-2 design left with Esc
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class LeavingWithEsc : public DesignTest, public ::testing::WithParamInterface<EscapeCase> {};

// Esc before the computation leaves the earlier profile and the memory as
// they were.
TEST_P(LeavingWithEsc, KeepsTheStoreAndTheMemory) {
    ASSERT_TRUE(profileStore().replace());
    section::setRecordName(profileStore().record(), "EARLIER");
    profileStore().setCurrentType(5);
    section::DimensionSet changed = dimensionMemory().get(Family::P2);
    changed.set(Dimension::B, 222);
    dimensionMemory().set(changed);
    const section::DimensionMemory before = dimensionMemory();

    testing::startPc(GetParam().keys);
    const graphics::Rect area = testing::startEditorScreen();
    EXPECT_EQ(editProfile(2, area), editCancelled);

    ASSERT_TRUE(profileStore().hasProfile());
    EXPECT_EQ(section::recordName(profileStore().record()), "EARLIER");
    EXPECT_EQ(profileStore().currentType(), 5);
    for (Family family : {Family::P2, Family::P3, Family::P4})
        EXPECT_EQ(dimensionMemory().get(family).values, before.get(family).values);
}

INSTANTIATE_TEST_SUITE_P(AtEveryStep, LeavingWithEsc,
                         ::testing::Values(EscapeCase{"AtTheFirstPrompt", leavePrompt},
                                           EscapeCase{"AtALaterPrompt", replaceWith("300") + keep(2) + leavePrompt},
                                           EscapeCase{"AtTheWeldPrompt", keep(4) + "Space " + leavePrompt},
                                           EscapeCase{"AtTheNamePrompt", keep(4) + keepValue + "Esc "},
                                           EscapeCase{"AtTheConfirmationThenAPrompt",
                                                      replaceWith("300") + keep(3) + keepValue +
                                                          "\"N\" Enter \"s\" Esc " + leavePrompt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesignTest, EscAtTheConfirmationStartsAgainFromTheMemory) {
    // B typed as 300, dropped by Esc at the confirmation; the second pass keeps the offers.
    testing::startPc(replaceWith("300") + keep(3) + keepValue + "\"N\" Enter \"s\" Esc " + keep(4) + keepValue +
                     "\"M\" Enter \"s\" Space Esc");
    const graphics::Rect area = testing::startEditorScreen();
    EXPECT_EQ(editProfile(2, area), editDone);
    EXPECT_EQ(dimensionMemory().get(Family::P2).get(Dimension::B), 150);
    EXPECT_EQ(section::recordName(profileStore().record()), "M");
}

struct NameCase {
    const char* name;
    std::string keys;  // from the name prompt on
    const char* stored;
    std::size_t storedLength;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class ProfileNames : public DesignTest, public ::testing::WithParamInterface<NameCase> {};

// The record's name is what the user typed, without trailing blanks.
TEST_P(ProfileNames, AreTheTypedName) {
    const NameCase& c = GetParam();
    testing::startPc(keep(4) + keepValue + c.keys + "Space Esc");
    const graphics::Rect area = testing::startEditorScreen();
    EXPECT_EQ(editProfile(1, area), editDone);
    const section::ProfileRecord& record = profileStore().record();
    EXPECT_EQ(std::string(record.name.data(), record.name.size()),
              std::string(c.stored, c.storedLength) + std::string(section::nameLength - c.storedLength, '\0'));
}

INSTANTIATE_TEST_SUITE_P(
    Typed, ProfileNames,
    ::testing::Values(NameCase{"Short", "\"L 150\" Enter \"s\" ", "L 150", 5},
                      NameCase{"TrailingBlanks", "\"L 150   \" Enter Enter ", "L 150", 5},
                      NameCase{"LeadingBlanksKept", "\"  L\" Enter \"S\" ", "  L", 3},
                      NameCase{"TwentyCharactersNoTerminator", "\"ABCDEFGHIJKLMNOPQRSTUV\" Enter \"s\" ",
                               "ABCDEFGHIJKLMNOPQRST", 20},
                      NameCase{"Corrected", "\"X\" Enter \"n\" Esc \"Y\" Enter \"s\" ", "Y", 1},
                      // Asked again, typing goes on after the name, not after its blanks.
                      NameCase{"ContinuedWhenAskedAgain", "\"HE 2\" Enter \"n\" \"00\" Enter \"s\" ", "HE 200", 6},
                      NameCase{"ShortenedWhenAskedAgain", "\"HE 2\" Enter \"n\" Backspace Enter \"s\" ", "HE", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesignTest, WeldLegIsTypedInTheUnitAndKeptAsThroat) {
    services::setCurrentUnit(1);  // centimetres
    // First a leg of 1.4 cm, then, asked again, 0.7 cm.
    testing::startPc(keep(4) + "Space " + replaceWith("1.4") + "\"n\" " + replaceWith("0.7") + "Enter " +
                     "\"W\" Enter \"s\" Space Esc");
    const graphics::Rect area = testing::startEditorScreen();
    EXPECT_EQ(editProfile(2, area), editDone);
    EXPECT_NEAR(dimensionMemory().get(Family::P2).get(Dimension::Throat), 7 / std::sqrt(2.0), 1e-12);
}

// Each prompt offers the remembered value in its shortest form with the
// cursor after it (B 150, F 15, H 100): it is edited in place, as if typed.
TEST_F(DesignTest, AnOfferedDimensionIsEditedInPlace) {
    testing::startPc("Backspace Backspace \"60\" Enter Backspace \"2\" Enter \"0\" Enter " + keep(2) +
                     "\"EDIT\" Enter \"s\" Space Space Space Esc");
    const graphics::Rect area = testing::startEditorScreen();
    EXPECT_EQ(editProfile(2, area), editDone);
    const section::DimensionSet& t = dimensionMemory().get(Family::P2);
    EXPECT_EQ(t.get(Dimension::B), 160);
    EXPECT_EQ(t.get(Dimension::F), 12);
    EXPECT_EQ(t.get(Dimension::H), 1000);
    EXPECT_EQ(t.get(Dimension::T), 10);
}

TEST_F(DesignTest, LeavingTheComputedProfileStoresAndSeeds) {
    testing::startPc(replaceWith("150") + keep(2) + replaceWith("10") + keepValue +
                     "\"SEED\" Enter \"s\" Space Space Space Esc");
    const graphics::Rect area = testing::startEditorScreen();
    EXPECT_EQ(editProfile(2, area), editDone);
    EXPECT_EQ(profileStore().currentType(), 2);
    const section::DimensionSet& i = dimensionMemory().get(Family::P3);
    EXPECT_EQ(i.get(Dimension::W), 70);
    EXPECT_EQ(i.get(Dimension::X), 70);
    const section::DimensionSet& box = dimensionMemory().get(Family::P4);
    EXPECT_EQ(box.get(Dimension::Z), 130);
    EXPECT_EQ(box.get(Dimension::L), 10);
}

TEST_F(DesignTest, AFailedDesignLeavesNoProfile) {
    ASSERT_TRUE(profileStore().replace());
    profileStore().setCurrentType(4);
    clearCurrentProfile();
    EXPECT_FALSE(profileStore().hasProfile());
    EXPECT_EQ(profileStore().count(), 0);
    EXPECT_EQ(profileStore().currentIndex(), 0);
    EXPECT_EQ(profileStore().currentType(), 4);
}

// Reference pictures: the prompt for T of a type-4 I (its dimension line
// highlighted) and the results panel of the same profile. Rewrite them with
// LOMI_UPDATE_REFERENCES=1 when a screen changes on purpose.
TEST_F(DesignTest, PromptAndPanelMatchTheirReferences) {
    const auto prompt = scratchFile("editor_prompt.png");
    const auto panel = scratchFile("results_panel.png");
    testing::startPc(keep(5) + "shot " + prompt.string() + " " + keepValue + keepValue + "\"I 120/150\" Enter \"s\" " +
                     "Space Space shot " + panel.string() + " Esc");
    const graphics::Rect area = testing::startEditorScreen();
    EXPECT_EQ(editProfile(4, area), editDone);
    using lomi::test_support::referencePicture;
    EXPECT_TRUE(lomi::test_support::pictureMatchesReference(prompt, referencePicture("editor_prompt_t.png")));
    EXPECT_TRUE(lomi::test_support::pictureMatchesReference(panel, referencePicture("results_panel.png")));
}

}  // namespace
}  // namespace lomi::design
