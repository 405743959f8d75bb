// lomi-section --report: the calculation report of --check as a file, its
// statuses, and the report printed to PDF by a real browser (Debian's
// headless Chromium) and read back with poppler's pdftotext.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cli/common/exit_status.h"
#include "cli/tests/run_calculator.h"
#include "tests/support/delivered_drive.h"
#include "tests/support/temp_dir.h"

namespace lomi::section {
namespace {

namespace fs = std::filesystem;
using cli::exitBadInput;
using cli::exitCheckFails;
using cli::exitNotWritten;
using cli::exitOk;

std::string contentsOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A compact I in S355 that passes under these actions, and fails under ten
// times the moment.
const std::vector<std::string_view> beamColumn{"4",    "B=300",   "F=20",    "C=300",        "S=20",    "H=400",
                                               "T=16", "a=6",     "--grade", "S355",         "--check", "--ned",
                                               "1000", "--med-u", "300",     "--force-unit", "kN"};

class Report : public testing::Test {
protected:
    // The in-process PC reads the messages of the delivered drive.
    void SetUp() override { ASSERT_EQ(setenv("LOMI_DRIVE", test_support::deliveredDriveRoot().c_str(), 1), 0); }
    test_support::TestDirectory folder;
};

// Written whole beside the JSON; a failed check is reported all the same.
TEST_F(Report, WrittenWithTheJsonAndAFailedCheckStillReported) {
    const std::string file = (folder / "i400.html").string();
    std::string out, err;
    ASSERT_EQ(runCommand(with(beamColumn, {"--report", file, "--name", "I 400"}), "", out, err), exitOk) << err;
    EXPECT_NE(out.find("\"check\":{"), std::string::npos);
    const std::string html = contentsOf(file);
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("I 400"), std::string::npos);
    EXPECT_NE(html.find("</html>\n"), std::string::npos);

