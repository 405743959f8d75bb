// The built program and the calculator run as a user runs them: the listing
// from main-menu entry 4, and the same listing from `lomi-section --listing`.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/support/delivered_drive.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_names.h"

namespace lomi::output {
namespace {

namespace fs = std::filesystem;
using test_support::runShell;
using test_support::shellQuoted;

// Starts the built program and the calculator as separate processes in a scratch copy of the
// delivered drive, then judges them by exit status, error text and the files they leave. Files are
// read as raw bytes, so line ends and code page characters count in the comparisons. The fixture
// gives each test a folder of its own, and small parsers turn the listing and the JSON into maps
// from label to number so that the two can be compared. The later tests take a snapshot of the
// whole folder before a run and expect the same afterwards, which also catches stray files.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a shell command in the folder; its exit status, -1 when it did not exit.
int runIn(const fs::path& folder, const std::string& command) {
    // The folder is quoted here, but the command goes to the shell as it stands, so that it can
    // hold redirections and variable settings. Callers quote the file names in it themselves.
    return runShell("cd " + shellQuoted(folder.string()) + " && " + command);
}

std::string calculator() { return shellQuoted(LOMI_SECTION_CALCULATOR); }

// "label = value" of every value line after the text block, by label (code
// page 437, so alpha and omega are the bytes 0xE0 and 0xEA).
std::map<std::string, double> listedValues(const std::string& listing) {
    std::map<std::string, double> values;
    std::size_t start = 0;
    for (int line = 1; start < listing.size(); ++line) {
        std::size_t end = listing.find("\r\n", start);
        // A last line without CR LF runs to the end of the listing; start then lies past the end
        // and the loop stops.
        if (end == std::string::npos) end = listing.size();
        const std::string text = listing.substr(start, end - start);
        start = end + 2;
        const std::size_t equals = text.find('=');
        // The length test also keeps the fixed offset used for the number below inside the line.
        if (line <= 145 || text.size() < 21 || equals == std::string::npos) continue;
        std::string label = text.substr(0, equals);
        label.erase(0, label.find_first_not_of(' '));
        // For a label of blanks both searches find nothing, and the npos + 1 here wraps to 0, so
        // the label ends up empty.
        label.erase(label.find_last_not_of(' ') + 1);
        // The number is read from a fixed column, not from behind the equals sign. strtod skips
        // the blanks before it and stops at the first character that cannot belong to it, so text
        // after the number does no harm. A label that occurs twice keeps its last value.
        values[label] = std::strtod(text.c_str() + 11, nullptr);
    }
    return values;
}

// The JSON numbers of the object under `key` ("dimensions" or "properties").
std::map<std::string, double> jsonNumbers(const std::string& json, const std::string& key) {
    std::map<std::string, double> numbers;
    // Matches JSON written without blanks between key, colon and brace. The object must be flat,
    // since its end is taken to be the first closing brace. A missing key gives an empty map.
    std::size_t at = json.find("\"" + key + "\":{");
    if (at == std::string::npos) return numbers;
    const std::size_t end = json.find('}', at);
    at = json.find('{', at) + 1;
    while (at < end) {
        // Here at stands on the opening quote of a name. In {"B":200,"F":20} it is 1 and nameEnd
        // is 3; the number starts at nameEnd + 2 = 5 and ends at 8, the comma, so the next name
        // starts at 9. After the last number the step passes the closing brace and ends the loop.
        const std::size_t nameEnd = json.find('"', at + 1);
        const std::string name = json.substr(at + 1, nameEnd - at - 1);
        char* after = nullptr;
        numbers[name] = std::strtod(json.c_str() + nameEnd + 2, &after);
        at = static_cast<std::size_t>(after - json.c_str()) + 1;
    }
    return numbers;
}

// Whether a listed value is the exact one to the listing's three decimals.
bool agrees(double listed, double exact) {
    // Zero has no logarithm, so it must be listed as exactly zero.
    if (exact == 0) return listed == 0;
    // The value of the last digit shown. For 123.456 the logarithm rounds down to 2, which gives
    // 0.1, so a listed 123.5 is off by 0.044 and within the half step of 0.05. The factor 1.0001
    // leaves room for binary rounding when the exact value lies halfway.
    const double lastPlace = std::pow(10.0, std::floor(std::log10(std::fabs(exact))) - 3);
    return std::fabs(listed - exact) <= 0.5 * lastPlace * 1.0001 + 1e-300;
}

class ListingRun : public ::testing::Test {
protected:
    void SetUp() override { test_support::copyDeliveredDrive(folder()); }
    const fs::path& folder() const { return scratch_.path(); }

