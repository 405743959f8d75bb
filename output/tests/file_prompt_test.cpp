#include "output/file_prompt.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/tests/text_screen_fixture.h"
#include "graphics/screen_services/text_screen.h"
#include "tests/support/test_names.h"

namespace lomi::output {
namespace {

namespace fs = std::filesystem;
using services::testing::CellColours;
using services::testing::Snapshot;

// Screen positions: work area row r is screen row r + 5, column c is c + 1.
constexpr int fieldRow = 10, fieldColumn = 38, promptEndColumn = 36, titleRow = 6;
// The last row of the work area, which says why a name is not taken.
constexpr int statusRow = 24;

// Runs the prompt in the test's scratch folder, which stands for the
// directory lomi was started in.
class FilePrompt : public services::testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        useDeliveredMessages("en");
        previous_ = fs::current_path();
        fs::current_path(driveRoot);
    }
    void TearDown() override {
        fs::current_path(previous_);
        ShellTest::TearDown();
    }

    // The name of the file opened, or "" when the prompt gave none.
    std::string prompt(const std::string& keys) {
        startPc(keys);
        EXPECT_TRUE(services::setUpTextScreen());
        EXPECT_TRUE(services::loadResidentTexts());  // the language of the yes key
        std::optional<OutputFile> output = outputFilePrompt("Title", "File name:", "lomi.lst", "wt+");
        if (!output) return "";
        EXPECT_TRUE(output->file.writeText("x\n"));
        EXPECT_TRUE(output->file.close());
        std::string opened;
        for (const auto& entry : fs::directory_iterator(driveRoot)) {
            if (entry.path().filename() == "varno") continue;
            EXPECT_TRUE(opened.empty()) << "a second file " << entry.path();
            opened = entry.path().filename().string();
        }
        return opened;
    }

    std::u32string field(std::size_t wait) const { return snapshots().at(wait).text(fieldRow, fieldColumn, 30); }

    // The status line at a wait for a key, without the blanks around it.
    std::u32string statusLine(std::size_t wait) const {
        std::u32string text = snapshots().at(wait).text(statusRow, 2, 77);
        text.erase(0, text.find_first_not_of(U' '));
        text.erase(text.find_last_not_of(U' ') + 1);
        return text;
    }

private:
    fs::path previous_;
};

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::u32string padded(std::u32string text) {
    text.resize(30, U' ');
    return text;
}

TEST_F(FilePrompt, ShowsTitlePromptAndProposedNameInTheirColours) {
    prompt("Right Enter");
    const services::ColourScheme& scheme = services::colours();
    const Snapshot& first = snapshots().at(0);
    EXPECT_EQ(first.text(titleRow, first.firstNonBlank(titleRow), 5), U"Title");
    EXPECT_EQ(first.firstNonBlank(titleRow), 1 + services::centredColumn(5));
    EXPECT_EQ(first.colours(titleRow, first.firstNonBlank(titleRow)).text, scheme.titleText);
    EXPECT_EQ(first.text(fieldRow, promptEndColumn - 9, 10), U"File name:");
    EXPECT_EQ(first.at(fieldRow, promptEndColumn - 10), U' ');
    EXPECT_EQ(first.colours(fieldRow, promptEndColumn).text, scheme.entryText);
    EXPECT_EQ(field(0), padded(U"lomi.lst"));
    EXPECT_EQ(first.colours(fieldRow, fieldColumn),
              (CellColours{scheme.fieldText, static_cast<int>(scheme.fieldBackground)}));
    // Editing shows the whole field highlighted.
    EXPECT_EQ(snapshots().at(1).colours(fieldRow, fieldColumn + 29).background, scheme.highlightBackground);
    EXPECT_EQ(snapshots().at(1).colours(fieldRow, fieldColumn).text, scheme.highlightText);
}

struct Typing {
    std::string what;
    std::string keys;
    std::string opened;  // "" when no file is opened
};

std::string repeated(const std::string& key, int times) {
    std::string keys;
    for (int k = 0; k < times; ++k) keys += key + " ";
    return keys;
}

void PrintTo(const Typing& t, std::ostream* os) { *os << t.what; }

class FileNameField : public FilePrompt, public ::testing::WithParamInterface<Typing> {};

TEST_P(FileNameField, OpensTheNameTyped) { EXPECT_EQ(prompt(GetParam().keys), GetParam().opened); }

INSTANTIATE_TEST_SUITE_P(
    Keys, FileNameField,
    ::testing::Values(
        Typing{"Enter first keeps the proposed name", "Enter", "lomi.lst"},
        Typing{"Esc first gives no file", "Esc", ""}, Typing{"Esc while editing gives no file", "\"abc\" Esc", ""},
        Typing{"Printable first key replaces the whole name", "\"x.txt\" Enter", "x.txt"},
        Typing{"Right arrow first edits from the second character", "Right \"Y\" Enter", "lYmi.lst"},
        Typing{"Other keys before editing do nothing", "Left Tab key:1,0 Del Enter", "lomi.lst"},
        Typing{"Left and Backspace stop at the first character", "Right Left Left Backspace \"Z\" Enter", "Zomi.lst"},
        Typing{"Backspace at 15 of 20 pulls the rest left",
               "\"abcdefghijklmnopqrst\" Left Left Left Left Left Backspace Enter", "abcdefghijklmnpqrst"},
        Typing{"Typing at position 29 overwrites it again and again", repeated("Right", 40) + "\"abc\" Enter",
               "lomi.lst                     c"},
        Typing{"Tab while editing moves right and keeps the text", "\"ab\" Tab \"c\" Enter", "ab c"},
        Typing{"Inner blanks are kept, trailing ones dropped", "\"a b  \" Enter", "a b"},
        Typing{"A missing directory brings the field back", "\"nodir\\\\x\" Enter \"ok\" Enter", "ok"}),
    [](const auto& info) { return test_support::testName(info.param.what); });

