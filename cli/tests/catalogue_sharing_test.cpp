// Programs on one drive side by side: lomi-catalogue and lomi-size --store
// run as real processes at once, the catalogue held by another opener, and
// the repair of a damaged catalogue from the command line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue_files.h"
#include "catalogue/tests/empty_catalogue.h"
#include "cli/catalogue/catalogue_cli.h"
#include "graphics/platform/host_lock.h"
#include "tests/support/temp_dir.h"

namespace lomi::cli::catalogue {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Gives the whole file as bytes, or an empty string if it cannot be opened. A status file that was
// never written therefore fails the comparison with "0\n".
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SharedCatalogue : public ::testing::Test {
protected:
    SharedCatalogue() {
        EXPECT_TRUE(lomi::catalogue::testing::writeEmptyCatalogue(drive_));
        EXPECT_EQ(call({"rebuild"}).status, exitOk);
    }
    // Runs a command inside the test process. The wait for the lock is a parameter so that a test
    // which expects to wait in vain can cut the 30 seconds short.
    Outcome call(std::vector<std::string> arguments, const std::string& input = "",
                 std::chrono::milliseconds lockWait = std::chrono::seconds(30)) const {
        std::vector<std::string_view> views(arguments.begin(), arguments.end());
        std::istringstream in(input);
        std::ostringstream out, err;
        Outcome result;
        result.status = run(views, scratch_.path(), in, out, err, lockWait);
        result.out = out.str();
        result.err = err.str();
        return result;
    }
    // The names `list` prints, with how often each is stored.
    std::map<std::string, int> listedNames() const {
        const Outcome listed = call({"list"});
        EXPECT_EQ(listed.status, exitOk) << listed.err;
        std::map<std::string, int> names;
        std::istringstream lines(listed.out);
        for (std::string line; std::getline(lines, line);) {
            // The JSON text of the name, up to its closing quote.
            const std::size_t at = line.find("\"name\":\"") + 8;
            // A backslash takes the character after it along, so an escaped quote does not end the
            // name. The key keeps the escaped JSON spelling, and expected names with quotes must
            // be written that way.
            std::size_t end = at;
            while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
            // Counts instead of collecting, so a profile stored twice shows up as 2.
            ++names[line.substr(at, end - at)];
        }
        return names;
    }
    // Runs the script with the scratch directory as both working directory and drive, so scripts
    // can use bare file names. Gives -1 if the shell did not exit normally.
    int shell(const std::string& script) const {
        const std::string command =
            "cd '" + scratch_.path().string() + "' && export LOMI_DRIVE=. && { " + script + "; }";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const test_support::TestDirectory scratch_;
    // Must stay below scratch_: members are built in the order of their declaration, and this one
    // needs the path.
    const platform::DosDrive drive_{scratch_.path()};
};

// Types 1 and 2 go to p2, type 4 to p3 and type 7 to p4. Four shapes in a row thus touch all three
// catalogue files.
const std::vector<std::string> shapes = {"1 B=100 F=10 H=100 T=10", "4 B=200 F=15 C=180 S=9 H=200 T=15",
                                         "7 B=300 F=20 S=20 H=400 T=20", "2 B=150 F=12 H=200 T=8"};

// How many processes of each kind run at once, and for how many rounds.
struct Crowd {
    const char* what;
    int batchWriters;
    bool sizing;  // one more writer: lomi-size --store
    int readers;
    int rounds;
};
// GoogleTest finds this overload by itself and prints the name of the crowd instead of its bytes.
void PrintTo(const Crowd& crowd, std::ostream* out) { *out << crowd.what; }

class SideBySide : public SharedCatalogue, public ::testing::WithParamInterface<Crowd> {};

// Each round starts every writer and reader at once; every store that said
// it stored is listed once afterwards, every read succeeded, and the
// catalogue checks.
TEST_P(SideBySide, EveryProfileReportedStoredIsListedAndNoReadFails) {
    const Crowd crowd = GetParam();
    // Grows over all rounds, as the catalogue does. Each round therefore also checks that the
    // profiles of earlier rounds are still there.
    std::map<std::string, int> expected;
    for (int round = 0; round < crowd.rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string script;
        for (int w = 0; w < crowd.batchWriters; ++w) {
            std::ofstream batch(scratch_ / ("batch" + std::to_string(w) + ".txt"));
            for (int i = 0; i < 6; ++i) {
                // Writer, round and number make the name unique, as in B1R0N4, so every expected
                // count is exactly 1.
                const std::string name =
                    "B" + std::to_string(w) + "R" + std::to_string(round) + "N" + std::to_string(i);
                // Each writer starts at another shape: writer 2 gives its profile 3 shapes[(2 + 3)
                // % 4], that is shapes[1]. Six profiles a batch make every writer store into all
                // three files.
                batch << '"' << name << "\" " << shapes[(w + i) % shapes.size()] << '\n';
                ++expected[name];
            }
            // The & lets the writers overlap. Each one saves its own exit status in a file, since
            // a plain wait returns 0 whatever its children returned.
            script += "(" LOMI_CATALOGUE_PROGRAM " add --batch < batch" + std::to_string(w) + ".txt 2> err" +
                      std::to_string(w) + ".txt; echo $? > status" + std::to_string(w) + ") & ";
        }
        if (crowd.sizing) {
            const std::string prefix = "S" + std::to_string(round);
            script += "(" LOMI_SIZE_PROGRAM " 4 B=150,200 C=150,200 H=300 --plates 8,10,12 --top 3 --store " + prefix +
                      " > /dev/null 2> errs.txt; echo $? > statuss) & ";
            // --top 3 stores three profiles, named by the prefix and a number from 1, such as "S0
            // 1" to "S0 3".
            for (int k = 1; k <= 3; ++k) ++expected[prefix + " " + std::to_string(k)];
        }
        // A reader's output stays empty unless something goes wrong: search and list discard their
        // results and echo a word on failure, and check prints only what it finds.
        for (int r = 0; r < crowd.readers; ++r)
            script += "(for i in 1 2 3; do " LOMI_CATALOGUE_PROGRAM
                      " search --min A=1 > /dev/null || echo search; " LOMI_CATALOGUE_PROGRAM
                      " list > /dev/null || echo list; " LOMI_CATALOGUE_PROGRAM " check || echo check; done) > reader" +
                      std::to_string(r) + ".txt 2> reader" + std::to_string(r) + ".err & ";
        // The wait keeps the shell until the last background process has ended, so the files read
        // below are complete.
        ASSERT_EQ(shell(script + "wait"), 0);
        for (int w = 0; w < crowd.batchWriters; ++w)
            ASSERT_EQ(slurp(scratch_ / ("status" + std::to_string(w))), "0\n")
                << slurp(scratch_ / ("err" + std::to_string(w) + ".txt"));
        if (crowd.sizing) {
            ASSERT_EQ(slurp(scratch_ / "statuss"), "0\n") << slurp(scratch_ / "errs.txt");
        }
        for (int r = 0; r < crowd.readers; ++r) {
            EXPECT_EQ(slurp(scratch_ / ("reader" + std::to_string(r) + ".txt")), "") << "reader " << r;
            // A reader may only have had to wait for a writer.
            std::istringstream said(slurp(scratch_ / ("reader" + std::to_string(r) + ".err")));
            for (std::string line; std::getline(said, line);)
                EXPECT_EQ(line, "lomi-catalogue: another process is using the catalogue: waiting for it");
        }
        const Outcome check = call({"check"});
        ASSERT_EQ(check.status, exitOk) << check.out;
        // Comparing whole maps catches a lost profile, a doubled one and one that nobody reported.
        ASSERT_EQ(listedNames(), expected);
    }
}

// The first crowd ends with 6 * 2 * 6 = 72 profiles, the second with 5 * (3 * 6 + 3) = 105. The
// lambda names the tests after the crowd, so what may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Crowds, SideBySide,
                         ::testing::Values(Crowd{"TwoWritersTwoReaders", 2, false, 2, 6},
                                           Crowd{"FourWritersWithSizingAndThreeReaders", 3, true, 3, 5}),
                         [](const auto& info) { return std::string(info.param.what); });

// Another opener keeps the catalogue: each command says that it waits, then
// that it waited in vain, and changes nothing.
TEST_F(SharedCatalogue, ACommandThatWaitsInVainSaysSoAndChangesNothing) {
    ASSERT_EQ(call({"add", "KEPT", "1", "B=100", "F=10", "H=100", "T=10"}).status, exitOk);
    const std::string p2 = slurp(drive_.hostPath("\\varno\\p2.shp"));
    struct Case {
        std::vector<std::string> arguments;
        // The weakest lock that stands in the command's way. Commands that write are stopped even
        // by a shared lock; those that read are stopped only by an exclusive one.
        platform::LockMode held;
    };
    const std::vector<Case> cases = {
        {{"add", "NEW", "1", "B=100", "F=10", "H=100", "T=10"}, platform::LockMode::Shared},
        {{"rebuild"}, platform::LockMode::Shared},
        {{"repair"}, platform::LockMode::Shared},
        {{"list"}, platform::LockMode::Exclusive},
        {{"search"}, platform::LockMode::Exclusive},
        {{"check"}, platform::LockMode::Exclusive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        // Declared inside the loop so that each case starts without the lock of the case before.
        // Holder and command share this one process, so the lock has to conflict between two
        // openers in the same process too.
        platform::HostFileLock other;
        ASSERT_EQ(lomi::catalogue::lockCatalogue(drive_, c.held, {}, other), platform::LockStatus::Held);
        // The 30 ms return in the message below as 0.03 s.
        const Outcome refused = call(c.arguments, "", std::chrono::milliseconds(30));
        EXPECT_EQ(refused.status, exitFailed);
        EXPECT_NE(refused.err.find("waiting for it"), std::string::npos) << refused.err;
        // check reports on its output, where its findings go; the other commands report the vain
        // wait on the error stream.
        if (c.arguments[0] == "check")
            EXPECT_NE(refused.out.find("locked; nothing was checked"), std::string::npos) << refused.out;
        else
            EXPECT_NE(refused.err.find("another process kept the catalogue for 0.03 s"), std::string::npos)
                << refused.err;
        EXPECT_EQ(slurp(drive_.hostPath("\\varno\\p2.shp")), p2);
    }
}

TEST_F(SharedCatalogue, RepairSalvagesADamagedCatalogueThatCheckAndAddPointTo) {
    // Both profiles are of type 4, so they are records 0 and 1 of p3.
    ASSERT_EQ(call({"add", "--batch"}, "I1 " + shapes[1] + "\nI2 " + shapes[1] + "\n").status, exitOk);
    // The count says 150, the records past the two are zero bytes.
    const fs::path p3 = drive_.hostPath("\\varno\\p3.shp");
    // Sized for 150 records of 202 bytes after the 4-byte head, 30304 bytes in all. The part added
    // by the resize reads as zeros.
    fs::resize_file(p3, 4 + 150 * 202);
    {
        // Opening for both reading and writing keeps the content, where writing alone would empty
        // the file. The braces around it close the file, so the new count is on the drive before
        // check runs.
        std::fstream file(p3, std::ios::in | std::ios::out | std::ios::binary);
        // The count is stored low byte first: 0x96 is 150. The length is given because the second
        // byte is zero and would end a C string.
        file.write("\x96\x00", 2);
    }
    const Outcome check = call({"check"});
    EXPECT_EQ(check.status, exitFailed);
    // Records are counted from 0, so record 2 is the first one past the two real profiles.
    EXPECT_NE(check.out.find("\\varno\\p3.shp: a record's type is not of the file's family (record 2); "
                             "lomi-catalogue repair keeps its sound records"),
              std::string::npos)
        << check.out;
    const Outcome add = call({"add", "I3", "4", "B=200", "F=15", "C=180", "S=9", "H=200", "T=15"});
    EXPECT_EQ(add.status, exitFailed);
    EXPECT_NE(add.err.find("nothing stored: \\varno\\p3.shp is damaged"), std::string::npos) << add.err;

    const Outcome repair = call({"repair"});
    EXPECT_EQ(repair.status, exitOk) << repair.err;
    // 2 records kept and 148 dropped, 2 to 149, make up the 150 counted. The other two files are
    // empty but sound and are reported as well.
    EXPECT_EQ(repair.out,
              "\\varno\\p2.shp: sound, 0 records kept\n"
              "\\varno\\p3.shp: kept 2 of the 150 records it counted\n"
              "\\varno\\p3.shp: dropped records 2-149: zero-filled\n"
              "\\varno\\p4.shp: sound, 0 records kept\n");
    EXPECT_EQ(call({"check"}).status, exitOk);
    // The same add that was refused before the repair now goes through, and the list below shows
    // it beside the two salvaged profiles.
    EXPECT_EQ(call({"add", "I3", "4", "B=200", "F=15", "C=180", "S=9", "H=200", "T=15"}).status, exitOk);
    EXPECT_EQ(listedNames(), (std::map<std::string, int>{{"I1", 1}, {"I2", 1}, {"I3", 1}}));
}

TEST_F(SharedCatalogue, ABatchNameMayHoldAQuoteWrittenTwice) {
    // Inside a quoted name two quotes stand for one, so the batch lines hold SAY "I" and a name
    // that is a single quote.
    const Outcome added = call({"add", "--batch"}, "\"SAY \"\"I\"\"\" " + shapes[0] + "\n\"\"\"\" " + shapes[0] + "\n");
    EXPECT_EQ(added.status, exitOk) << added.err;
    // The backslashes belong to the expected text, because listedNames() leaves the JSON escapes
    // in place.
    EXPECT_EQ(listedNames(), (std::map<std::string, int>{{"SAY \\\"I\\\"", 1}, {"\\\"", 1}}));
}

}  // namespace
}  // namespace lomi::cli::catalogue
