// The design-check screens through the headless PC: the whole path on every
// adapter, the refusals of the input screen, the values kept for the next
// check, the reference pictures of the two screens, and the program's table
// against lomi-section --check for the same profile and actions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_command.h"
#include "classify/rules.h"
#include "design/current_profile.h"
#include "graphics/platform/cp437.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/text_screen.h"
#include "section/dimension_rules.h"
#include "section/families.h"
#include "section/weld_leg.h"
#include "tests/support/delivered_drive.h"
#include "tests/support/reference_image.h"
#include "tests/support/temp_dir.h"

namespace lomi::check {
namespace {

namespace fs = std::filesystem;
using D = section::Dimension;

struct Profile {
    section::ProfileType type;
    std::vector<std::pair<D, double>> dimensions;
};

// The I of the guide: flanges 300 x 15, web 560 x 10.
const Profile guideI{4, {{D::B, 300}, {D::F, 15}, {D::C, 300}, {D::S, 15}, {D::H, 560}, {D::T, 10}}};

// Makes the profile the current one, as a design would.
void makeCurrent(const Profile& p) {
    section::DimensionSet d = section::makeDimensionSet(section::familyOf(p.type));
    for (const auto& [dimension, value] : p.dimensions) d.set(dimension, value);
    section::applyDerivedDimensions(p.type, d);
    if (section::asksWeld(p.type)) d.set(D::Throat, section::defaultWeldThroat(d));
    auto& store = design::profileStore();
    ASSERT_TRUE(store.replace());
    ASSERT_EQ(section::computeProfile(d, p.type, store.record(), store.outline()), section::statusOk);
    store.setCurrentType(p.type);
    design::dimensionMemory().set(d);
}

std::vector<std::string> lines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << "no file " << file;
    std::vector<std::string> read;
    for (std::string line; std::getline(in, line);) read.push_back(line);
    return read;
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    return read.str();
}

// Status line k (1 the last row but one) of a text dump.
std::string statusLine(const std::vector<std::string>& dump, std::size_t k) {
    if (dump.size() < k + 1) return {};
    std::string line = dump[dump.size() - 1 - k];
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::string shownMessage(int number) {
    return platform::cp437ToUtf8(services::trimTrailingSpace(services::readMessage(number)));
}

// Every test starts from the program's start state and a fresh input.
class CheckScreens : public ::testing::Test {
protected:
    void SetUp() override {
        checkInputMemory() = {};
        test_support::copyDeliveredDrive(scratch_ / "drive");
    }
    void TearDown() override { checkInputMemory() = {}; }

    // Runs the command on the current profile with the key script.
    void run(const std::string& keys, const std::string& adapter = "vga") {
        platform::installPc(
            platform::makeHeadlessPc({.keyScript = keys, .adapter = adapter, .driveRoot = scratch_ / "drive"}));
        ASSERT_TRUE(services::setUpTextScreen());
        EXPECT_EQ(checkSectionCommand(), 0);
    }
    std::string dump(const std::string& name) const { return " text " + (scratch_ / name).string() + " "; }
    std::string shot(const std::string& name) const { return " shot " + (scratch_ / name).string() + " "; }

    const test_support::TestDirectory scratch_;
};

// Steel S355, NEd 800 kN, Mu,Ed 450 kN m, Mv,Ed 0, VEd 300 kN, the section
// alone (L = 0); each field cleared by Esc before it is typed, as in the
// dimension editors.
constexpr const char* sectionActions = R"(Enter Esc "800" Enter Esc "450" Enter Enter Esc "300" Enter Enter)";

// The results table as the screen shows it: the line of each check id,
// the governing one behind its mark.
std::string rowOf(const std::vector<std::string>& dump, const std::string& id) {
    for (const std::string& line : dump) {
        std::string_view cells(line);
        cells.remove_prefix(std::min(cells.find_first_not_of(' '), cells.size()));
        if (cells.starts_with("►")) cells.remove_prefix(std::string_view("►").size());
        if (cells.starts_with(id + " ")) return line;
    }
    return {};
}

// --- The whole path on every adapter the program runs on

class OnEveryAdapter : public CheckScreens, public ::testing::WithParamInterface<const char*> {};

TEST_P(OnEveryAdapter, TheChecksAreShownAndTheReportIsWritten) {
    makeCurrent(guideI);
    run(sectionActions + dump("results.txt") + R"("R" "\\check.htm" Enter)", GetParam());
    const std::vector<std::string> shown = lines(scratch_ / "results.txt");
    for (const char* id : {"N", "Mu", "V", "weld_top", "weld_bottom", "weld_throat", "NM"})
        EXPECT_NE(rowOf(shown, id), "") << GetParam() << ": no row " << id;
    const std::string verdict = shownMessage(938);
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const std::string& l) {
        return l.find(verdict) != std::string::npos;
    })) << GetParam();
    EXPECT_EQ(statusLine(shown, 2), shownMessage(940)) << GetParam();

    const std::string report = contents(scratch_ / "drive" / "check.htm");
    EXPECT_NE(report.find("<html"), std::string::npos) << GetParam();
    EXPECT_NE(report.find("EN 1993-1-1 6.2.9"), std::string::npos) << GetParam();
    EXPECT_NE(services::takeOutcome().find("check.htm"), std::string::npos) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Adapters, OnEveryAdapter,
                         ::testing::Values("vga", "vgamono", "ega", "ega64", "egamono", "cga", "mcga", "hercules"),
                         [](const auto& info) { return std::string(info.param); });

