// lomi-catalogue on a scratch drive, through its whole command line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue_files.h"
#include "catalogue/store.h"
#include "catalogue/tests/empty_catalogue.h"
#include "cli/catalogue/catalogue_cli.h"
#include "cli/section/section_cli.h"
#include "tests/support/temp_dir.h"

namespace lomi::cli::catalogue {

using namespace lomi::catalogue;
namespace {

// What one run gave back. The status starts at -1 until run() has set it.
struct Outcome {
    int status = -1;
    std::string out, err;
    // Splits at newlines. The final newline adds no empty entry and an empty out gives no lines,
    // so size() is the number of JSON lines printed.
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
};

class CatalogueCli : public ::testing::Test {
protected:
    // The rebuild writes the index files, so every test starts with indexes that match the
    // catalogue files. These are EXPECTs because an ASSERT returns from its function, which a
    // constructor does not allow.
    CatalogueCli() {
        EXPECT_TRUE(lomi::catalogue::testing::writeEmptyCatalogue(platform::DosDrive(scratch_.path())));
        EXPECT_EQ(call({"rebuild"}).status, exitOk);
    }

    // Runs the command line inside the test process, with the input string as its standard input.
    // The views point into arguments, which is taken by value and so outlives the run.
    Outcome call(std::vector<std::string> arguments, const std::string& input = "") const {
        std::vector<std::string_view> views(arguments.begin(), arguments.end());
        std::istringstream in(input);
        std::ostringstream out, err;
        Outcome result;
        result.status = run(views, scratch_.path(), in, out, err);
        result.out = out.str();
        result.err = err.str();
        return result;
    }
    std::filesystem::path hostPath(std::string_view dosPath) const {
        return platform::DosDrive(scratch_.path()).hostPath(dosPath);
    }
    // Reads raw bytes, without newline translation. A file that cannot be opened gives an empty
    // string, not an error.
    std::string fileText(std::string_view dosPath) const {
        std::ifstream in(hostPath(dosPath), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The "properties" object of a JSON line.
    static std::string properties(const std::string& json) { return json.substr(json.find("\"properties\":")); }
    // The 8 is the length of the key with its colon and opening quote. The name ends at the next
    // quote character, so this helper does not suit names that hold an escaped quote.
    static std::string name(const std::string& json) {
        const std::size_t at = json.find("\"name\":\"") + 8;
        return json.substr(at, json.find('"', at) - at);
    }

    const test_support::TestDirectory scratch_;
};

// The words that follow the name in an add: the type, then the dimensions. The same words go to
// the section calculator below, so both sides compute one and the same profile.
const std::vector<std::string> heavyI = {"4", "B=200", "F=15", "C=180", "S=9", "H=200", "T=15"};

TEST_F(CatalogueCli, StoresListsAndSearchesProfilesAsTheCalculatorComputesThem) {
    std::vector<std::string> add = {"add", "HE 200"};
    add.insert(add.end(), heavyI.begin(), heavyI.end());
    // The second call(add) is evaluated only if the assertion fails. On success nothing is stored
    // twice, which the count of four below relies on.
    ASSERT_EQ(call(add).status, exitOk) << call(add).err;
    // The comment lines, one of them indented, and the blank line store nothing. The quotes keep
    // the spaces of L 100 10 in the name; without them the name would end at the first space.
    const Outcome batch = call({"add", "--batch"},
                               "# the boxes and angles of the yard\n"
                               "BOX 7 B=300 F=20 S=20 H=400 T=20\n"
                               "\n"
                               "  # an angle with its weld\n"
                               "\"L 100 10\" 1 B=100 F=10 H=100 T=10 sl=7\n"
                               "ÄNGLE 2 B=120 F=12 H=120 T=12\n");
    ASSERT_EQ(batch.status, exitOk) << batch.err;

    const auto listed = call({"list"}).lines();
    // One profile from the single add and three from the batch.
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(name(listed[0]), "L 100 10");  // file order: p2, p3, p4
    EXPECT_EQ(name(listed[1]), "ÄNGLE");
    EXPECT_EQ(name(listed[2]), "HE 200");
    EXPECT_EQ(name(listed[3]), "BOX");
    // The expected prefix is 41 characters long. HE 200 has index 0 although it is third in the
    // list: the index counts within its own family file.
    EXPECT_EQ(listed[2].substr(0, 41), R"({"family":"P3","index":0,"name":"HE 200",)");
    // The file has a 4-byte head and records of 178 bytes, each starting with the name. Offset 182
    // is therefore the first letter of record 1, ÄNGLE, after L 100 10 in record 0.
    EXPECT_EQ(fileText("\\varno\\p2.shp")[4 + 178], '\x8e');  // Ä in code page 437

    std::vector<std::string_view> words(heavyI.begin(), heavyI.end());
    std::string json, error;
    ASSERT_EQ(lomi::cli::section::calculate(words, json, error), lomi::cli::exitOk);
    // The stored properties must match the calculator's text exactly, digit for digit, not just
    // within a tolerance.
    EXPECT_EQ(properties(listed[2]), properties(json));

    // By name, then by property bounds in index order.
    const auto byName = call({"search", "--name", "L 1"}).lines();
    ASSERT_EQ(byName.size(), 1u);
    EXPECT_EQ(name(byName[0]), "L 100 10");
    // --max may be given more than once, for different properties, and a profile must meet every
    // bound. Only L 100 10 drops out here.
    const auto byArea = call({"search", "--min", "A=2100", "--max", "A=1e5", "--max", "Iv=1e9"}).lines();
    std::vector<std::string> names;
    for (const auto& line : byArea) names.push_back(name(line));
    EXPECT_EQ(names, (std::vector<std::string>{"ÄNGLE", "HE 200", "BOX"}));
    EXPECT_EQ(call({"search", "--lu", "6000", "--max", "lambda=100"}).lines().size(), 2u);  // the I and the box
    // A search without conditions finds every profile; one that matches nothing prints nothing.
    EXPECT_EQ(call({"search"}).lines().size(), 4u);
    EXPECT_EQ(call({"search", "--name", "Z"}).out, "");

    const Outcome check = call({"check"});
    EXPECT_EQ(check.status, exitOk) << check.out;
    EXPECT_EQ(check.out, "");
}

// The first line is good and must still not be stored: a batch goes in as a whole or not at all.
// Reading goes on after a bad line, so one run names all of them.
TEST_F(CatalogueCli, ABadBatchLineIsNamedAndStoresNothing) {
    const std::string before = fileText("\\varno\\p2.shp");
    const Outcome batch = call({"add", "--batch"},
                               "GOOD 1 B=100 F=10 H=100 T=10\n"
                               "BAD 1 B=100 F=10 H=100\n"
                               "# a comment is no profile, a quoted # name is\n"
                               "\"#1 1 B=100\n");
    EXPECT_EQ(batch.status, exitBadInput);
    EXPECT_NE(batch.err.find("line 2: missing T"), std::string::npos) << batch.err;
    EXPECT_EQ(batch.err.find("line 3"), std::string::npos) << batch.err;
    EXPECT_NE(batch.err.find("line 4: the quoted name"), std::string::npos) << batch.err;
    EXPECT_EQ(fileText("\\varno\\p2.shp"), before);
}

TEST_F(CatalogueCli, NamesAreTwentyCharactersOfCodePage437) {
    struct Case {
        std::string name;
        int status;
        const char* error;
    };
    // The second name has 19 characters but 38 bytes in UTF-8, so the limit must count characters
    // and not bytes. The third has 21 letters, one too many. λ has no place in code page 437 and
    // is reported by its code point.
    const std::vector<Case> cases = {
        {"ABCDEFGHIJKLMNOPQRST", exitOk, ""},
        {"ÄÖÜäöüßÉéèàçñ±°²µ½¼", exitOk, ""},
        {"ABCDEFGHIJKLMNOPQRSTU", exitBadInput, "longer than 20"},
        {"λ", exitBadInput, "U+03BB"},
        {"\xff\xfe", exitBadInput, "not UTF-8"},
        {"", exitBadInput, "no profile name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome added = call({"add", c.name, "1", "B=100", "F=10", "H=100", "T=10"});
        EXPECT_EQ(added.status, c.status);
        // An empty expected error is found in any text, so for accepted names this line checks
        // nothing.
        EXPECT_NE(added.err.find(c.error), std::string::npos) << added.err;
        if (c.status == exitOk) {
            // Takes the name through code page 437 and back: it has to be found by its UTF-8
            // spelling and listed unchanged.
            const auto found = call({"search", "--name", c.name}).lines();
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(name(found[0]), c.name);
        }
    }
}

TEST_F(CatalogueCli, MissingOrDamagedFilesAreClearErrors) {
    ASSERT_EQ(call({"add", "T", "2", "B=100", "F=10", "H=100", "T=10"}).status, exitOk);
    std::filesystem::remove(hostPath("\\varno\\p2.shp"));
    const Outcome check = call({"check"});
    // The arguments are fine and the drive is not, hence exitFailed and not exitBadInput.
    EXPECT_EQ(check.status, exitFailed);
    EXPECT_EQ(check.out, "\\varno\\p2.shp: missing\n");
    EXPECT_EQ(call({"add", "T", "2", "B=100", "F=10", "H=100", "T=10"}).status, exitFailed);
    // The refused add must not create the file anew, since an empty p2 would hide the loss of its
    // profiles.
    EXPECT_FALSE(std::filesystem::exists(hostPath("\\varno\\p2.shp")));
    EXPECT_EQ(call({"list"}).status, exitFailed);
    EXPECT_EQ(call({"search"}).status, exitFailed);
    EXPECT_EQ(call({"rebuild"}).status, exitFailed);
    // A store into another family is taken back when the rebuild fails.
    const std::string p3 = fileText("\\varno\\p3.shp");
    // Type 5 belongs to p3, which is still there. The rebuild needs p2 as well, so it fails and p3
    // must get its old bytes back.
    const Outcome other = call({"add", "I", "5", "B=200", "F=15", "H=200", "T=10"});
    EXPECT_EQ(other.status, exitFailed);
    EXPECT_NE(other.err.find("nothing stored"), std::string::npos) << other.err;
    EXPECT_EQ(fileText("\\varno\\p3.shp"), p3);
}

// Every file of the catalogue, by DOS path.
std::vector<std::string> cataloguePaths() {
    std::vector<std::string> paths;
    // The catalogue files come first and the indexes after them. The test on stale indexes relies
    // on this order when it starts at catalogueFileCount to restore indexes only.
    for (std::size_t f = 0; f < catalogueFileCount; ++f) paths.emplace_back(catalogueFilePath(f));
    for (const PropertyIndex& index : propertyIndexes()) paths.emplace_back(index.path);
    paths.emplace_back(nameIndexPath);
    return paths;
}

TEST_F(CatalogueCli, ABatchThatRunsOutOfRoomStoresNothingAndSaysSo) {
    ASSERT_EQ(call({"add", "FIRST", "1", "B=100", "F=10", "H=100", "T=10"}).status, exitOk);
    std::vector<std::string> before;
    for (const std::string& path : cataloguePaths()) before.push_back(fileText(path));
    // p2 takes its 20 profiles, p4 its 30 do not fit under a file size
    // limit of 4 KiB (ulimit counts 512-byte blocks).
    std::ofstream(scratch_ / "batch.txt") << [] {
        // With FIRST, p2 would reach 4 + 21 * 178 = 3742 bytes, still under 4096. The failure thus
        // comes at p4, when p2 may already have grown and has to be taken back.
        std::string lines;
        for (int k = 0; k < 20; ++k) lines += "L" + std::to_string(k) + " 1 B=100 F=10 H=100 T=10\n";
        for (int k = 0; k < 30; ++k) lines += "BOX" + std::to_string(k) + " 7 B=300 F=20 S=20 H=400 T=20\n";
        return lines;
    }();
    // With XFSZ ignored, a write past the limit returns an error instead of killing the program,
    // which gets its chance to undo the store. The limit is set in the child shell and does not
    // touch the test process.
    const std::string command = "trap '' XFSZ; ulimit -f 8; cd '" + scratch_.path().string() + "' && LOMI_DRIVE=. " +
                                LOMI_CATALOGUE_PROGRAM + " add --batch < batch.txt 2> err.txt";
    const int status = std::system(command.c_str());
    // False if a signal ended the shell; only a normal exit has a status to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), exitFailed);
    std::ifstream err(scratch_ / "err.txt");
    const std::string message{std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(message.starts_with("lomi-catalogue: nothing stored:")) << message;
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(fileText(cataloguePaths()[i]), before[i]) << i;
    EXPECT_EQ(call({"check"}).status, exitOk);
}

TEST_F(CatalogueCli, ASearchOnStaleIndexesRebuildsThemFirstAndSaysSo) {
    ASSERT_EQ(call({"add", "OLD", "1", "B=100", "F=10", "H=100", "T=10"}).status, exitOk);
    // Taken while OLD is the only profile; the index part of this snapshot is put back later.
    std::vector<std::string> old;
    for (const std::string& path : cataloguePaths()) old.push_back(fileText(path));
    ASSERT_EQ(call({"add", "NEW", "5", "B=200", "F=15", "H=200", "T=10"}).status, exitOk);
    // The indexes of before NEW, as a crash before their renames leaves them.
    auto oldIndexes = [&] {
        // Only the indexes go back. The catalogue files keep NEW, which the old indexes do not
        // know.
        for (std::size_t i = catalogueFileCount; i < old.size(); ++i)
            std::ofstream(hostPath(cataloguePaths()[i]), std::ios::binary) << old[i];
    };
    oldIndexes();
    const Outcome search = call({"search", "--name", "NEW"});
    EXPECT_EQ(search.status, exitOk);
    EXPECT_EQ(search.lines().size(), 1u);
    // The notice goes to the error stream, so the output holds search results and nothing else.
    EXPECT_EQ(search.err, "lomi-catalogue: the index files did not match the catalogue files and have been rebuilt\n");
    const Outcome again = call({"search"});
    EXPECT_EQ(again.lines().size(), 2u);
    // The second search is silent because the first one left its rebuilt indexes on the drive.
    EXPECT_EQ(again.err, "");

    // A rebuild that fails fails the search.
    oldIndexes();
    // A directory with something in it takes the name of a temporary index file. It can neither be
    // opened for writing nor be removed like a plain file, so the rebuild cannot finish.
    std::filesystem::create_directories(hostPath("\\varno\\h.$$$") / "inside");
    const Outcome failed = call({"search"});
    EXPECT_EQ(failed.status, exitFailed);
    // No results from the stale indexes may slip out before the failure.
    EXPECT_EQ(failed.out, "");
    EXPECT_NE(failed.err.find("cannot be searched"), std::string::npos) << failed.err;
    const Outcome check = call({"check"});
    EXPECT_EQ(check.status, exitFailed);
    EXPECT_NE(check.out.find("\\varno\\h.$$$: a temporary index file left over"), std::string::npos) << check.out;
}

TEST_F(CatalogueCli, BadArgumentsAreRefused) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"shuffle"},
        {"list", "extra"},
        {"add", "ONLY-A-NAME"},
        {"add", "X", "10", "B=1"},
        {"search", "--min", "Ix=1"},
        {"search", "--max", "A=-1"},
        {"search", "--lu", "far"},
        {"search", "--name"},
        {"search", "--colour", "red"},
    };
    for (const auto& arguments : cases) {
        // The empty case and the one-word case have no second argument, so both are tested for
        // before they are indexed.
        SCOPED_TRACE(arguments.empty() ? "(none)" : arguments[0] + " " + (arguments.size() > 1 ? arguments[1] : ""));
        const Outcome refused = call(arguments);
        EXPECT_EQ(refused.status, exitBadInput);
        EXPECT_FALSE(refused.err.empty());
    }
}

TEST(CatalogueCliProgram, UsesTheDriveOfLomiDrive) {
    const test_support::TestDirectory drive;
    // Copying a directory to a path that does not exist yet creates it, so the files land in varno
    // on the new drive.
    std::filesystem::copy(std::filesystem::path(LOMI_DRIVE_DIR), drive / "varno");
    // Runs the built program, which has to find its drive through the environment. Because of the
    // &&, a status of 0 means that both the add and the check succeeded.
    const std::string command = "LOMI_DRIVE='" + drive.path().string() + "' " LOMI_CATALOGUE_PROGRAM +
                                std::string(" add ANGLE 1 B=100 F=10 H=100 T=10 && LOMI_DRIVE='") +
                                drive.path().string() + "' " LOMI_CATALOGUE_PROGRAM " check";
    EXPECT_EQ(std::system(command.c_str()), 0);
    // One head and one record, 182 bytes: the profile went to this drive, and the copied p2 held
    // none before.
    EXPECT_EQ(std::filesystem::file_size(drive / "varno" / "p2.shp"), 4u + 178);
    const std::string missing = "LOMI_DRIVE=/nonexistent/lomi " LOMI_CATALOGUE_PROGRAM " list 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(missing.c_str())), exitBadInput);
}

}  // namespace
}  // namespace lomi::cli::catalogue
