// What the three command-line programs share: --help and --version, the hint
// to --help on a refused command line, and the CSV table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/tests/empty_catalogue.h"
#include "cli/catalogue/catalogue_cli.h"
#include "cli/common/profile_csv.h"
#include "cli/section/section_cli.h"
#include "cli/size/size_cli.h"
#include "graphics/platform/dos_files.h"
#include "tests/support/temp_dir.h"

namespace lomi::cli {
namespace {

// What one run left behind. The status starts at -1, which no program can exit with, so an unset
// outcome cannot pass for success.
struct Outcome {
    int status = -1;
    std::string out, err;
};

using Program = std::function<Outcome(std::vector<std::string_view>)>;

// The input stream is empty, so a run that did read it would meet the end at once instead of
// waiting.
Outcome calculatorRun(std::vector<std::string_view> arguments) {
    std::istringstream in;
    std::ostringstream out, err;
    const int status = lomi::cli::section::run(arguments, in, out, err);
    return {status, out.str(), err.str()};
}

// The drive is a folder that does not exist: help, version and a refused option have to be
// answered before it is needed.
Outcome catalogueRun(std::vector<std::string_view> arguments) {
    std::istringstream in;
    std::ostringstream out, err;
    const int status = lomi::cli::catalogue::run(arguments, "/nonexistent/lomi", in, out, err);
    return {status, out.str(), err.str()};
}

Outcome sizeRun(std::vector<std::string_view> arguments) {
    std::ostringstream out, err;
    const int status = lomi::cli::size::run(arguments, {}, out, err);
    return {status, out.str(), err.str()};
}

// The name has to be exactly what the program prints of itself, as it is compared with the usage
// line, the version and the error prefix.
struct ProgramCase {
    const char* name;
    Program run;
    std::vector<std::string_view> unknownOption;
};

// std::function gives the three wrappers one type, so each test can loop over them. The unknown
// option follows otherwise ordinary words, and for the catalogue a command, since options are read
// after it.
const ProgramCase programs[] = {
    {"lomi-section", calculatorRun, {"4", "--colour"}},
    {"lomi-catalogue", catalogueRun, {"search", "--colour", "red"}},
    {"lomi-size", sizeRun, {"2", "B=100", "H=100", "--colour"}},
};

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
    std::string firstTable;
    for (const ProgramCase& program : programs) {
        SCOPED_TRACE(program.name);
        for (std::string_view help : {"--help", "-h"}) {
            const Outcome answer = program.run({help});
            EXPECT_EQ(answer.status, 0);
            // rfind with position 0 tests for a prefix: it can only match at the very start of the
            // text.
            EXPECT_EQ(answer.out.rfind(std::string("Usage: ") + program.name + " ", 0), 0u) << answer.out;
            for (const char* section :
                 {"\nOptions:\n", "\n  -h, --help ", "\n  -V, --version ", "\nEnvironment:\n",
                  "\nExit status, the same table for every lomi command:\n  lomi-section\n    0  ",
                  "\n  lomi-size\n    0  ", "\n  lomi-catalogue\n    0  ", "\n  lomi\n    0  ",
                  "\n    4  computed and printed, and a check of --check fails"})
                EXPECT_NE(answer.out.find(section), std::string::npos) << section;
            EXPECT_NE(answer.out.find(std::string("\nSee ") + program.name + "(1).\n"), std::string::npos);
            // Every program prints the same table.
            const std::string table = answer.out.substr(answer.out.find("\nExit status"));
            // The cut before "See" leaves out the line naming the manual page, which differs from
            // program to program and would spoil the comparison.
            const std::string tableOnly = table.substr(0, table.find("\nSee "));
            // The first help text, that of lomi-section, sets the standard; the later ones, with
            // --help and -h, are held against it.
            if (firstTable.empty()) firstTable = tableOnly;
            EXPECT_EQ(tableOnly, firstTable);
            EXPECT_EQ(answer.err, "");
        }
        for (std::string_view version : {"--version", "-V"}) {
            const Outcome answer = program.run({version});
            EXPECT_EQ(answer.status, 0);
            // LOMI_VERSION has to be a string literal, because it is joined to its neighbours at
            // compile time.
            EXPECT_EQ(answer.out, std::string(program.name) + " " LOMI_VERSION "\n");
            EXPECT_EQ(answer.err, "");
        }
    }
}

TEST(CommandLine, AnUnknownOptionPointsToHelp) {
    for (const ProgramCase& program : programs) {
        SCOPED_TRACE(program.name);
        const Outcome refused = program.run(program.unknownOption);
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.out, "");
        // The fault in one line and the pointer to --help, without the usage.
        EXPECT_EQ(refused.err, std::string(program.name) + ": unknown option \"--colour\"\nTry '" + program.name +
                                   " --help' for more information.\n");
    }
}

