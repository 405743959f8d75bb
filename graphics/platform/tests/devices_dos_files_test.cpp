/*
 * Exercises DOS file access on real host files: DosDrive turns a DOS name into a host path, and
 * DosFile opens, reads and writes the file behind it. Each fixture test gets its own small drive
 * root, and results are mostly checked by reading the host file's raw bytes, past the text
 * translation of DosFile. The later tests cover replacing outputs, where the old file must stay
 * untouched until a commit or close succeeds. Tests that change the current directory put it back,
 * since it belongs to the whole process.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "graphics/platform/dos_files.h"
#include "tests/support/temp_dir.h"

namespace lomi::platform {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps carriage returns visible, so tests can compare exact bytes; a missing file
// reads as an empty string.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the next line runs.
void spill(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// A drive root holding "varno/varno.msg" and "Data/Sub/File.TXT".
class DosDriveTest : public testing::Test {
protected:
    // The upper and lower case of these names is mixed on purpose: a DOS name in any case has to
    // find the spelling used here.
    void SetUp() override {
        fs::create_directories(root_ / "varno");
        fs::create_directories(root_ / "Data" / "Sub");
        spill(root_ / "varno" / "varno.msg", "m");
        spill(root_ / "Data" / "Sub" / "File.TXT", "f");
    }

    const test_support::TestDirectory scratch_;
    // Must stay below scratch_, because members are initialised in the order of their declaration
    // and this one reads it.
    const fs::path root_ = scratch_.path();
};

TEST_F(DosDriveTest, RootedNamesResolveUnderTheDriveRoot) {
    const DosDrive drive(root_);
    struct Case {
        std::string dos;
        fs::path host;  // relative to the root
    };
    // Parts that exist take the host's spelling, while parts that do not exist keep the spelling
    // asked for, as in NEW/Dir/FILE. A ".." at the root stays at the root, so a name cannot climb
    // out of the drive. In the last row the name is 16 characters, then a NUL and "junk", 21 in
    // all; the name ends at the NUL.
    const Case cases[] = {
        {"\\varno\\varno.msg", "varno/varno.msg"},
        {"\\VARNO\\VARNO.MSG", "varno/varno.msg"},
        {"C:\\varno\\varno.msg", "varno/varno.msg"},
        {"c:/DATA/sub/file.txt", "Data/Sub/File.TXT"},
        {"\\Data/SUB\\FILE.txt", "Data/Sub/File.TXT"},
        {"\\\\varno\\\\.\\varno.msg", "varno/varno.msg"},
        {"\\..\\..\\varno\\varno.msg", "varno/varno.msg"},
        {"\\varno\\..\\..\\..\\etc\\passwd", "etc/passwd"},
        {"\\VARNO\\A.NDX", "varno/A.NDX"},
        {"\\NEW\\Dir\\FILE", "NEW/Dir/FILE"},
        {std::string("\\varno\\varno.msg\0junk", 21), "varno/varno.msg"},
    };
    for (const Case& c : cases) EXPECT_EQ(drive.hostPath(c.dos), root_ / c.host) << c.dos;
    EXPECT_EQ(drive.hostPath("\\"), root_);
    EXPECT_EQ(drive.hostPath("C:\\..\\"), root_);
}

TEST_F(DosDriveTest, OtherNamesAreRelativeToTheCurrentDirectory) {
    const fs::path previous = fs::current_path();
    fs::current_path(root_ / "Data");
    // The root does not exist, so a name wrongly resolved under it would show at once. "C:"
    // without a backslash after it also means the current directory.
    const DosDrive drive("/nowhere");
    struct Case {
        std::string dos;
        fs::path host;
    };
    const Case cases[] = {
        {"lomi.dxf", "lomi.dxf"},
        {"C:lomi.lst", "lomi.lst"},
        {"SUB\\FILE.TXT", "Sub/File.TXT"},
        {"sub/new.dxf", "Sub/new.dxf"},
        {"..\\varno\\VARNO.MSG", "../varno/varno.msg"},
    };
    for (const Case& c : cases) EXPECT_EQ(drive.hostPath(c.dos), c.host) << c.dos;
    // The current directory is shared by the whole process, so later tests would start from the
    // wrong place without this.
    fs::current_path(previous);
}

TEST_F(DosDriveTest, TextModeWritesAndReadsCarriageReturnLineFeed) {
    const DosDrive drive(root_);
    const std::string text = "a\nb\r\nc\rd\n";
    DosFile file;
    ASSERT_TRUE(file.open(drive, "\\out.txt", "w"));
    EXPECT_TRUE(file.writeText(text));
    // The text has 9 characters and 3 line feeds; each line feed gains a carriage return, which
    // makes 12 bytes. The "\r\n" already in the text becomes "\r\r\n" and reads back as "\r\n", so
    // nothing is lost.
    EXPECT_EQ(file.tell(), 12);  // file bytes, as DOS counts them
    EXPECT_EQ(file.length(), 12);
    EXPECT_TRUE(file.close());
    EXPECT_EQ(slurp(root_ / "out.txt"), "a\r\nb\r\r\nc\rd\r\n");

    ASSERT_TRUE(file.open(drive, "\\OUT.TXT", "rt"));
    std::string back(32, '\0');
    // The buffer is larger than the file, so it is cut to the count that read returned.
    back.resize(file.read(back.data(), back.size()));
    EXPECT_EQ(back, text);

    // Binary mode sees the bytes as they are, both ways.
    ASSERT_TRUE(file.open(drive, "\\out.txt", "rb"));
    std::string raw(32, '\0');
    raw.resize(file.read(raw.data(), raw.size()));
    EXPECT_EQ(raw, slurp(root_ / "out.txt"));
    // The file is still open for reading here; open has to work on a DosFile already in use.
    ASSERT_TRUE(file.open(drive, "\\bin.dat", "wb"));
    EXPECT_EQ(file.write(text.data(), text.size()), text.size());
    EXPECT_TRUE(file.close());
    EXPECT_EQ(slurp(root_ / "bin.dat"), text);
}

TEST_F(DosDriveTest, ReadLineStopsAtLineFeedOrLimitAndPositionsAreBytes) {
    spill(root_ / "lines.txt", "first\r\nsecond line\r\nlast\r");
    const DosDrive drive(root_);
    DosFile file;
    ASSERT_TRUE(file.open(drive, "\\lines.txt", "r"));
    std::string line;
    ASSERT_TRUE(file.readLine(line, 81));
    EXPECT_EQ(line, "first\n");
    // Positions count file bytes: "first" and its two line end bytes make 7, though the line read
    // has only 6 characters.
    EXPECT_EQ(file.tell(), 7);
    // The limit counts characters to be stored, without room for a terminator; the rest of the
    // line stays for the next call.
    ASSERT_TRUE(file.readLine(line, 6));
    EXPECT_EQ(line, "second");
    ASSERT_TRUE(file.readLine(line, 81));
    EXPECT_EQ(line, " line\n");
    ASSERT_TRUE(file.readLine(line, 81));
    EXPECT_EQ(line, "last\r");  // a lone carriage return stays
    EXPECT_FALSE(file.readLine(line, 81));
    EXPECT_TRUE(line.empty());

    ASSERT_TRUE(file.seek(7));
    ASSERT_TRUE(file.readLine(line, 81));
    EXPECT_EQ(line, "second line\n");
    // The last five bytes are "last\r", so this lands exactly on the start of the last line.
    ASSERT_TRUE(file.seek(-5, SEEK_END));
    ASSERT_TRUE(file.readLine(line, 81));
    EXPECT_EQ(line, "last\r");
}

TEST_F(DosDriveTest, UpdateModeSwitchesBetweenReadingAndWriting) {
    spill(root_ / "rec.dat", "ABCDEF");
    const DosDrive drive(root_);
    DosFile file;
    ASSERT_TRUE(file.open(drive, "\\rec.dat", "r+b"));
    char two[2];
    ASSERT_EQ(file.read(two, 2), 2u);
    // C streams need a repositioning between reading and writing, yet callers of DosFile do not
    // make one. "AB" is read, "xy" replaces "CD", and the next read goes on with "EF".
    EXPECT_EQ(file.write("xy", 2), 2u);
    ASSERT_EQ(file.read(two, 2), 2u);
    EXPECT_EQ(std::string(two, 2), "EF");
    EXPECT_EQ(file.length(), 6);
    EXPECT_TRUE(file.close());
    EXPECT_EQ(slurp(root_ / "rec.dat"), "ABxyEF");
}

TEST_F(DosDriveTest, OpenRefusesBadModesDirectoriesAndMissingFiles) {
    const DosDrive drive(root_);
    DosFile file;
    for (const char* mode : {"r", "rb", "rt", "r+b", "rb+", "a+t", "w+"}) {
        EXPECT_TRUE(file.open(drive, "\\varno\\varno.msg", mode)) << mode;
    }
    for (const char* mode : {"", "x", "rbt", "r++", "rw", "br"}) {
        EXPECT_FALSE(file.open(drive, "\\varno\\varno.msg", mode)) << mode;
    }
    EXPECT_FALSE(file.open(drive, "\\varno", "r"));
    EXPECT_FALSE(file.open(drive, "\\varno\\missing.ndx", "rb"));
    EXPECT_FALSE(file.open(drive, "\\nodir\\out.lst", "w"));
    // The last good mode left the file open, so this also shows that a failed open leaves nothing
    // open.
    EXPECT_FALSE(file.isOpen());
    // Without an open file a read gives 0 bytes and does not touch the buffer.
    EXPECT_EQ(file.read(nullptr, 4), 0u);
    EXPECT_EQ(file.tell(), -1);
}

// A full disk shows at the flush or the close, not at the buffered write.
TEST_F(DosDriveTest, FlushAndCloseReportAFullDisk) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const DosDrive drive("/");
    DosFile file;
    ASSERT_TRUE(file.open(drive, "\\dev\\full", "wb"));
    EXPECT_EQ(file.write("abc", 3), 3u);
    EXPECT_FALSE(file.flush());
    // A failed flush does not use up the error: the close reports the loss again.
    EXPECT_FALSE(file.close());

    // The second round leaves out the flush, so that the close alone has to find the failure.
    ASSERT_TRUE(file.open(drive, "\\dev\\full", "wb"));
    EXPECT_EQ(file.write("abc", 3), 3u);
    EXPECT_FALSE(file.close());
    EXPECT_TRUE(file.close());  // closing again: nothing open, nothing lost
}

// --- Outputs replaced whole or not at all ----------------------------------------

// The names in the folder, to see that nothing is left beside a file.
std::set<std::string> entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

TEST_F(DosDriveTest, AReplacingFileTakesThePlaceOfTheOldOneOnlyWhenFinished) {
    const DosDrive drive(root_);
    spill(root_ / "old.lst", "old bytes");
    // Only the owner gets access, which usually differs from what a new file is given, so lost
    // permissions would be noticed further down.
    fs::permissions(root_ / "old.lst", fs::perms::owner_read | fs::perms::owner_write);
    const std::set<std::string> before = entries(root_);

    DosFile file;
    // openReplacing returns an error code, so false means success, the reverse of open.
    ASSERT_FALSE(file.openReplacing(drive, "\\OLD.LST", "wt+"));
    EXPECT_TRUE(file.writeText("new\n"));
    EXPECT_EQ(slurp(root_ / "old.lst"), "old bytes") << "replaced before it was finished";
    file.discard();
    EXPECT_EQ(slurp(root_ / "old.lst"), "old bytes");
    EXPECT_EQ(entries(root_), before);

    {
        // Leaving the block destroys the object without commit or close, which must act like
        // discard.
        DosFile unfinished;
        ASSERT_FALSE(unfinished.openReplacing(drive, "\\old.lst", "wt"));
        EXPECT_TRUE(unfinished.writeText("new\n"));
    }
    EXPECT_EQ(slurp(root_ / "old.lst"), "old bytes") << "a file let go replaces nothing";
    EXPECT_EQ(entries(root_), before);

    // Committed, it can still be read back; the old file's permissions stay.
    ASSERT_FALSE(file.openReplacing(drive, "\\old.lst", "wt+"));
    EXPECT_TRUE(file.writeText("new\n"));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(slurp(root_ / "old.lst"), "new\r\n");
    // The position is still behind the written text, so it goes back to the start before reading.
    ASSERT_TRUE(file.seek(0));
    std::string line;
    ASSERT_TRUE(file.readLine(line, 81));
    EXPECT_EQ(line, "new\n");
    EXPECT_TRUE(file.close());
    EXPECT_EQ(fs::status(root_ / "old.lst").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(entries(root_), before);

    ASSERT_FALSE(file.openReplacing(drive, "\\new.lst", "w"));
    EXPECT_TRUE(file.writeText("n\n"));
    EXPECT_FALSE(fs::exists(root_ / "new.lst"));
    // close commits by itself: the new name appears only now.
    EXPECT_TRUE(file.close());
    EXPECT_EQ(slurp(root_ / "new.lst"), "n\r\n");
}

TEST_F(DosDriveTest, AReplacingFileThroughALinkReplacesWhatTheLinkNames) {
    const DosDrive drive(root_);
    fs::create_symlink("Data/Sub/File.TXT", root_ / "link.txt");
    // The target does not exist yet; the write has to create it and leave the link a link.
    fs::create_symlink(root_ / "Data" / "new.txt", root_ / "dangling.txt");
    DosFile file;
    for (const char* name : {"\\link.txt", "\\dangling.txt"}) {
        ASSERT_FALSE(file.openReplacing(drive, name, "wb")) << name;
        EXPECT_TRUE(file.writeText(name));
        EXPECT_TRUE(file.close());
    }
    EXPECT_TRUE(fs::is_symlink(root_ / "link.txt"));
    EXPECT_EQ(slurp(root_ / "Data" / "Sub" / "File.TXT"), "\\link.txt");
    EXPECT_TRUE(fs::is_symlink(root_ / "dangling.txt"));
    EXPECT_EQ(slurp(root_ / "Data" / "new.txt"), "\\dangling.txt");
    // Nothing may be left beside the link's target either.
    EXPECT_EQ(entries(root_ / "Data" / "Sub"), std::set<std::string>{"File.TXT"});
}

// A device is written in place, as before: its failure shows at the close.
TEST_F(DosDriveTest, AReplacingFileOnADeviceIsWrittenInPlace) {
    const DosDrive drive("/");
    DosFile file;
    ASSERT_FALSE(file.openReplacing(drive, "\\dev\\null", "wt"));
    EXPECT_TRUE(file.writeText("x\n"));
    EXPECT_TRUE(file.close());
    // The skip stands here so that the /dev/null part has already been checked on hosts without
    // /dev/full.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ASSERT_FALSE(file.openReplacing(drive, "\\dev\\full", "wt"));
    EXPECT_TRUE(file.writeText("x\n"));
    EXPECT_FALSE(file.close());
}

TEST_F(DosDriveTest, AReplacingFileThatCannotBeMadeGivesTheHostsReason) {
    const DosDrive drive(root_);
    DosFile file;
    EXPECT_EQ(file.openReplacing(drive, "\\nodir\\x", "w"), std::errc::no_such_file_or_directory);
    // A plain file used as a folder has its own error, different from a missing folder.
    EXPECT_EQ(file.openReplacing(drive, "\\varno\\varno.msg\\x", "w"), std::errc::not_a_directory);
    EXPECT_EQ(file.openReplacing(drive, "\\Data", "w"), std::errc::is_a_directory);
    EXPECT_EQ(file.openReplacing(drive, "\\x", "r"), std::errc::invalid_argument);
    EXPECT_FALSE(file.isOpen());
    // None of the failed attempts may leave a file behind.
    EXPECT_EQ(entries(root_), (std::set<std::string>{"Data", "varno"}));
}

// On a file system that stops taking bytes (a file size limit stands in for
// a full disk) the close fails and the old file stays byte for byte.
TEST_F(DosDriveTest, AReplacingFileThatCannotBeWrittenLeavesTheOldOne) {
    const DosDrive drive(root_);
    // Old and new contents use different letters, so even a partial overwrite would show.
    const std::string old(20000, 'o');
    spill(root_ / "old.dxf", old);
    // The block runs in a child process, so the size limit and the ignored signal do not reach the
    // other tests. Ignoring SIGXFSZ makes a write past 4096 bytes fail instead of killing the
    // child. Of 30000 bytes not all fit, so writeText and close must both report failure; exit
    // status 2 or 3 means the setup itself failed.
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = 4096;
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
            DosFile file;
            if (file.openReplacing(drive, "\\old.dxf", "wt")) std::_Exit(3);
            const std::string bytes(30000, 'n');
            const bool written = file.writeText(bytes);
            const bool closed = file.close();
            std::_Exit(!written && !closed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(slurp(root_ / "old.dxf"), old);
    EXPECT_EQ(entries(root_), (std::set<std::string>{"Data", "old.dxf", "varno"}));
}

TEST_F(DosDriveTest, TheDataFolderIsFoundThroughAnySpellingOfItsPath) {
    const DosDrive drive(root_);
    // Gives the data folder a second path, so a comparison of path texts alone would not be
    // enough.
    fs::create_directory_symlink(root_ / "varno", root_ / "Data" / "data");
    const fs::path previous = fs::current_path();
    struct Case {
        std::string dos;
        fs::path directory;  // the current one, under the root
        bool inside;
    };
    // The false rows include a name that merely begins with "varno" and a "varno" below another
    // folder, neither of which is the data folder.
    const Case cases[] = {
        {"\\varno\\varno.msg", "", true},
        {"\\VARNO\\P2.SHP", "", true},
        {"C:\\Data\\..\\VarNo\\new.dxf", "", true},
        {"\\varno", "", true},
        {".\\..\\varno\\x", "Data", true},
        {"varno.msg", "varno", true},
        {"data\\p3.shp", "Data", true},
        {"\\Data\\data\\p4.shp", "", true},
        {"\\varnox\\x", "", false},
        {"\\Data\\varno\\x", "", false},
        {"lomi.dxf", "", false},
        {"..\\lomi.dxf", "varno", false},
    };
    for (const Case& c : cases) {
        // Relative names depend on the current directory, so each row sets its own; an empty one
        // means the root.
        fs::current_path(root_ / c.directory);
        EXPECT_EQ(drive.inDataFolder(c.dos), c.inside) << c.dos << " from " << c.directory;
    }
    fs::current_path(previous);
    // Host paths follow the same rule: the ".." parts are resolved, the case is ignored, and the
    // file need not exist.
    EXPECT_TRUE(drive.hostFileInDataFolder(root_ / "Data" / "Sub" / ".." / ".." / "VARNO" / "x"));
    EXPECT_FALSE(drive.hostFileInDataFolder(root_ / "Data" / "Sub" / "File.TXT"));
}

}  // namespace
}  // namespace lomi::platform