    // The calculator's listing of the designed T in the folder.
    int calculatorListing(const std::string& options) const {
        // LOMI_DRIVE is set for this one command. The options are inserted as shell text, so they
        // may carry quotes and a redirection of standard output. Error output goes to stderr.txt
        // in the folder, where the tests look for the reason of a failure.
        return runIn(folder(), "LOMI_DRIVE=" + shellQuoted(folder().string()) + " " + calculator() +
                                   " 2 B=200 F=20 H=300 T=12 " + options + " 2> stderr.txt");
    }

private:
    const test_support::TestDirectory scratch_;
};

TEST_F(ListingRun, MenuEntryFourWritesAndPrintsWhatTheCalculatorLists) {
    const fs::path printer = folder() / "lpt1.txt";
    ::setenv("LOMI_LPT1", ("file:" + printer.string()).c_str(), 1);
    // The status is kept and checked further down, because a failing ASSERT leaves the test at
    // once and would skip unsetting LOMI_LPT1, which would then still be set for later tests in
    // this process.
    const int status =
        test_support::runHeadless({.program = LOMI_PROGRAM,
                                   .folder = folder(),
                                   .keyScript = fs::path(LOMI_SOURCE_DIR) / "output/tests/scripts/listing_tee.keys",
                                   .driveRoot = folder()});
    ::unsetenv("LOMI_LPT1");
    ASSERT_EQ(status, 0) << slurp(folder() / "stderr.txt");

    const std::string listing = slurp(folder() / "lomi.lst");
    std::string sent;
    // The printer gets LF CR where the file has CR LF, so the expected bytes are the listing with
    // each such pair swapped. At the last byte compare looks at one character and simply finds no
    // match.
    for (std::size_t i = 0; i < listing.size(); ++i) {
        if (listing.compare(i, 2, "\r\n") == 0) {
            sent += "\n\r";
            ++i;
        } else {
            sent += listing[i];
        }
    }
    EXPECT_EQ(slurp(printer), sent);

    // Name and unit must be those that the key script enters, since the two listings are compared
    // byte for byte.
    ASSERT_EQ(calculatorListing("--listing same.lst --unit cm --name 'T 200x20'"), 0) << slurp(folder() / "stderr.txt");
    EXPECT_EQ(slurp(folder() / "same.lst"), listing);
}

TEST_F(ListingRun, NumbersAgreeWithTheCalculatorsJson) {
    ASSERT_EQ(calculatorListing("--listing=t.lst --unit=cm > /dev/null"), 0) << slurp(folder() / "stderr.txt");
    // Without an output option the calculator prints JSON on standard output, with lengths in
    // millimetres.
    ASSERT_EQ(runIn(folder(), calculator() + " 2 B=200 F=20 H=300 T=12 > t.json"), 0);
    const std::string json = slurp(folder() / "t.json");
    std::map<std::string, double> listed = listedValues(slurp(folder() / "t.lst"));
    // The listing has the Greek letter as one byte of code page 437; the JSON spells it out.
    listed["alpha"] = listed["\xE0"];
    const std::map<std::string, double> properties = jsonNumbers(json, "properties");
    // The power of length in each property. The listing is in cm and the JSON in mm, so an exact
    // value is divided by 10 to that power: 4000 mm2 with power 2 becomes 40 cm2. Values with
    // power 0 are compared as they are.
    const std::map<std::string, int> powers = {
        {"A", 2},   {"p", 0},   {"Xg", 1},  {"Yg", 1},  {"Wu", 3}, {"Wv", 3}, {"Wplx", 3},  {"Wply", 3}, {"Ix", 4},
        {"Iy", 4},  {"Ixy", 4}, {"ix", 1},  {"iy", 1},  {"Iu", 4}, {"Iv", 4}, {"alpha", 0}, {"iu", 1},   {"iv", 1},
        {"XcT", 1}, {"YcT", 1}, {"xcT", 1}, {"ycT", 1}, {"It", 4}, {"Sl", 0}, {"Sp", 0}};
    for (const auto& [name, power] : powers) {
        // Names the missing property, where at() below would throw without saying which.
        ASSERT_TRUE(listed.count(name) && properties.count(name)) << name;
        const double exact = properties.at(name) / std::pow(10.0, power);
        EXPECT_TRUE(agrees(listed.at(name), exact)) << name << ": listed " << listed.at(name) << ", exact " << exact;
    }
    const std::map<std::string, double> dimensions = jsonNumbers(json, "dimensions");
    for (const char* d : {"B", "F", "H", "T", "W"}) EXPECT_TRUE(agrees(listed.at(d), dimensions.at(d) / 10)) << d;
    // The listing shows sl where the JSON holds a, larger by the square root of 2: an a of 5 mm
    // would be listed as 0.7071 cm.
    EXPECT_TRUE(agrees(listed.at("sl"), dimensions.at("a") * std::sqrt(2.0) / 10));
}

struct Refusal {
    std::string what;
    std::string options;
    int status;
    std::string says = {};  // part of the message on standard error
};

// GoogleTest finds this overload through the namespace of the type and shows the description in
// place of the raw bytes of the struct.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }

class CalculatorListing : public ListingRun, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CalculatorListing, RefusesWithItsStatus) {
    EXPECT_EQ(calculatorListing(GetParam().options), GetParam().status);
    const std::string error = slurp(folder() / "stderr.txt");
    EXPECT_FALSE(error.empty());
    // An empty says is found in any message, so those cases just require that there is one.
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

// Status 2 stands for a command line that is refused, 1 for a file that cannot be written. The
// bytes E2 82 AC are the euro sign in UTF-8, which code page 437 lacks. /dev/full can be opened
// but fails on writing, while the missing directory already fails on opening.
INSTANTIATE_TEST_SUITE_P(
    Options, CalculatorListing,
    ::testing::Values(Refusal{"Name of 21 characters", "--listing x.lst --name 123456789012345678901", 2},
                      Refusal{"Name outside code page 437", "--listing x.lst --name '\xE2\x82\xAC'", 2},
                      Refusal{"Unknown unit", "--listing x.lst --unit km", 2,
                              "\"km\" is none of mm, cm, dm, m, in, ft, yd"},
                      Refusal{"Listing without a file", "--unit cm --listing", 2},
                      Refusal{"Unknown option", "--listing x.lst --colour", 2},
                      Refusal{"File on a full disk", "--listing /dev/full", 1},
                      Refusal{"File in a missing directory", "--listing missing/x.lst", 1}),
    [](const auto& info) { return test_support::testName(info.param.what); });

// Every file under the folder with its bytes.
std::map<fs::path, std::string> contents(const fs::path& folder) {
    std::map<fs::path, std::string> files;
    // The iterator does not descend into linked folders, but a link to a file is read through, so
    // a change to the message file would show under both of its names.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory()) files[entry.path()] = slurp(entry.path());
    return files;
}

// Both outputs of the calculator, each option with the file name after it.
const char* const outputOptions[] = {"--listing", "--dxf", "--svg"};

struct DataFolderName {
    std::string what;
    std::string directory;  // where the calculator runs, under the drive root
    std::string name;       // "@" stands for the drive root
};

void PrintTo(const DataFolderName& n, std::ostream* os) { *os << n.what; }

class CalculatorIntoTheDataFolder : public ListingRun, public ::testing::WithParamInterface<DataFolderName> {};

// A name reaching into the drive's data folder is refused with status 2,
// naming it, before anything is written.
TEST_P(CalculatorIntoTheDataFolder, IsRefusedAndNothingIsWritten) {
    fs::create_directory(folder() / "sub");
    // The links and the folder sub serve single cases, but must exist before the first snapshot,
    // or they would count as changes.
    fs::create_directory_symlink(folder() / "varno", folder() / "data");
    fs::create_symlink(folder() / "varno" / "varno.msg", folder() / "messages.lst");
    std::string name = GetParam().name;
    // The scratch folder's path is known at run time, so the table can only mark its place.
    if (name.front() == '@') name.replace(0, 1, folder().string());
    for (const char* option : outputOptions) {
        const std::map<fs::path, std::string> before = contents(folder());
        const fs::path run = folder() / GetParam().directory;
        // Both redirections use absolute paths, because one case runs inside the data folder,
        // where relative ones would create files. They are deleted again before the snapshots are
        // compared.
        const int status = runIn(run, "LOMI_DRIVE=" + shellQuoted(folder().string()) + " " + calculator() +
                                          " 2 B=200 F=20 H=300 T=12 " + option + " " + shellQuoted(name) + " > " +
                                          shellQuoted((folder() / "out.txt").string()) + " 2> " +
                                          shellQuoted((folder() / "err.txt").string()));
        const std::string error = slurp(folder() / "err.txt");
        EXPECT_EQ(status, 2) << option << ": " << error;
        EXPECT_NE(error.find("\"" + name + "\" lies in the data folder"), std::string::npos) << error;
        EXPECT_EQ(slurp(folder() / "out.txt"), "") << option;
        fs::remove(folder() / "out.txt");
        fs::remove(folder() / "err.txt");
        EXPECT_EQ(contents(folder()), before) << option;
    }
}

// The cases reach the same folder by different routes: other letter case, dot dot, an absolute
// path, links, and a start inside it. Files that do not exist yet are refused like existing ones.
INSTANTIATE_TEST_SUITE_P(Names, CalculatorIntoTheDataFolder,
                         ::testing::Values(DataFolderName{"The message file", "", "varno/varno.msg"},
                                           DataFolderName{"A catalogue file in capitals", "", "VARNO/P2.SHP"},
                                           DataFolderName{"A new file through dot dot", "sub", "./../varno/new.out"},
                                           DataFolderName{"An absolute name", "", "@/varno/p3.shp"},
                                           DataFolderName{"Through a linked folder", "", "data/p4.shp"},
                                           DataFolderName{"A link to the message file", "", "messages.lst"},
                                           DataFolderName{"A relative name in the data folder", "varno", "new.out"}),
                         [](const auto& info) { return test_support::testName(info.param.what); });

// On a file system that stops taking bytes (a file size limit stands in for
// a full disk) the old file stays byte for byte and nothing is left beside it.
TEST_F(ListingRun, CalculatorOnAFailingFileSystemLeavesTheOldFile) {
    const std::string old(50000, 'o');
    for (const char* option : outputOptions) {
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // the snapshot. It is written by the test process, which the limit set in the shell below
        // does not touch.
        std::ofstream(folder() / "old.out", std::ios::binary) << old;
        const std::map<fs::path, std::string> before = contents(folder());
        // Going over the limit normally kills a process with SIGXFSZ. Ignoring the signal, which
        // child processes inherit, makes the write fail with an error instead, as on a full disk.
        const int status = runIn(folder(), "trap '' XFSZ; ulimit -f 4; LOMI_DRIVE=" + shellQuoted(folder().string()) +
                                               " " + calculator() + " 2 B=200 F=20 H=300 T=12 " + option +
                                               " old.out > /dev/null 2> /dev/null");
        // A failed write gives status 1 for the listing, but 3 for the DXF and SVG drawings.
        EXPECT_EQ(status, std::string_view(option) == "--listing" ? 1 : 3) << option;
        EXPECT_EQ(contents(folder()), before) << option;
    }
}

TEST_F(ListingRun, CalculatorNameOfTwentyCharactersIsListed) {
    // Twenty characters is the longest name taken; the refusals above include one of 21. The line
    // end in the search shows that nothing follows the name.
    ASSERT_EQ(calculatorListing("--listing x.lst --name 12345678901234567890"), 0);
    EXPECT_NE(slurp(folder() / "x.lst").find("12345678901234567890\r\n"), std::string::npos);
}

}  // namespace
}  // namespace lomi::output
