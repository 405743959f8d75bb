#include "output/listing_command.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "design/current_profile.h"
#include "graphics/platform/printer.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/tests/text_screen_fixture.h"
#include "graphics/screen_services/text_screen.h"
#include "graphics/screen_services/units.h"
#include "output/dxf_command.h"
#include "output/listing.h"
#include "section/dimension_rules.h"
#include "section/families.h"
#include "tests/support/test_names.h"

namespace lomi::output {
namespace {

namespace fs = std::filesystem;
using section::Dimension;

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines as the printer receives them: each line, a line feed, a carriage return.
std::string printed(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\n\r";
    return bytes;
}

// A headless PC with the delivered messages, run in the test's scratch
// folder, which stands for the directory lomi was started in.
class ListingTest : public services::testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        useDeliveredMessages("en");
        previous_ = fs::current_path();
        fs::current_path(driveRoot);
        design::profileStore() = section::ProfileStore{};
        design::dimensionMemory() = section::DimensionMemory{};
    }
    void TearDown() override {
        fs::current_path(previous_);
        design::profileStore() = section::ProfileStore{};
        design::dimensionMemory() = section::DimensionMemory{};
        ShellTest::TearDown();
    }

    void start(const std::string& keys, const std::array<std::string, 3>& printers = {}) {
        startPc(keys);
        std::string error;
        ASSERT_TRUE(platform::pc().printers().configure(printers, error)) << error;
        ASSERT_TRUE(services::setUpTextScreen());
        ASSERT_TRUE(services::loadResidentTexts());
    }

    // Makes a type-4 profile the current one, as the design command leaves it.
    void designBeam() {
        section::DimensionSet beam = section::makeDimensionSet(section::Family::P3);
        for (auto [d, value] : {std::pair{Dimension::B, 100.0},
                                {Dimension::F, 10.0},
                                {Dimension::C, 120.0},
                                {Dimension::S, 12.0},
                                {Dimension::H, 150.0},
                                {Dimension::T, 15.0}})
            beam.set(d, value);
        section::applyDerivedDimensions(4, beam);
        beam.set(Dimension::Throat, section::defaultWeldThroat(beam));
        section::ProfileStore& store = design::profileStore();
        ASSERT_TRUE(store.replace());
        store.setCurrentType(4);
        section::SectionOutline outline;
        ASSERT_EQ(section::computeProfile(beam, 4, store.record(), outline), section::statusOk);
        section::setRecordName(store.record(), "I 150");
        design::dimensionMemory().set(beam);
    }

    std::vector<std::string> expectedLines() const {
        const section::ProfileStore& store = design::profileStore();
        return listingLines(
            {store.record(), 4, design::dimensionMemory().get(section::Family::P3), services::currentFactor()});
    }

    // The listing file as written: every line ended by CR LF.
    static std::string fileBytes(const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\r\n";
        return bytes;
    }

    fs::path previous_;
};

TEST_F(ListingTest, EnterWritesLomiLstAndPrintsItOnTheReadyPort) {
    designBeam();
    services::setCurrentUnit(1);
    start("Enter", {"", "file:" + (driveRoot / "lpt2.txt").string(), ""});
    EXPECT_EQ(listingCommand(), 0);  // no wait for a key after the printing
    const std::vector<std::string> lines = expectedLines();
    EXPECT_EQ(lines[148], services::readMessage(194) + "cm");
    EXPECT_EQ(lines[152], services::readMessage(199) + "I 150");
    EXPECT_EQ(slurp(driveRoot / "lomi.lst"), fileBytes(lines));
    EXPECT_EQ(slurp(driveRoot / "lpt2.txt"), printed(lines));
    const std::string bytes = std::to_string(fs::file_size(driveRoot / "lomi.lst"));
    EXPECT_EQ(services::takeOutcome(), "Listing in the file lomi.lst (" + bytes + " bytes), sent to the printer.");
}

// Nothing waits for a key: the menu says where the listing is.
TEST_F(ListingTest, WithoutAConnectedPortTheListingIsNotSentAndTheMenuSaysSo) {
    designBeam();
    start("Enter");
    EXPECT_EQ(listingCommand(), 0);
    EXPECT_EQ(slurp(driveRoot / "lomi.lst"), fileBytes(expectedLines()));
    const std::string bytes = std::to_string(fs::file_size(driveRoot / "lomi.lst"));
    EXPECT_EQ(services::takeOutcome(),
              "Listing in the file lomi.lst (" + bytes + " bytes), not printed: no LOMI_LPTn set.");
}