// On the smallest screen a member's sixteen checks take two pages.
TEST_F(CheckScreens, PgDnAndPgUpPageATableLongerThanTheScreen) {
    makeCurrent(guideI);
    run(R"(Enter Esc "800" Enter Esc "450" Enter Enter Esc "900" Enter Esc "6" Enter Esc "2" Enter Esc "-1" Enter)"
        " Enter" +
            dump("first.txt") + "PgDn" + dump("second.txt") + "PgDn" + dump("last.txt") + "PgUp" + dump("back.txt") +
            "Esc",
        "cga");
    const std::vector<std::string> first = lines(scratch_ / "first.txt"), second = lines(scratch_ / "second.txt");
    EXPECT_NE(rowOf(first, "N"), "");
    EXPECT_EQ(rowOf(first, "NM_b_v"), "");
    EXPECT_EQ(rowOf(second, "N"), "");
    EXPECT_NE(rowOf(second, "NM_b_v"), "");
    EXPECT_EQ(lines(scratch_ / "last.txt"), second);  // no page beyond the last
    EXPECT_EQ(lines(scratch_ / "back.txt"), first);
}

// --- Refusals: the reason on status line 1, then the field again

struct Refusal {
    const char* name;
    Profile profile;
    const char* keys;  // up to the refusal, where the dump is taken
    int message;       // 0: the rules' refusal of the type
    // The field refused keeps its value from before (none: the steel's text).
    double CheckInput::*field = nullptr;
    double kept = 0;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class Refusals : public CheckScreens, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, SayWhyOnStatusLineOneAndLoseNothingTyped) {
    const Refusal& c = GetParam();
    makeCurrent(c.profile);
    run(std::string(c.keys) + dump("refused.txt") + "Space Esc Esc Esc Esc");
    std::string expected;
    if (c.message == 0) {
        const auto& store = design::profileStore();
        expected = shownMessage(classify::classify(store.currentType(),
                                                   design::dimensionMemory().get(section::familyOf(c.profile.type)),
                                                   store.record(), 235)
                                    .refusal);
    } else {
        expected = shownMessage(c.message);
        if (c.message == 930) expected = services::fillIn(expected, "F", "90");
    }
    EXPECT_EQ(statusLine(lines(scratch_ / "refused.txt"), 1), expected);
    if (c.field)
        EXPECT_EQ(checkInputMemory().*c.field, c.kept);
    else
        EXPECT_STREQ(checkInputMemory().steel.data(), "S355");
}

