// What the command-line programs say about their own failures: standard
// output that cannot be written, grids too large or too long, two outputs
// into one file, and refusals that quote a huge line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/tests/empty_catalogue.h"
#include "cli/catalogue/catalogue_cli.h"
#include "cli/section/section_cli.h"
#include "cli/size/size_cli.h"
#include "tests/support/temp_dir.h"

namespace lomi::cli {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Ran {
    int status = -1;
    std::string out, err;
};

Ran sizeRun(std::vector<std::string_view> arguments) {
    size::RunSettings settings;
    std::ostringstream out, err;
    Ran ran;
    ran.status = size::run(arguments, settings, out, err);
    ran.out = out.str();
    ran.err = err.str();
    return ran;
}

Ran sectionRun(std::vector<std::string_view> arguments, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    Ran ran;
    ran.status = section::run(arguments, in, out, err);
    ran.out = out.str();
    ran.err = err.str();
    return ran;
}

// Each program, its output sent to a full disk, says so and fails; a store
// of results that could not be shown is not made.
TEST(HonestStatus, StandardOutputThatCannotBeWrittenFailsEveryProgram) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const test_support::TestDirectory drive;
    ASSERT_TRUE(lomi::catalogue::testing::writeEmptyCatalogue(platform::DosDrive(drive.path())));
    std::ofstream(drive / "batch.txt") << "4 B=200 F=15 C=180 S=9 H=200 T=15\n";
    const std::string p3 = slurp(drive / "varno" / "p3.shp");
    struct Case {
        const char* what;
        std::string command;
        int status;
    };
    const std::string size = LOMI_SIZE_PROGRAM " 4 B=150,200 C=150 H=300 --plates 8,10 --top 2";
    const std::vector<Case> cases = {
        {"lomi-section", LOMI_SECTION_PROGRAM " 4 B=200 F=15 C=180 S=9 H=200 T=15", exitNotWritten},
        {"lomi-section --batch", LOMI_SECTION_PROGRAM " --batch < batch.txt", exitNotWritten},
        {"lomi-section --help", LOMI_SECTION_PROGRAM " --help", exitNotWritten},
        // Output not written wins over a check that fails (a 2.97 mm throat).
        {"lomi-section --check failing", LOMI_SECTION_PROGRAM " 4 B=200 F=10 C=200 S=10 H=300 T=6 --grade S235 --check",
         exitNotWritten},
        {"lomi-catalogue list", LOMI_CATALOGUE_PROGRAM " list", exitFailed},
        {"lomi-catalogue search", LOMI_CATALOGUE_PROGRAM " search", exitFailed},
        {"lomi-size", size, exitOutputNotWritten},
        {"lomi-size --store", size + " --store LOST", exitOutputNotWritten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // list and search print nothing on an empty catalogue but the CSV header.
        const std::string csv = c.command.ends_with(" list") || c.command.ends_with(" search") ? " --csv" : "";
        const std::string command =
            "cd '" + drive.path().string() + "' && LOMI_DRIVE=. " + c.command + csv + " > /dev/full 2> err.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        EXPECT_NE(slurp(drive / "err.txt").find("standard output cannot be written"), std::string::npos)
            << slurp(drive / "err.txt");
    }
    EXPECT_EQ(slurp(drive / "varno" / "p3.shp"), p3);
}

TEST(HonestStatus, GridsTooLargeOrTooLongAreRefusedBeforeTheSearch) {
    // Two axes of 10^10 values each and 16^3 plates: past any whole number.
    const Ran huge = sizeRun({"4", "B=0:9999999999:1", "C=0:9999999999:1", "H=300"});
    EXPECT_EQ(huge.status, exitBadInput);
    EXPECT_NE(huge.err.find("the grid holds 4.096e+23 candidates, more than 10^10"), std::string::npos) << huge.err;

    // 10^10 candidates on one thread could take well over an hour.
    std::vector<std::string_view> long_ = {"4",        "B=1:10000:1", "C=1:10000:1", "H=100:199:1",
                                           "--plates", "10",          "--jobs",      "1"};
    const Ran refused = sizeRun(long_);
    EXPECT_EQ(refused.status, exitBadInput);
    EXPECT_NE(refused.err.find("10000000000 candidates could take up to 83 min on 1 thread: --yes"), std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.out, "");

    // A grid of some seconds at the most is announced, then searched.
    const Ran announced = sizeRun(
        {"4", "B=150:300:10", "C=150:300:10", "H=300:800:50", "--min", "Wplx=1.5e6", "--top", "1", "--jobs", "1"});
    EXPECT_EQ(announced.status, exitOk) << announced.err;
    EXPECT_TRUE(announced.err.starts_with("lomi-size: 11534336 candidates on 1 thread: up to about 6 s"))
        << announced.err;
}

TEST(HonestStatus, TwoOutputsIntoOneFileAreRefused) {
    const test_support::TestDirectory folder;
    const std::string file = (folder / "I.svg").string(), otherSpelling = (folder / "." / "i.SVG").string();
    for (const std::string& drawing : {file, otherSpelling}) {
        SCOPED_TRACE(drawing);
        const Ran refused =
            sectionRun({"4", "B=200", "F=15", "C=180", "S=9", "H=200", "T=15", "--svg", file, "--dxf", drawing});
        EXPECT_EQ(refused.status, exitBadInput);
        EXPECT_NE(refused.err.find("name the same file"), std::string::npos) << refused.err;
    }
    EXPECT_FALSE(fs::exists(file));
}

TEST(HonestStatus, ALongSearchOffATerminalSaysHowFarItIsEveryFiveSeconds) {
    std::ostringstream err;
    size::ProgressLines lines(err);
    for (const auto& [done, seconds] :
         {std::pair{0.01, 0.1}, {0.2, 4.9}, {0.25, 5.0}, {0.3, 9.0}, {0.6, 10.2}, {0.61, 10.3}, {1.5, 16.0}})
        lines.show(done, seconds);
    EXPECT_EQ(err.str(),
              "lomi-size: 25% of the grid searched after 5 s\n"
              "lomi-size: 60% of the grid searched after 10 s\n"
              "lomi-size: 100% of the grid searched after 16 s\n");
}

// A store that fails and leaves the indexes out of step says so, as
// lomi-catalogue add does.
TEST(HonestStatus, ASizingStoreSaysWhenTheIndexesNoLongerMatch) {
    const test_support::TestDirectory drive;
    ASSERT_TRUE(lomi::catalogue::testing::writeEmptyCatalogue(platform::DosDrive(drive.path())));
    fs::create_directories(drive / "varno" / "h.$$$" / "inside");  // no temporary index can be written there
    size::RunSettings settings;
    settings.driveRoot = drive.path();
    std::ostringstream out, err;
    const std::vector<std::string_view> arguments = {"4", "B=150", "C=150", "H=300", "--plates", "8", "--store", "S"};
    EXPECT_EQ(size::run(arguments, settings, out, err), exitStoreFailed);
    EXPECT_NE(err.str().find("nothing stored"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("the index files no longer match the catalogue files: lomi-catalogue rebuild"),
              std::string::npos)
        << err.str();
}

// A refusal quotes at most 80 characters of what was typed.
TEST(HonestStatus, AHugeLineIsNotEchoedWhole) {
    const std::string word(1 << 20, 'Z');
    const Ran section = sectionRun({"--batch"}, "4 B=200 " + word + "\n");
    EXPECT_EQ(section.status, exitBadInput);
    EXPECT_LT(section.err.size(), 300u) << section.err.substr(0, 300);
    EXPECT_NE(section.err.find('"' + std::string(80, 'Z') + "\"... (1048576 bytes in all)"), std::string::npos);

    const test_support::TestDirectory drive;
    ASSERT_TRUE(lomi::catalogue::testing::writeEmptyCatalogue(platform::DosDrive(drive.path())));
    std::istringstream in("NAME 4 " + word + "\n");
    std::ostringstream out, err;
    const std::vector<std::string_view> add = {"add", "--batch"};
    EXPECT_EQ(catalogue::run(add, drive.path(), in, out, err), exitBadInput);
    EXPECT_LT(err.str().size(), 300u) << err.str().substr(0, 300);
}

}  // namespace
}  // namespace lomi::cli