// --help and --version answer even where LOMI_DRIVE names no folder, and a
// command that works on the drive still refuses it.
TEST(CommandLine, TheCatalogueAnswersHelpWithoutADrive) {
    // These runs go through the shell and the real program, so the variable is set for that one
    // command and the environment of the test stays as it is.
    const std::string program = "LOMI_DRIVE=/nonexistent/lomi " LOMI_CATALOGUE_PROGRAM;
    EXPECT_EQ(std::system((program + " --help > /dev/null").c_str()), 0);
    EXPECT_EQ(std::system((program + " --version > /dev/null").c_str()), 0);
    // std::system returns a wait status, not the exit status: on Linux an exit with 2 comes back
    // as 512. Only a zero, as in the two lines above, can be compared directly.
    EXPECT_EQ(WEXITSTATUS(std::system((program + " list 2> /dev/null").c_str())), lomi::cli::exitBadInput);
}

// Splits at every comma and knows nothing of quotes, so a quoted field with a comma has to be
// removed first.
std::vector<std::string> cellsOf(const std::string& line) {
    std::vector<std::string> cells;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
    // getline reports no empty field after a final comma: "a,b," would give two cells, and this
    // line adds the third.
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

TEST(Csv, FieldsAreQuotedAsRfc4180Says) {
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"HE 200", "HE 200"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"ÄNGLE", "ÄNGLE"},
    };
    for (const auto& c : cases) {
        // The text already there has to survive, and the exact comparison also shows that the
        // function adds no separator of its own.
        std::string csv = "x,";
        lomi::cli::appendCsvField(csv, c.text);
        EXPECT_EQ(csv, std::string("x,") + c.written) << c.text;
    }
}

// One column a dimension label, the throat and a property, H twice; the
// row of a profile whose family lacks a dimension has an empty cell there.
TEST(Csv, HeaderAndRowHaveTheSameColumns) {
    std::string header;
    lomi::cli::appendCsvHeader(header, "name", true);
    ASSERT_EQ(header.substr(header.size() - 2), "\r\n");
    const std::vector<std::string> columns = cellsOf(header.substr(0, header.size() - 2));
    // Name, type, ten dimension labels and the throat, the properties, then N, Mu and Mv. The test
    // stops on a wrong count, because fixed positions are read next.
    ASSERT_EQ(columns.size(), 1u + 1 + 11 + lomi::section::propertyCount + 3);
    EXPECT_EQ(std::vector<std::string>(columns.begin(), columns.begin() + 13),
              (std::vector<std::string>{"name", "type", "B", "F", "C", "S", "H", "T", "L", "W", "X", "Z", "a"}));
    EXPECT_EQ(columns[13], "A");
    // The 13 columns before the properties have indexes 0 to 12, so the first property is at 13
    // and the 14th at 26. This H is not the dimension H at index 6.
    EXPECT_EQ(columns[13 + 13], "H");  // the overall height, 14th property
    EXPECT_EQ(std::vector<std::string>(columns.end() - 3, columns.end()), (std::vector<std::string>{"N", "Mu", "Mv"}));

    const std::vector<std::string_view> words{"2", "B=150", "F=15", "H=100", "T=10", "sl=7"};
    lomi::cli::ComputedProfile profile;
    std::string error, row;
    ASSERT_EQ(lomi::cli::computeWords(words, profile, error), lomi::cli::exitOk) << error;
    // The name contains a comma, so it has to come out quoted.
    ASSERT_EQ(lomi::cli::appendProfileCsv(profile, row, error, 355.0f, "T, 150"), 0) << error;
    ASSERT_EQ(row.substr(row.size() - 2), "\r\n");
    EXPECT_EQ(row.rfind("\"T, 150\",2,150,15,,,100,10,,", 0), 0u) << row;            // no C, S or L in family P2
    // The quoted name takes 8 characters and its comma one, hence 9; the 11 left out are those and
    // the two of the line end.
    const std::vector<std::string> cells = cellsOf(row.substr(9, row.size() - 11));  // without the quoted name
    EXPECT_EQ(cells.size() + 1, columns.size()) << row;
    // With the name gone the type is cell 0 and the throat cell 11. The leg sl=7 gives 7 / sqrt(2)
    // = 4.9497.
    EXPECT_EQ(cells[11], "4.949747468305833");  // the throat a, as the JSON writes it

    // A profile the rules do not classify gives no row, and says why.
    const std::vector<std::string_view> typeThree{"3", "B=150", "F=15", "H=100", "T=10", "W=20"};
    // Computing the profile succeeds; it is only the classification, asked for by the 355 below,
    // that refuses type 3.
    ASSERT_EQ(lomi::cli::computeWords(typeThree, profile, error), lomi::cli::exitOk) << error;
    std::string kept = "kept";
    EXPECT_EQ(lomi::cli::appendProfileCsv(profile, kept, error, 355.0f, "X"), 2);
    // The row text must be untouched on failure, so a caller can go on appending to the same table
    // without half a row in it.
    EXPECT_EQ(kept, "kept");
    EXPECT_NE(error.find("(message 243)"), std::string::npos) << error;
}

}  // namespace
}  // namespace lomi::cli