const Profile angle{1, {{D::B, 120}, {D::F, 10}, {D::H, 120}, {D::T, 10}}};
const Profile thickI{4, {{D::B, 400}, {D::F, 90}, {D::C, 400}, {D::S, 20}, {D::H, 600}, {D::T, 12}}};
const Profile anyT{3, {{D::B, 200}, {D::F, 12}, {D::H, 200}, {D::T, 10}, {D::W, 50}}};

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(
        Refusal{"NotAGrade", guideI, R"(Esc "S999" Enter)", 923},
        Refusal{"YieldStrengthBelowTheRules", guideI, R"(Esc "90" Enter)", 923},
        Refusal{"UltimateBelowYield", guideI, R"(Esc "300" Enter Esc "250" Enter)", 924, &CheckInput::fu, 510},
        Refusal{"WeldFactorOutOfRange", guideI, R"(Esc "300" Enter Esc "400" Enter Esc "0.5" Enter)", 925,
                &CheckInput::betaW, 0.9},
        Refusal{"NegativeLength", guideI, R"(Enter Enter Enter Enter Enter Esc "-1" Enter)", 929, &CheckInput::length,
                0},
        Refusal{"NoSuchMomentShape", guideI, R"(Enter Enter Enter Enter Enter Esc "6" Enter Esc "5" Enter)", 926,
                &CheckInput::shape, 1},
        Refusal{"PsiBeyondOne", guideI, R"(Enter Enter Enter Enter Enter Esc "6" Enter Esc "2" Enter Esc "1.5" Enter)",
                928, &CheckInput::psi, 1},
        Refusal{"NoSuchLoadHeight", guideI, R"(Enter Enter Enter Enter Enter Esc "6" Enter Enter Esc "4" Enter)", 927,
                &CheckInput::loadAt, 2},
        // Refused by the check itself: the input goes back to the field that can mend it.
        Refusal{"AngleWithAMoment", angle, R"(Enter Enter Esc "10" Enter Enter Enter Enter)", 931},
        Refusal{"PlateBeyondTheGradesTable", thickI, "Enter Enter Enter Enter Enter Enter", 930},
        Refusal{"TypeTheRulesDoNotClassify", anyT, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The values typed are offered at the next check of the run

TEST_F(CheckScreens, TheValuesTypedAreOfferedAtTheNextCheck) {
    makeCurrent(guideI);
    run(std::string(R"(Esc "S275" Enter)") + R"( Esc "800" Enter Esc "450" Enter Enter Esc "300" Enter)" +
        R"( Esc "6" Enter Esc "3" Enter Esc "1" Enter)" + dump("first.txt") + "Esc");
    EXPECT_STREQ(checkInputMemory().steel.data(), "S275");
    EXPECT_EQ(checkInputMemory().length, 6);
    run("Enter Enter Enter Enter Enter Enter Enter Enter" + dump("second.txt") + "Esc");
    EXPECT_EQ(lines(scratch_ / "second.txt"), lines(scratch_ / "first.txt"));
    EXPECT_NE(rowOf(lines(scratch_ / "second.txt"), "Mb"), "");
}

// --- Reference pictures: the input line with its sign, and the results

TEST_F(CheckScreens, TheInputAndResultsScreensMatchTheirPictures) {
    makeCurrent(guideI);
    run(std::string(R"(Enter Esc "800" Enter)") + shot("input.png") +
        R"(Esc "450" Enter Enter Esc "300" Enter Esc "6" Enter Esc "3" Enter Esc "1" Enter)" + shot("results.png") +
        "Esc");
    EXPECT_TRUE(
        test_support::pictureMatchesReference(scratch_ / "input.png", test_support::referencePicture("input.png")));
    EXPECT_TRUE(
        test_support::pictureMatchesReference(scratch_ / "results.png", test_support::referencePicture("results.png")));
}

// --- The same numbers as lomi-section --check

// A number of the screen (four significant digits, a comma or a point).
double screenNumber(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    return std::stod(text);
}

// The words of a line, as the screen separates its cells.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> read;
    for (std::string word; in >> word;) read.push_back(word);
    return read;
}

// The text after `key` up to the next quote or comma, from `from` on.
std::string member(const std::string& json, std::size_t from, const std::string& key) {
    const std::size_t at = json.find(key, from);
    if (at == std::string::npos) return {};
    const std::size_t start = at + key.size();
    return json.substr(start, json.find_first_of("\",", start) - start);
}

// The same check on the screen and on the command line: its keys after the
// actions, and the command line's words for them.
struct SameCheck {
    const char* name;
    const char* keys;
    const char* words;
};

void PrintTo(const SameCheck& c, std::ostream* os) { *os << c.name; }

class AsTheCommandLine : public CheckScreens, public ::testing::WithParamInterface<SameCheck> {};

TEST_P(AsTheCommandLine, TheTableHoldsLomiSectionsChecks) {
    const fs::path folder = scratch_.path();
    std::ofstream(folder / "keys.txt") << "Space Enter Down Enter "
                                          R"(Esc "300" Enter Esc "15" Enter Esc "300" Enter Esc "15" Enter )"
                                          R"(Esc "560" Enter Esc "10" Enter Enter "I" Enter Enter Space Esc )"
                                          "Up Up Enter "
                                       << R"(Enter Esc "800" Enter Esc "450" Enter Enter Esc "300" Enter )"
                                       << GetParam().keys << " text results.txt Esc Up Enter\n";
    ASSERT_EQ(test_support::runHeadless(
                  {.program = LOMI_PROGRAM, .folder = folder, .keyScript = "keys.txt", .driveRoot = "drive"}),
              0)
        << contents(folder / "stderr.txt");
    const int status =
        test_support::runShell(std::string(LOMI_SECTION_CALCULATOR) +
                               " 4 B=300 F=15 C=300 S=15 H=560 T=10 --grade S355 --check --force-unit kN"
                               " --ned 800 --med-u 450 --ved 300 " +
                               GetParam().words + " > " + test_support::shellQuoted((folder / "check.json").string()));
    const std::string json = contents(folder / "check.json");
    const std::vector<std::string> shown = lines(folder / "results.txt");
    // Status 4: computed, and a check fails; the screen says the same.
    ASSERT_TRUE(status == 0 || status == 4) << status;
    const std::string verdict = shownMessage(status == 0 ? 938 : 939);
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [&](const std::string& l) { return l.find(verdict) != std::string::npos; }));

    // Every check of the command line, in its order, with its clause,
    // resistance and utilisation as the screen rounds them; the governing
    // one marked.
    const std::string governing = member(json, 0, "\"governing\":\"");
    int rows = 0;
    for (std::size_t at = json.find("{\"id\":\""); at != std::string::npos; at = json.find("{\"id\":\"", at + 1)) {
        ++rows;
        const std::string id = member(json, at, "\"id\":\"");
        const std::string line = rowOf(shown, id);
        ASSERT_NE(line, "") << "no row " << id;
        const std::string clause = member(json, at, "\"clause\":\"EN 1993-");
        EXPECT_NE(line.find(" " + clause + " "), std::string::npos) << line;
        const std::vector<std::string> cells = words(line);
        ASSERT_GE(cells.size(), 4u) << line;
        const std::string& resistanceCell = std::isdigit(static_cast<unsigned char>(cells[cells.size() - 2][0]))
                                                ? cells[cells.size() - 2]
                                                : cells[cells.size() - 3];
        // Forces per length in kN/mm on the command line, kN/m on the screen.
        const double scale = member(json, at, "\"unit\":\"") == "kN/mm" ? 1e3 : 1;
        const double resistance = std::stod(member(json, at, "\"resistance\":")) * scale;
        const double utilisation = std::stod(member(json, at, "\"utilisation\":"));
        EXPECT_NEAR(screenNumber(resistanceCell), resistance, std::fabs(resistance) * 5e-4 + 5e-4) << line;
        const double shownUtilisation = screenNumber(cells.back());
        EXPECT_GE(shownUtilisation + 1e-9, utilisation) << line;  // rounded up
        EXPECT_LT(shownUtilisation, utilisation + 1e-3 + 1e-6) << line;
        EXPECT_EQ(line.find("►") != std::string::npos, id == governing) << line;
    }
    EXPECT_GE(rows, 7) << json;
}

INSTANTIATE_TEST_SUITE_P(Checks, AsTheCommandLine,
                         ::testing::Values(SameCheck{"TheSectionAlone", "Enter", ""},
                                           SameCheck{"AMemberUnderADistributedLoadOnItsTopFlange",
                                                     R"(Esc "6" Enter Esc "3" Enter Esc "1" Enter)",
                                                     "--member --length 6000 --moment-shape udl --load-at top"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lomi::check
