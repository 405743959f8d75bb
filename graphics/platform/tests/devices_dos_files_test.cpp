#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "graphics/platform/dos_files.h"
#include "tests/support/temp_dir.h"

namespace lomi::platform {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spill(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// A drive root holding "varno/varno.msg" and "Data/Sub/File.TXT".
class DosDriveTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_ / "varno");
        fs::create_directories(root_ / "Data" / "Sub");
        spill(root_ / "varno" / "varno.msg", "m");
        spill(root_ / "Data" / "Sub" / "File.TXT", "f");
    }

    const test_support::TestDirectory scratch_;
    const fs::path root_ = scratch_.path();
};

TEST_F(DosDriveTest, RootedNamesResolveUnderTheDriveRoot) {
    const DosDrive drive(root_);
    struct Case {
        std::string dos;
        fs::path host;  // relative to the root
    };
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
    fs::current_path(previous);
}

TEST_F(DosDriveTest, TextModeWritesAndReadsCarriageReturnLineFeed) {
    const DosDrive drive(root_);
    const std::string text = "a\nb\r\nc\rd\n";
    DosFile file;
    ASSERT_TRUE(file.open(drive, "\\out.txt", "w"));
    EXPECT_TRUE(file.writeText(text));
    EXPECT_EQ(file.tell(), 12);  // file bytes, as DOS counts them
    EXPECT_EQ(file.length(), 12);
    EXPECT_TRUE(file.close());
    EXPECT_EQ(slurp(root_ / "out.txt"), "a\r\nb\r\r\nc\rd\r\n");

    ASSERT_TRUE(file.open(drive, "\\OUT.TXT", "rt"));
    std::string back(32, '\0');
    back.resize(file.read(back.data(), back.size()));
    EXPECT_EQ(back, text);

    // Binary mode sees the bytes as they are, both ways.
    ASSERT_TRUE(file.open(drive, "\\out.txt", "rb"));
    std::string raw(32, '\0');
    raw.resize(file.read(raw.data(), raw.size()));
    EXPECT_EQ(raw, slurp(root_ / "out.txt"));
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
    EXPECT_EQ(file.tell(), 7);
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
    EXPECT_FALSE(file.isOpen());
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
    EXPECT_FALSE(file.close());

    ASSERT_TRUE(file.open(drive, "\\dev\\full", "wb"));
    EXPECT_EQ(file.write("abc", 3), 3u);
    EXPECT_FALSE(file.close());
    EXPECT_TRUE(file.close());  // closing again: nothing open, nothing lost
}

}  // namespace
}  // namespace lomi::platform
