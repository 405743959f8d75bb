// Whole drawings as files: one per family against its reference, every
// type read back by ezdxf as a CAD program would, and the program's drawing
// from the main menu equal to the calculator's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "output/dxf_drawing.h"
#include "output/tests/profile_words.h"
#include "section/dimension_rules.h"
#include "section/families.h"
#include "tests/support/delivered_drive.h"
#include "tests/support/reference_image.h"
#include "tests/support/temp_dir.h"

namespace lomi::output {
namespace {

namespace fs = std::filesystem;
using test_support::runShell;
using test_support::shellQuoted;

constexpr const char* fixedClock = "2026-03-05T09:04:07";
constexpr const char* fixedDateLine = "Data 5/03/2026 ; Ora 9:04:07";

struct ProfileCase {
    const char* name;
    section::ProfileType type;
    const char* words;  // the calculator's words after the type
};

// One profile a type; the lower flange of a box may be missing (S = 0).
// Then profiles whose upper flange reaches further left than the lower one.
const ProfileCase profiles[] = {
    {"Angle", 1, "B=100 F=10 H=120 T=10"},
    {"Tee", 2, "B=200 F=20 H=500 T=12"},
    {"TeeWithWebAnywhere", 3, "B=150 F=12 H=200 T=10 W=30"},
    {"I", 4, "B=150 F=15 C=180 S=10 H=100 T=10"},
    {"Channel", 5, "B=200 F=15 H=300 T=10"},
    {"IWithWebAnywhere", 6, "B=150 F=15 C=200 S=12 H=250 T=10 W=40 X=60"},
    {"Box", 7, "B=300 F=20 S=20 H=400 T=12"},
    {"BoxWithWebsApart", 8, "B=300 F=20 C=300 S=20 H=400 T=12 Z=200"},
    {"BoxWithoutLowerFlange", 9, "B=300 F=20 C=320 S=0 H=400 T=12 L=10 W=20 X=30 Z=200"},
    {"IWithTheWiderUpperFlange", 4, "B=200 F=15 C=150 S=12 H=250 T=10"},
    {"IWithTheUpperFlangeFurtherLeft", 6, "B=150 F=15 C=200 S=12 H=250 T=10 W=70 X=40"},
    {"BoxWithTheWiderUpperFlange", 8, "B=300 F=20 C=240 S=20 H=200 T=12 Z=200"},
    {"BoxWithTheUpperFlangeFurtherLeft", 9, "B=300 F=20 C=250 S=15 H=200 T=12 L=10 W=40 X=10 Z=200"},
    // Drawings whose texts ran into each other or off their views: a tall
    // narrow box (the plan's rows above met the section's below; W beside T
    // read "5020", L beside 75 "1575"), an upper flange far to the left (the
    // heights crossed it), a 10 m I, a flat wide I (the heights "20", "100",
    // "20"), a tall box with its webs apart.
    {"TallBoxWithTextsInEachOthersWay", 9, "B=500 F=25 C=450 S=25 H=800 T=20 L=15 W=50 X=40 Z=300"},
    {"IWithTheUpperFlangeFarLeft", 6, "B=600 F=20 C=100 S=20 H=200 T=10 W=550 X=45"},
    {"TenMetreI", 4, "B=10000 F=100 C=10000 S=100 H=10000 T=50"},
    {"FlatWideI", 4, "B=2000 F=20 C=2000 S=20 H=100 T=10"},
    {"TallBoxWithWebsApart", 8, "B=400 F=20 C=400 S=20 H=500 T=15 Z=250"},
    // B - W - L - T - Z is -5.7e-14: no "0" or "-0" text, no tick.
    {"BoxWhoseChainsCloseUpToRounding", 7, "B=333.3 F=12 S=12 H=300 T=10.1"},
    // Typed in inches: B 19.685039, F 0.590551, C 11.811024, S 0.472441,
    // H 9.84252, T 0.393701, W 3.937008, X 5.905512, times 25.4.
    {"ITypedInInches", 6,
     "B=499.9999906 F=14.9999954 C=300.0000096 S=12.0000014 H=250.000008 T=10.0000054 W=100.0000032 X=150.0000048"},
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The checked and computed dimensions of the case, as the editors leave them.
section::DimensionSet dimensionsOf(const ProfileCase& profile, section::ProfileRecord& record) {
    return testing::computedDimensions(profile.type, profile.words, profile.name, record);
}

// The dimensions as "B=200,F=20,..." for the checker; a zero S is not shown.
std::string dimensionList(const section::DimensionSet& d) {
    std::string list;
    for (section::Dimension dimension : section::storageOrder(d.family)) {
        if (dimension == section::Dimension::Throat || d.get(dimension) == 0) continue;
        std::ostringstream item;
        item.precision(17);
        item << section::screenLabel(dimension) << '=' << d.get(dimension);
        list += (list.empty() ? "" : ",") + item.str();
    }
    return list;
}

// Whole files of one profile of each family, with fixed title texts, so
// that any change in what is written shows.
class FamilyFiles : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(FamilyFiles, EqualTheirReference) {
    test_support::TestDirectory folder;
    section::ProfileRecord record;
    const section::DimensionSet dimensions = dimensionsOf(GetParam(), record);
    const std::map<int, std::string> titles = {
        {239, "Title line one"}, {241, "Title line two"}, {242, "Title line three"}};
    const DrawingInput input = drawingInput(
        dimensions, record, GetParam().name,
        [] {
            return platform::DateTime{{5, 3, 2026}, {9, 4, 7}};
        },
        [&titles](int n) { return titles.at(n); });
    platform::DosFile file;
    ASSERT_TRUE(file.open(platform::DosDrive(folder.path()), "\\drawing.dxf", "wt+"));
    DosFileDxfStream stream(file);
    ASSERT_EQ(composeDrawing(stream, input), drawingWritten);
    const std::string actual = readFile(folder / "drawing.dxf");

    const fs::path reference =
        fs::path(LOMI_SOURCE_DIR) / "output/tests/references" / (std::string(GetParam().name) + ".dxf");
    const char* update = std::getenv("LOMI_UPDATE_REFERENCES");
    if (update != nullptr && std::string_view(update) == "1") {
        std::ofstream(reference, std::ios::binary) << actual;
        return;
    }
    const std::string expected = readFile(reference);
    const fs::path out = test_support::actualFile(reference, ".out.dxf");
    std::error_code ignored;
    if (actual == expected) {
        fs::remove(out, ignored);  // the drawing of an earlier mismatch would only mislead now
        return;
    }
    fs::create_directories(out.parent_path(), ignored);
    std::ofstream(out, std::ios::binary) << actual;
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    const std::size_t line = static_cast<std::size_t>(std::count(actual.begin(), actual.begin() + at, '\n')) + 1;
    ADD_FAILURE() << "the drawing differs from " << reference << " from line " << line << "; it is in " << out
                  << " (LOMI_UPDATE_REFERENCES=1 makes it the reference)";
}

INSTANTIATE_TEST_SUITE_P(DxfFiles, FamilyFiles, ::testing::Values(profiles[1], profiles[5], profiles[8]),
                         [](const auto& info) { return std::string(info.param.name); });

// Every type drawn by the calculator, read back by ezdxf: views inside their
// frames, no text on another, dashes fixed on the sheet (check_dxf.py).
class CadReader : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(CadReader, FindsTheViewsTheDimensionsAndTheTitleBlock) {
    test_support::TestDirectory folder;
    const fs::path drawing = folder / "drawing.dxf";
    const std::string name = GetParam().name;
    const std::string draw = "LOMI_CLOCK=" + std::string(fixedClock) +
                             " LOMI_DRIVE=" + shellQuoted(test_support::deliveredDriveRoot().string()) + " " +
                             shellQuoted(LOMI_SECTION_CALCULATOR) + " " + std::to_string(GetParam().type) + " " +
                             GetParam().words + " --dxf " + shellQuoted(drawing.string()) + " --name " +
                             shellQuoted(name.substr(0, section::nameLength)) + " > " +
                             shellQuoted((folder / "json").string());
    ASSERT_EQ(runShell(draw), 0) << draw;

    section::ProfileRecord record;
    const std::string check =
        shellQuoted(LOMI_PYTHON) + " " + shellQuoted(LOMI_DXF_CHECKER) + " " + shellQuoted(drawing.string()) +
        " --dims " + dimensionList(dimensionsOf(GetParam(), record)) + " --name " +
        shellQuoted(name.substr(0, section::nameLength)) + " --date " + shellQuoted(fixedDateLine) + " > " +
        shellQuoted((folder / "check.txt").string()) + " 2>&1";
    const int status = runShell(check);
    if (status == 77) GTEST_SKIP() << readFile(folder / "check.txt");
    EXPECT_EQ(status, 0) << readFile(folder / "check.txt");
}

INSTANTIATE_TEST_SUITE_P(DxfFiles, CadReader, ::testing::ValuesIn(profiles),
                         [](const auto& info) { return std::string(info.param.name); });

// The calculator's drawing printed by LibreCAD (render_dxf.py): the two
// faces of each hidden plate dash in phase.
class PrintedDrawing : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(PrintedDrawing, DashesTheFacesOfAHiddenPlateInPhase) {
    test_support::TestDirectory folder;
    const fs::path drawing = folder / "drawing.dxf";
    const std::string draw = "LOMI_CLOCK=" + std::string(fixedClock) +
                             " LOMI_DRIVE=" + shellQuoted(test_support::deliveredDriveRoot().string()) + " " +
                             shellQuoted(LOMI_SECTION_CALCULATOR) + " " + std::to_string(GetParam().type) + " " +
                             GetParam().words + " --dxf " + shellQuoted(drawing.string()) + " > " +
                             shellQuoted((folder / "json").string());
    ASSERT_EQ(runShell(draw), 0) << draw;
    const std::string check = shellQuoted(LOMI_PYTHON) + " " + shellQuoted(LOMI_DXF_RENDERER) + " " +
                              shellQuoted(drawing.string()) + " " + shellQuoted(folder.path().string()) + " > " +
                              shellQuoted((folder / "check.txt").string()) + " 2>&1";
    const int status = runShell(check);
    if (status == 77) GTEST_SKIP() << readFile(folder / "check.txt");
    EXPECT_EQ(status, 0) << readFile(folder / "check.txt");
}

INSTANTIATE_TEST_SUITE_P(DxfFiles, PrintedDrawing, ::testing::Values(profiles[1], profiles[3], profiles[7]),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DxfFiles, CalculatorReportsAFileItCannotOpen) {
    test_support::TestDirectory folder;
    const std::string draw = "LOMI_DRIVE=" + shellQuoted(test_support::deliveredDriveRoot().string()) + " " +
                             shellQuoted(LOMI_SECTION_CALCULATOR) + " 2 B=200 F=20 H=300 T=12 --dxf " +
                             shellQuoted((folder / "missing" / "x.dxf").string()) + " 2> " +
                             shellQuoted((folder / "err").string()) + " > " + shellQuoted((folder / "json").string());
    EXPECT_EQ(runShell(draw), 3);
    EXPECT_NE(readFile(folder / "err").find("cannot open"), std::string::npos) << readFile(folder / "err");
    EXPECT_EQ(readFile(folder / "json"), "") << "no JSON for a drawing not written";
}

// The failure goes to standard error, naming the file; standard output,
// where the JSON goes, stays empty.
TEST(DxfFiles, FullDiskSaysErrorWithStatus3) {
    test_support::TestDirectory folder;
    const std::string draw = "LOMI_DRIVE=" + shellQuoted(test_support::deliveredDriveRoot().string()) + " " +
                             shellQuoted(LOMI_SECTION_CALCULATOR) + " 2 B=200 F=20 H=300 T=12 --dxf /dev/full > " +
                             shellQuoted((folder / "out").string()) + " 2> " + shellQuoted((folder / "err").string());
    EXPECT_EQ(runShell(draw), 3);
    EXPECT_EQ(readFile(folder / "out"), "");
    EXPECT_NE(readFile(folder / "err").find("lomi-section: error writing the drawing \"/dev/full\""), std::string::npos)
        << readFile(folder / "err");
}

TEST(DxfFiles, MenuEntryWritesTheCalculatorsDrawing) {
    test_support::TestDirectory folder;
    test_support::copyDeliveredDrive(folder.path());
    ASSERT_EQ(setenv("LOMI_CLOCK", fixedClock, 1), 0);
    const int status =
        test_support::runHeadless({.program = LOMI_PROGRAM,
                                   .folder = folder.path(),
                                   .keyScript = fs::path(LOMI_SOURCE_DIR) / "output/tests/scripts/dxf_tee.keys",
                                   .driveRoot = folder.path()});
    unsetenv("LOMI_CLOCK");
    ASSERT_EQ(status, 0) << readFile(folder / "stderr.txt");
    ASSERT_TRUE(fs::exists(folder / "lomi.dxf")) << "no lomi.dxf in the directory the program ran in";

    const std::string draw = "cd " + shellQuoted(folder.path().string()) + " && LOMI_CLOCK=" + fixedClock +
                             " LOMI_DRIVE=" + shellQuoted(folder.path().string()) + " " +
                             shellQuoted(LOMI_SECTION_CALCULATOR) +
                             " 2 B=200 F=20 H=300 T=12 --dxf calculator.dxf --name 'T 200x20' > json";
    ASSERT_EQ(runShell(draw), 0);
    EXPECT_TRUE(readFile(folder / "lomi.dxf") == readFile(folder / "calculator.dxf"))
        << "the program's and the calculator's drawings differ";
}

}  // namespace
}  // namespace lomi::output