TEST_F(FilePrompt, FieldComesBackWithTheNameTypedWhenTheFileCannotBeOpened) {
    EXPECT_EQ(prompt("\"nodir\\\\x\" Enter Esc"), "");
    const services::ColourScheme& scheme = services::colours();
    // The last wait, before Esc, is the field shown again after the failed open.
    const std::size_t last = snapshots().size() - 1;
    EXPECT_EQ(field(last), padded(U"nodir\\x"));
    EXPECT_EQ(snapshots().at(last).colours(fieldRow, fieldColumn).text, scheme.fieldText);
}

// A name that cannot be created says why on the status line, in the words
// of the message file, and the field comes back with the name as typed.
struct Refusal {
    std::string what;
    std::string name;  // as typed, in key-script quoting
    int message;
    std::u32string shown;  // the field when it comes back
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }

class NotCreated : public FilePrompt, public ::testing::WithParamInterface<Refusal> {};

TEST_P(NotCreated, SaysWhyAndBringsTheFieldBack) {
    const Refusal& r = GetParam();
    std::ofstream(driveRoot / "afile") << "kept";
    fs::create_directory(driveRoot / "locked");
    fs::permissions(driveRoot / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    if (r.what == "A read-only folder" && ::geteuid() == 0) {
        fs::permissions(driveRoot / "locked", fs::perms::owner_all);
        GTEST_SKIP() << "a read-only folder takes new files from root";
    }
    EXPECT_EQ(prompt(r.name + " Enter Esc"), "");
    fs::permissions(driveRoot / "locked", fs::perms::owner_all);
    const std::size_t last = snapshots().size() - 1;
    EXPECT_EQ(statusLine(last), services::testing::fromCp437(services::readMessage(r.message)));
    const Snapshot& shown = snapshots().at(last);
    EXPECT_EQ(shown.colours(statusRow, shown.firstNonBlank(statusRow)).text, services::colours().attentionText % 16);
    EXPECT_EQ(field(last), padded(r.shown));
    EXPECT_TRUE(fs::is_empty(driveRoot / "locked"));
    EXPECT_EQ(std::distance(fs::directory_iterator(driveRoot), fs::directory_iterator()), 3) << "a file left behind";
}

INSTANTIATE_TEST_SUITE_P(Names, NotCreated,
                         ::testing::Values(Refusal{"A missing folder", "\"nodir\\\\x\"", 290, U"nodir\\x"},
                                           Refusal{"A path through a file", "\"afile\\\\x\"", 291, U"afile\\x"},
                                           Refusal{"A read-only folder", "\"locked\\\\x\"", 292, U"locked\\x"},
                                           Refusal{"The current folder", "\".\"", 293, U"."},
                                           Refusal{"Blanks", "\"   \"", 295, U""}),
                         [](const auto& info) { return test_support::testName(info.param.what); });

// An existing file is taken only after a yes on the status line; any other
// key brings the field back for another name.
TEST_F(FilePrompt, AnExistingFileIsReplacedOnlyAfterYes) {
    std::ofstream(driveRoot / "old.lst") << "old";
    for (const std::string no : {"\"n\"", "Down", "Esc"}) {
        EXPECT_EQ(prompt("\"old.lst\" Enter " + no + " Esc"), "") << no;
        const std::u32string question = services::testing::fromCp437(services::readMessage(298));
        EXPECT_EQ(statusLine(snapshots().size() - 2), question) << no;
        EXPECT_EQ(statusLine(snapshots().size() - 1), U"") << no;
        EXPECT_EQ(field(snapshots().size() - 1), padded(U"old.lst")) << no;
        EXPECT_EQ(slurp(driveRoot / "old.lst"), "old") << no;
    }
    EXPECT_EQ(prompt("\"old.lst\" Enter \"y\""), "old.lst");
    EXPECT_EQ(statusLine(snapshots().size() - 1), services::testing::fromCp437(services::readMessage(298)));
    EXPECT_EQ(slurp(driveRoot / "old.lst"), "x\r\n");
}

TEST_F(FilePrompt, ShowsTheTextAsEditedInTheHighlightColours) {
    EXPECT_EQ(prompt("\"abcd\" Left Left Backspace Tab \"x\" Esc"), "");
    // The last wait, before Esc: "b" removed, "c" kept by the tab, "d" overwritten.
    const Snapshot& last = snapshots().back();
    EXPECT_EQ(field(snapshots().size() - 1), padded(U"acx"));
    for (int p : {0, 2, 29})
        EXPECT_EQ(last.colours(fieldRow, fieldColumn + p).background, services::colours().highlightBackground) << p;
}

}  // namespace
}  // namespace lomi::output