TEST_F(ListingTest, APortThatIsNotReadyBlinksTheNoticeAndTheFileIsComplete) {
    designBeam();
    start("Enter Space", {"file:" + (driveRoot / "no-such-folder" / "lpt1.txt").string(), "", ""});
    EXPECT_EQ(listingCommand(), 0);
    EXPECT_EQ(services::takeOutcome(), "");
    const services::testing::Snapshot& notice = snapshots().back();
    const std::string text = services::residentText(11);
    const int column = 1 + services::centredColumn(static_cast<int>(text.size()));
    EXPECT_EQ(notice.text(13, column, static_cast<int>(text.size())), services::testing::fromCp437(text));
    // Blinking: the text is gone from the screen in the other half of the blink.
    const platform::Frame hidden = platform::pc().renderScreen(false, false);
    EXPECT_NE(hidden.pixels, notice.frame.pixels);
    EXPECT_EQ(slurp(driveRoot / "lomi.lst"), fileBytes(expectedLines()));
}

TEST_F(ListingTest, EscWritesNoFile) {
    designBeam();
    start("Esc");
    EXPECT_EQ(listingCommand(), 0);
    EXPECT_FALSE(fs::exists(driveRoot / "lomi.lst"));
}

TEST_F(ListingTest, WithoutACurrentProfileNothingHappens) {
    start("");
    EXPECT_EQ(listingCommand(), 0);
    EXPECT_TRUE(snapshots().empty());
    EXPECT_FALSE(fs::exists(driveRoot / "lomi.lst"));
}