    const std::string failing = (folder / "fails.html").string();
    const std::vector<std::string_view> tooMuch{"4",    "B=300",        "F=20",    "C=300",    "S=20",    "H=400",
                                                "T=16", "a=6",          "--grade", "S355",     "--check", "--med-u",
                                                "3000", "--force-unit", "kN",      "--report", failing};
    EXPECT_EQ(runCommand(tooMuch, "", out, err), exitCheckFails) << err;
    EXPECT_NE(contentsOf(failing).find("class=\"governing\""), std::string::npos);
}

// Refused (2, nothing written, nothing printed) or not written (3, which
// wins over a failed check's 4).
TEST_F(Report, RefusedOrNotWritten) {
    const std::string inVarno = (test_support::deliveredDriveRoot() / "varno" / "report.html").string();
    const std::string blocked = (folder / "a-file" / "report.html").string();
    { std::ofstream(folder / "a-file") << "not a folder"; }
    struct Case {
        const char* what;
        std::vector<std::string_view> arguments;
        int status;
        const char* error;
    };
    const Case cases[] = {
        {"without the check it reports",
         {"4", "B=300", "F=20", "C=300", "S=20", "H=400", "T=16", "--report", "r.html"},
         exitBadInput,
         "--report needs --check"},
        {"of a batch",
         {"--batch", "--grade", "S355", "--check", "--report", "r.html"},
         exitBadInput,
         "--report writes one profile"},
        {"in the program's data folder", with(beamColumn, {"--report", inVarno}), exitBadInput,
         "lies in the data folder varno/"},
        {"into a folder that cannot be made", with(beamColumn, {"--report", blocked}), exitNotWritten, "cannot open"},
        {"not written wins over a failed check",
         {"4", "B=300", "F=20", "C=300", "S=20", "H=400", "T=16", "a=6", "--grade", "S355", "--check", "--med-u", "3e9",
          "--report", blocked},
         exitNotWritten,
         "cannot open"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(runCommand(c.arguments, "", out, err), c.status) << c.what << ": " << err;
        EXPECT_NE(err.find(c.error), std::string::npos) << c.what << ": " << err;
        if (c.status == exitBadInput) {
            EXPECT_TRUE(out.empty()) << c.what;
        }
    }
    EXPECT_FALSE(fs::exists(inVarno));
    EXPECT_FALSE(fs::exists("r.html"));
}

// A drive made before the report's texts keeps its old message file: the
// report says what to do and is not written (3), rather than stopping on a
// message the file does not hold as on a damaged file.
TEST(ReportOnAnOldDrive, SaysWhatToDoAndWritesNothing) {
    const test_support::TestDirectory folder;
    const fs::path drive = folder / "drive";
    test_support::copyDeliveredDrive(drive);
    // A message file of one empty message: its table ends at message 1.
    { std::ofstream(drive / "varno" / "varno.msg", std::ios::binary).write("\x04\0\0\0\0", 5); }
    std::string command = "cd " + test_support::shellQuoted(folder.path().string()) +
                          " && LOMI_DRIVE=" + test_support::shellQuoted(drive.string()) + " " +
                          test_support::shellQuoted(LOMI_SECTION_CALCULATOR);
    for (const std::string_view a : beamColumn) command += " " + test_support::shellQuoted(std::string(a));
    command += " --report r.html > out.txt 2> err.txt";
    EXPECT_EQ(test_support::runShell(command), exitNotWritten);
    const std::string err = contentsOf(folder / "err.txt");
    EXPECT_NE(err.find("is older than the report"), std::string::npos) << err;
    EXPECT_NE(err.find("varno.msg"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(folder / "r.html"));
}

// ---------------------------------------------------------------------------
// In a real browser

std::optional<fs::path> onPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const fs::path candidate = fs::path(rest.substr(0, colon)) / program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
    }
    return std::nullopt;
}

std::string withoutBlanks(const std::string& text) {
    std::string s;
    for (const char c : text)
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r' && c != '\f') s += c;
    return s;
}

using test_support::shellQuoted;

struct BrowserCase {
    const char* name;
    const char* language;  // of the drive's message file
    std::vector<std::string> arguments;
    int expectedPages;
    const char* title;     // the report's title in that language
    const char* pageWord;  // the footer's "page N of M"
    const char* ofWord;
    const char* governingWords;  // "governing check" in that language
};

// One report a kind of girder: a slender web that buckles in shear under a
// large moment (class 4), and a compact beam-column under N, M and V.
const BrowserCase browserCases[] = {
    {.name = "girder-shear-buckling",
     .language = "en",
     .arguments = {"4",    "B=300",   "F=20", "C=300",        "S=20",  "H=1000", "T=6",
                   "a=4",  "--grade", "S355", "--check",      "--ned", "100",    "--med-u",
                   "2200", "--ved",   "350",  "--force-unit", "kN",    "--name", "G 1000x300"},
     .expectedPages = 9,
     .title = "Calculation report",
     .pageWord = "page",
     .ofWord = "of",
     .governingWords = "governing check"},
    {.name = "beam-column",
     .language = "it",
     .arguments = {"4",   "B=300",   "F=20", "C=300",        "S=20",  "H=400",  "T=16",
                   "a=6", "--grade", "S355", "--check",      "--ned", "3000",   "--med-u",
                   "650", "--ved",   "900",  "--force-unit", "kN",    "--name", "I 400x300"},
     .expectedPages = 8,
     .title = "Relazione di calcolo",
     .pageWord = "pagina",
     .ofWord = "di",
     .governingWords = "verifica determinante"},
};

class InABrowser : public testing::TestWithParam<BrowserCase> {};

TEST_P(InABrowser, PrintsToPdfWithEveryClauseAndTheGoverningCheck) {
    const std::optional<fs::path> chromium = onPath("chromium");
    if (!chromium) GTEST_SKIP() << "Debian's chromium is not installed (scripts/deps installs it)";
    for (const char* tool : {"pdftotext", "pdfinfo", "pdftoppm"})
        ASSERT_TRUE(onPath(tool)) << tool << " is missing: scripts/deps installs poppler-utils";
    const BrowserCase& c = GetParam();
    const test_support::TestDirectory folder;
    const fs::path drive = folder / "drive";
    test_support::copyDeliveredDrive(drive);
    fs::copy_file(drive / "varno" / ("varno-" + std::string(c.language) + ".msg"), drive / "varno" / "varno.msg",
                  fs::copy_options::overwrite_existing);

    std::string command = "cd " + shellQuoted(folder.path().string()) +
                          " && LOMI_DRIVE=" + shellQuoted(drive.string()) + " LOMI_CLOCK=2027-01-04T09:30:00 " +
                          shellQuoted(LOMI_SECTION_CALCULATOR);
    for (const std::string& a : c.arguments) command += " " + shellQuoted(a);
    command += " --report report.html > check.json 2> stderr.txt";
    const int status = test_support::runShell(command);
    ASSERT_TRUE(status == cli::exitOk || status == cli::exitCheckFails) << contentsOf(folder / "stderr.txt");

    // A fresh profile for every run; the sandbox cannot start as root.
    const fs::path profile = folder / "browser-profile";
    std::string print = "cd " + shellQuoted(folder.path().string()) + " && HOME=" + shellQuoted(profile.string()) +
                        " timeout 120 " + shellQuoted(chromium->string()) +
                        " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
                        " --disable-component-update --disable-sync --no-pdf-header-footer --user-data-dir=" +
                        shellQuoted(profile.string()) + " --print-to-pdf=report.pdf";
    if (geteuid() == 0) print += " --no-sandbox";
    print += " " + shellQuoted("file://" + (folder / "report.html").string()) + " > browser.txt 2>&1";
    ASSERT_EQ(test_support::runShell(print), 0) << contentsOf(folder / "browser.txt");
    ASSERT_TRUE(fs::exists(folder / "report.pdf")) << contentsOf(folder / "browser.txt");

    const std::string at = "cd " + shellQuoted(folder.path().string()) + " && ";
    ASSERT_EQ(test_support::runShell(at + "pdfinfo report.pdf > info.txt"), 0);
    std::smatch pages;
    const std::string info = contentsOf(folder / "info.txt");
    ASSERT_TRUE(std::regex_search(info, pages, std::regex("Pages:\\s+(\\d+)"))) << info;
    const int pageCount = std::stoi(pages[1]);
    // Fonts and browser updates move a page break or two.
    EXPECT_LE(std::abs(pageCount - c.expectedPages), 1) << pageCount << " pages";

    ASSERT_EQ(test_support::runShell(at + "pdftotext -enc UTF-8 report.pdf report.txt"), 0);
    const std::string text = withoutBlanks(contentsOf(folder / "report.txt"));
    EXPECT_NE(text.find(withoutBlanks(c.title)), std::string::npos);
    // Every clause the JSON names, and the governing check by its id.
    const std::string json = contentsOf(folder / "check.json");
    const std::regex clause("\"clause\":\"([^\"]+)\"");
    std::set<std::string> clauses;
    for (auto m = std::sregex_iterator(json.begin(), json.end(), clause); m != std::sregex_iterator(); ++m)
        clauses.insert((*m)[1]);
    ASSERT_GE(clauses.size(), 5u) << json;
    for (const std::string& name : clauses) EXPECT_NE(text.find(withoutBlanks(name)), std::string::npos) << name;
    // The result's line of the governing check, read as the page lays it out.
    std::smatch governing;
    ASSERT_TRUE(std::regex_search(json, governing, std::regex("\"governing\":\"([^\"]+)\""))) << json;
    ASSERT_EQ(test_support::runShell(at + "pdftotext -layout -enc UTF-8 report.pdf laid-out.txt"), 0);
    const std::string laidOut = withoutBlanks(contentsOf(folder / "laid-out.txt"));
    EXPECT_NE(laidOut.find(withoutBlanks(c.governingWords) + governing[1].str() + "\xE2\x80\x93"), std::string::npos)
        << "the governing check " << governing[1];
    // The print footer: the profile's name and "page 1 of N" on the first page.
    EXPECT_NE(text.find(withoutBlanks(c.arguments.back())), std::string::npos);
    EXPECT_NE(text.find(c.pageWord + std::string("1") + c.ofWord + std::to_string(pageCount)), std::string::npos);

    // The first page as a picture, for a look (no comparison).
    fs::create_directories(LOMI_REPORT_PAGES);
    const fs::path png = fs::path(LOMI_REPORT_PAGES) / c.name;
    ASSERT_EQ(test_support::runShell(at + "pdftoppm -png -r 60 -f 1 -l 1 -singlefile report.pdf " +
                                     shellQuoted(png.string())),
              0);
    EXPECT_GT(fs::file_size(png.string() + ".png"), 1000u);
}

INSTANTIATE_TEST_SUITE_P(Reports, InABrowser, testing::ValuesIn(browserCases),
                         [](const testing::TestParamInfo<BrowserCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace lomi::section