TEST_F(ListingTest, AListingThatCannotBeWrittenIsAFatalStopWithStatusOne) {
    designBeam();
    fs::create_symlink("/dev/full", driveRoot / "full.lst");
    start("\"full.lst\" Enter \"y\"");
    const fs::path output = driveRoot / "stdout.txt";
    EXPECT_EXIT(
        {
            if (std::freopen(output.c_str(), "w", stdout) == nullptr) std::_Exit(99);
            listingCommand();
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(slurp(output), "Error writing on output file. Program aborted.\n");
}

// --- What the two output commands share: the file prompt -----------------------

// Every file under the folder with its bytes.
std::map<fs::path, std::string> contents(const fs::path& folder) {
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory()) files[entry.path()] = slurp(entry.path());
    return files;
}

struct OutputCommand {
    std::string what;
    int (*command)();
    int escaped;         // what the command returns when left with Esc
    int title;           // the resident text of the prompt's title
    int failedStatus;    // the exit status of a file that cannot be written
    std::string failed;  // and what it says on standard output
};

void PrintTo(const OutputCommand& c, std::ostream* os) { *os << c.what; }

const OutputCommand listingOutput{
    "Listing", listingCommand, 0, 6, 1, "Error writing on output file. Program aborted.\n"};
const OutputCommand drawingOutput{"Drawing", dxfDrawingCommand, 1, 5, 3, "ERROR\n"};

class OutputPrompt : public ListingTest, public ::testing::WithParamInterface<OutputCommand> {};

// Each prompt is titled with its command's menu entry, in either language.
TEST_P(OutputPrompt, IsTitledWithTheMenuEntry) {
    for (const char* language : {"it", "en"}) {
        useDeliveredMessages(language);
        services::closeMessageFile();
        designBeam();
        start("Esc");
        EXPECT_EQ(GetParam().command(), GetParam().escaped);
        const std::string title = services::residentText(GetParam().title);
        const services::testing::Snapshot& shown = snapshots().back();
        const int column = shown.firstNonBlank(6);
        EXPECT_EQ(shown.text(6, column, static_cast<int>(title.size())), services::testing::fromCp437(title))
            << language;
        EXPECT_EQ(column, 1 + services::centredColumn(static_cast<int>(title.size()))) << language;
        services::releaseResidentTexts();
    }
}

// A file that cannot be finished (a file size limit stands in for a full
// disk) ends the program as it always has, and the old file stays as it was,
// with nothing left beside it.
TEST_P(OutputPrompt, AFailingFileSystemLeavesTheOldFileByteForByte) {
    designBeam();
    const std::string old(50000, 'o');
    std::ofstream(driveRoot / "old.out", std::ios::binary) << old;
    start("\"old.out\" Enter \"y\"");
    const std::map<fs::path, std::string> before = contents(driveRoot);
    const fs::path output = driveRoot.parent_path() / (driveRoot.filename().string() + ".stdout");
    EXPECT_EXIT(
        {
            if (std::freopen(output.c_str(), "w", stdout) == nullptr) std::_Exit(99);
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = 4096;
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(98);
            GetParam().command();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(GetParam().failedStatus), "");
    EXPECT_EQ(slurp(output), GetParam().failed);
    fs::remove(output);
    EXPECT_EQ(contents(driveRoot), before);
}

// The menu the command returns to says which file it wrote and how big.
TEST_F(ListingTest, TheDrawingTellsItsFileAndSize) {
    designBeam();
    fs::create_directory(driveRoot / "out");
    start("\"out/i150.dxf\" Enter");
    EXPECT_EQ(dxfDrawingCommand(), 0);
    const std::string bytes = std::to_string(fs::file_size(driveRoot / "out" / "i150.dxf"));
    EXPECT_EQ(services::takeOutcome(), "DXF drawing written to the file out/i150.dxf (" + bytes + " bytes).");
}

INSTANTIATE_TEST_SUITE_P(Commands, OutputPrompt, ::testing::Values(listingOutput, drawingOutput),
                         [](const auto& info) { return info.param.what; });

struct DataFolderName {
    std::string what;
    std::string directory;  // the current directory, under the drive root
    std::string keys;       // the name typed
};

void PrintTo(const DataFolderName& n, std::ostream* os) { *os << n.what; }

class IntoTheDataFolder : public ListingTest,
                          public ::testing::WithParamInterface<std::tuple<OutputCommand, DataFolderName>> {};

// A name reaching into the data folder is refused on the status line and
// asked again; the drive's files stay as they were.
TEST_P(IntoTheDataFolder, IsRefusedAndAskedAgain) {
    const auto& [output, name] = GetParam();
    designBeam();
    std::ofstream(driveRoot / "varno" / "p2.shp", std::ios::binary) << "catalogue";
    fs::create_directory(driveRoot / "sub");
    fs::current_path(driveRoot / name.directory);
    start(name.keys + " Enter Esc");
    const std::map<fs::path, std::string> before = contents(driveRoot);
    EXPECT_EQ(output.command(), output.escaped);
    std::u32string status = snapshots().back().text(24, 2, 77);
    status.erase(0, status.find_first_not_of(U' '));
    status.erase(status.find_last_not_of(U' ') + 1);
    EXPECT_EQ(status, services::testing::fromCp437(services::readMessage(297)));
    EXPECT_EQ(contents(driveRoot), before);
}

INSTANTIATE_TEST_SUITE_P(
    Names, IntoTheDataFolder,
    ::testing::Combine(::testing::Values(listingOutput, drawingOutput),
                       ::testing::Values(DataFolderName{"MessageFile", "", "\"\\\\varno\\\\varno.msg\""},
                                         DataFolderName{"CatalogueInCapitals", "", "\"\\\\VARNO\\\\P2.SHP\""},
                                         DataFolderName{"DotDot", "sub", "\".\\\\..\\\\varno\\\\x\""},
                                         DataFolderName{"DriveLetter", "", "\"C:\\\\..\\\\VarNo\\\\new.dxf\""},
                                         DataFolderName{"RelativeInTheDataFolder", "varno", "\"varno.msg\""})),
    [](const auto& info) { return std::get<0>(info.param).what + std::get<1>(info.param).what; });

// --- Printing ------------------------------------------------------------------

struct Connection {
    std::string what;
    std::array<std::string, 3> ports;  // "@" stands for the scratch folder
    int result;
    std::string receivingFile;  // "" when nothing is printed
};

void PrintTo(const Connection& c, std::ostream* os) { *os << c.what; }

class Printing : public ListingTest, public ::testing::WithParamInterface<Connection> {};

// A long line goes out in pieces, and only the piece that ends it is
// followed by the carriage return.
const std::vector<std::string> sample = {"first line", "", std::string(100, 'x'), std::string(80, 'y'), "last"};

TEST_P(Printing, SendsEachLineThenLineFeedThenCarriageReturn) {
    const Connection& c = GetParam();
    std::array<std::string, 3> ports = c.ports;
    for (std::string& p : ports)
        for (std::size_t at; (at = p.find('@')) != std::string::npos;) p.replace(at, 1, driveRoot.string());
    start("", ports);
    platform::DosFile file;
    ASSERT_TRUE(file.open("sample.lst", "wt+"));
    ASSERT_TRUE(writeListing(file, sample));
    EXPECT_EQ(printListing(file), c.result);
    ASSERT_TRUE(file.close());
    EXPECT_EQ(slurp(driveRoot / "sample.lst"), fileBytes(sample));
    if (!c.receivingFile.empty()) {
        EXPECT_EQ(slurp(driveRoot / c.receivingFile), printed(sample));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ports, Printing,
    ::testing::Values(
        Connection{"File on LPT1", {"file:@/lpt1.txt", "", ""}, printDone, "lpt1.txt"},
        Connection{"First ready port", {"file:@/missing/lpt1.txt", "", "file:@/lpt3.txt"}, printDone, "lpt3.txt"},
        Connection{"Command that finishes when the job ends",
                   {"|cat > '@/spool' && mv '@/spool' '@/spooled.txt'", "", ""},
                   printDone,
                   "spooled.txt"},
        Connection{"No port connected", {"", "", ""}, printFailed, ""},
        Connection{"Port that cannot be opened", {"file:@/missing/lpt1.txt", "", ""}, printFailed, ""},
        Connection{"Printer failing while printing", {"file:/dev/full", "", ""}, printFailed, ""}),
    [](const auto& info) { return test_support::testName(info.param.what); });

}  // namespace
}  // namespace lomi::output
