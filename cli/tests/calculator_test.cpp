/*
 * Drives the section calculator through its text interfaces: one line of dimensions, a batch
 * stream, and whole command lines. Each test feeds typed input, then compares the exit status, the
 * JSON or CSV text and the error text with values worked out by hand, computed directly through
 * the section library, or taken from a first run. Several cases check that failed input leaves no
 * output behind, so the order in which the calculator validates, computes and writes matters as
 * much as the numbers. The batch tests use inputs large enough to be split into many chunks, and
 * pass a hook that observes or delays the threads computing them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/common/jobs.h"
#include "cli/section/section_cli.h"
#include "cli/tests/run_calculator.h"
#include "section/member_constants.h"
#include "section/tests/test_support.h"
#include "tests/support/delivered_drive.h"
#include "tests/support/temp_dir.h"
#include "tests/support/typed_lengths.h"

namespace lomi::section {
namespace {

using namespace testing;
using lomi::cli::exitBadInput;
using lomi::cli::exitOk;
using lomi::cli::section::calculateLine;
using test_support::refused;
using test_support::TypedLength;
using test_support::typedLengths;

TEST(Calculator, IWithDefaultWeld) {
    std::string json, error;
    ASSERT_EQ(calculateLine("4 B=150 F=15 C=180 S=10 H=100 T=10", json, error), exitOk) << error;
    // rfind from position 0 can match only at the start of the text, so this is a prefix test. It
    // stops at the key of the weld throat because its value is compared as a number further down.
    EXPECT_EQ(json.rfind("{\"type\":4,\"family\":\"P3\",\"dimensions\":{\"H\":100,\"T\":10,\"B\":150,"
                         "\"F\":15,\"C\":180,\"S\":10,\"W\":70,\"X\":85,\"a\":",
                         0),
              0u)
        << json;

    // The same section is built without the parser. The default throat depends on the plates, so
    // they must all be set before defaultWeldThroat is asked, and the throat must be set before
    // compute.
    DimensionSet d = dimensionsOf(4, {{D::B, 150}, {D::F, 15}, {D::C, 180}, {D::S, 10}, {D::H, 100}, {D::T, 10}});
    d.set(D::Throat, defaultWeldThroat(d));
    const Computed expected = compute(4, d);
    // Exact equality of doubles: the throat has to be printed with enough digits to read back
    // unchanged.
    EXPECT_EQ(numberAfter(json, "a"), d.get(D::Throat));

    // Every property, in order, reads back as the stored single-precision
    // value, and the object holds nothing else.
    const std::size_t properties = json.find("\"properties\":{");
    ASSERT_NE(properties, std::string::npos);
    // The 14 characters skipped are the length of the key with its quotes, colon and opening
    // brace. The text up to the next closing brace is then the inside of the object, which works
    // because the properties hold no nested object.
    const std::string members = json.substr(properties + 14, json.find('}', properties) - properties - 14);
    // One colon a member makes this a count of the members, so an extra property fails here even
    // though the loop below would pass over it.
    EXPECT_EQ(std::count(members.begin(), members.end(), ':'), static_cast<long>(propertyCount)) << members;
    std::size_t last = properties;
    for (std::size_t i = 0; i < propertyCount; ++i) {
        const std::string key = "\"" + std::string(propertyName(i)) + "\":";
        // Searching from the previous key's position makes the loop a check of order too: a key
        // printed too early is not found again.
        const std::size_t at = json.find(key, last);
        ASSERT_NE(at, std::string::npos) << key;
        last = at;
        // The printed number is read as a double and narrowed to float before comparing, since the
        // stored value is single precision and its shortest decimal need not equal it as a double.
        EXPECT_EQ(static_cast<float>(numberAfter(json, std::string(propertyName(i)), at)),
                  expected.record.properties.values[i])
            << propertyName(i);
    }
    EXPECT_EQ(json.back(), '}');
}

// The leg sl and the throat a describe the same weld, with a = sl/sqrt(2): a leg of 7 gives
// 4.949747468305833. The whole JSON texts must agree, so the conversion must give exactly the
// double that the typed throat parses to.
TEST(Calculator, WeldAsLegOrThroat) {
    std::string byLeg, byThroat, error;
    ASSERT_EQ(calculateLine("2 B=150 F=15 H=100 T=10 sl=7", byLeg, error), exitOk) << error;
    ASSERT_EQ(calculateLine("2 B=150 F=15 H=100 T=10 a=4.949747468305833", byThroat, error), exitOk);
    EXPECT_EQ(byLeg, byThroat);
    std::string zero;
    ASSERT_EQ(calculateLine("2 B=150 F=15 H=100 T=10 sl=0", zero, error), exitOk);
    // With a zero weld the area is that of the plates alone: 150 x 15 + 100 x 10 = 3250. A zero
    // leg is thus a valid entry and is not replaced by the default weld.
    EXPECT_EQ(numberAfter(zero, "A"), 3250);
}

// A box takes no weld, and its area is the sum of its four plates: 900 x 60 + 900 x 40 + 2 x 1500
// x 50 = 240000.
TEST(Calculator, BoxFromTheCommandLine) {
    std::string json, error;
    ASSERT_EQ(calculateLine("7 B=900 F=60 S=40 H=1500 T=50", json, error), exitOk) << error;
    EXPECT_EQ(numberAfter(json, "Z"), 800);
    EXPECT_EQ(numberAfter(json, "L"), 50);
    EXPECT_EQ(numberAfter(json, "A"), 240000);
    // A box typed with one decimal is not refused by binary rounding.
    ASSERT_EQ(calculateLine("7 B=50 F=5 S=5 H=200 T=10.1", json, error), exitOk) << error;
}

// Every line must be refused with a message naming what is wrong, from the type and the labels
// through the numbers to the geometric checks.
TEST(Calculator, BadInputIsNamed) {
    struct Case {
        const char* line;
        const char* says;
    };
    // The geometric rows sit beyond their limits: T = 30 against H/4 = 25, F = 40 against B/4 =
    // 37.5, and W = 141 against B - T = 140. The label W is unknown for type 2 but entered for
    // type 3, so which labels are accepted depends on the type.
    const Case cases[] = {
        {"", "no profile type"},
        {"0 B=1", "1 to 9"},
        {"10 B=1", "1 to 9"},
        {"x B=1", "1 to 9"},
        {"4 B=150 F=15 C=180 S=10 H=100", "missing T"},
        {"4 B=150 F=15 C=180 S=10 H=100 T=10 Q=3", "unknown label \"Q\""},
        {"2 B=150 F=15 H=100 T=10 W=70", "unknown label \"W\""},  // derived for type 2
        {"2 B=150 F=15 H=100 T=10 T=11", "given twice"},
        {"2 B=150 F=abc H=100 T=10", "not a finite number"},
        {"2 B=150 F=nan H=100 T=10", "not a finite number"},
        {"2 B=inf F=15 H=100 T=10", "not a finite number"},
        {"2 B=150 F= H=100 T=10", "not a finite number"},
        {"2 B=150 F=15 H=100 T=-10", "negative"},
        {"2 B=150 F=15 H=100 T=10 sl=-1", "negative"},
        {"2 B=150 F=15 H=100 T10", "LABEL=VALUE"},
        {"2 B=150 F=15 H=100 T=10 sl=5 a=3", "not both"},
        {"7 B=900 F=60 S=40 H=1500 T=50 sl=10", "no weld"},
        {"2 B=150 F=15 H=100 T=30", "T <= H/4 (message 25)"},
        {"2 B=150 F=40 H=100 T=10", "F <= B/4 (message 24)"},
        {"2 B=0 F=15 H=100 T=10", "B > 0 (message 3)"},
        {"3 B=150 F=15 H=100 T=10 W=141", "B - T >= W (message 11)"},
        {"9 B=400 F=20 C=300 S=10 H=800 T=10 L=12 W=50 X=20 Z=290", "(message 18)"},
    };
    for (const Case& k : cases) {
        // The marker text shows that a refused line leaves the caller's json untouched, rather
        // than cleared or half written.
        std::string json = "kept", error;
        EXPECT_EQ(calculateLine(k.line, json, error), exitBadInput) << k.line;
        EXPECT_NE(error.find(k.says), std::string::npos) << k.line << " -> " << error;
        EXPECT_EQ(json, "kept");
    }
}

// The editor's table of typed lengths, through the calculator.
TEST(Calculator, TypedLengths) {
    for (const TypedLength& row : typedLengths) {
        // A weld row types its text as the leg behind a fixed T=10, while any other row types it
        // as T itself. The rest of the section stays the same, so the outcome turns on the typed
        // text.
        const std::string line = std::string("2 B=150 F=15 H=100 T=") + (row.weld ? "10 sl=" : "") + row.typed;
        std::string json, error;
        const int status = calculateLine(line, json, error);
        if (row.accepted == refused) {
            EXPECT_EQ(status, exitBadInput) << row.name;
            // The refusal must carry this row's own message; a refusal for another reason does not
            // count.
            EXPECT_NE(error.find(row.calculatorSays), std::string::npos) << row.name << ": " << error;
        } else {
            ASSERT_EQ(status, exitOk) << row.name << ": " << error;
            // A typed leg is reported as a throat, hence the division by sqrt(2). Both sides are
            // compared exactly, without a tolerance.
            EXPECT_EQ(numberAfter(json, row.weld ? "a" : "T"), row.weld ? row.accepted / std::sqrt(2.0) : row.accepted)
                << row.name;
        }
    }
}

TEST(Calculator, BatchGoesOnPastBadLines) {
    std::istringstream in(
        "# girders of the hall\n"
        "4 B=150 F=15 C=180 S=10 H=100 T=10\n"
        "4 B=150 F=15 C=180 S=10 H=100 T=99\n"
        "\n"
        "   # the box of the crane way\r\n"
        "7 B=900 F=60 S=40 H=1500 T=50\r\n");
    std::ostringstream out, err;
    EXPECT_EQ(lomi::cli::section::runBatch(in, out, err), exitBadInput);
    const std::string text = out.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_NE(text.find("\"type\":7"), std::string::npos);
    EXPECT_EQ(err.str().rfind("line 3: ", 0), 0u) << err.str();  // comments and blanks keep the numbering
    // The box line ends in CRLF and follows an indented comment, so this also shows that a
    // trailing carriage return is not taken as part of T.
    EXPECT_EQ(err.str().find("line 6"), std::string::npos);
    EXPECT_EQ(err.str().find("line 1:"), std::string::npos);

    std::istringstream good("5 B=100 F=10 H=200 T=8\n");
    std::ostringstream out2, err2;
    EXPECT_EQ(lomi::cli::section::runBatch(good, out2, err2), exitOk);
    EXPECT_TRUE(err2.str().empty());
}

// However many jobs are asked for, the chunks are computed on at most one
// thread a core: more would only hold more chunks in memory.
TEST(Calculator, BatchComputesOnAtMostOneThreadACore) {
    std::string input;
    // At 23 bytes a line this makes 460000 bytes, enough for many chunks, so a batch that started
    // more threads than cores would have work to give them.
    for (int number = 0; number < 20000; ++number)
        input += "2 B=" + std::to_string(100 + number % 50) + " F=10 H=200 T=8\n";
    std::mutex mutex;
    std::set<std::thread::id> threads;
    const lomi::cli::section::ChunkHook hook = [&](long) {
        // Chunks can be computed at the same time, so the hook may be entered by several threads
        // at once and the set needs the lock.
        const std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
    };
    std::istringstream in(input);
    std::ostringstream out, err;
    EXPECT_EQ(lomi::cli::section::runBatch(in, out, err, {}, lomi::cli::maxJobs, {}, hook), exitOk);
    EXPECT_GE(threads.size(), 1u);
    // hardware_concurrency may return 0 when the number of cores is unknown; the limit is then one
    // thread.
    EXPECT_LE(threads.size(), std::max(1u, std::thread::hardware_concurrency()));
    const std::string text = out.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20000);
}

// Several chunks of input, with bad, blank and CRLF lines and a last line
// without its newline: every number of jobs writes the same bytes, and the
// errors name their lines in input order.
TEST(Calculator, BatchIsTheSameForAnyNumberOfJobs) {
    std::string input;
    std::vector<long> badLines;
    // Counts the lines that should give a result. It starts at 1 because the unterminated line is
    // added after the loop.
    long goodLines = 1;  // the last one
    for (long number = 1; number <= 25000; ++number) {
        const long size = 100 + number % 97;
        // No number up to 25000 is a multiple of both 701 and 113, whose product is 79213, so the
        // branches do not compete. They give 35 bad and 221 blank lines, which leaves 24744 good
        // ones in the loop and 24745 with the last line.
        if (number % 701 == 0) {
            input += "4 B=150 F=15 C=180 S=10 H=100 T=99\n";  // T <= H/4 fails
            badLines.push_back(number);
        } else if (number % 113 == 0) {
            input += " \t\r\n";
        } else if (number % 2 == 0) {
            input += "4 B=" + std::to_string(size) + " F=10 C=180 S=10 H=200 T=8\r\n";
            ++goodLines;
        } else {
            input += "7 B=" + std::to_string(size + 200) + " F=20 S=20 H=400 T=20\n";
            ++goodLines;
        }
    }
    input += "2 B=150 F=15 H=100 T=10";
    // Chunks of 8 to 16 KiB: many more of them than two jobs keep in flight
    // (four), so that chunks are used again.
    ASSERT_GT(input.size(), 4u << 17);

    using lomi::cli::section::OutputFormat;
    // Runs both formats with and without a yield strength, since fy adds the classes to each
    // result and so changes the length of what the chunks write.
    for (const auto& [fy, format] : {std::pair{std::optional<float>(), OutputFormat::Json},
                                     std::pair{std::optional<float>(355), OutputFormat::Json},
                                     std::pair{std::optional<float>(), OutputFormat::Csv},
                                     std::pair{std::optional<float>(355), OutputFormat::Csv}}) {
        SCOPED_TRACE(format == OutputFormat::Csv ? "CSV" : "JSON");
        std::string firstOut, firstErr;
        // One job must come first: its output becomes the reference that the runs with more jobs
        // are compared with.
        for (const auto& [jobs, heldBack] : {std::pair{1u, false}, std::pair{2u, true}, std::pair{3u, false},
                                             std::pair{8u, false}, std::pair{16u, false}}) {
            SCOPED_TRACE(jobs);
            std::istringstream in(input);
            std::ostringstream out, err;
            // Held back: the chunks after the first four, which reuse the
            // first ones' buffers, are computed 50 ms late, so that their
            // output must wait for them.
            std::atomic<int> taken = 0;
            // An empty hook leaves a run undisturbed; only the run with two jobs gets the delay.
            // The counter is atomic because the hook can be called from more than one thread, and
            // it is captured by reference, so it must outlive the batch.
            lomi::cli::section::ChunkHook hook;
            if (heldBack)
                hook = [&taken](long) {
                    if (++taken > 4) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                };
            EXPECT_EQ(lomi::cli::section::runBatch(in, out, err, fy, jobs, format, hook), exitBadInput);
            if (jobs == 1 && format == OutputFormat::Csv) {
                // The header, then a row a good line, each ending in CRLF;
                // the errors as with JSON.
                firstOut = out.str();
                firstErr = err.str();
                EXPECT_EQ(firstOut.rfind("type,B,", 0), 0u);
                EXPECT_EQ(firstOut.find("\r\n") + 2, firstOut.find("7,301,20,301,20,400,20,"));  // line 1 first
                EXPECT_EQ(firstOut.find(",N,Mu,Mv\r\n") != std::string::npos, fy.has_value());
                std::size_t rows = 0;
                // Counts the line feeds and checks that each has a carriage return before it. The
                // step past each match is what lets the search go on to the next one.
                for (std::size_t at = 0; (at = firstOut.find('\n', at)) != std::string::npos; ++at, ++rows)
                    EXPECT_EQ(firstOut[at - 1], '\r') << at;
                EXPECT_EQ(rows, static_cast<std::size_t>(goodLines) + 1);
                EXPECT_EQ(firstOut.substr(firstOut.size() - 2), "\r\n");
                // A refused line must leave no trace in the table, not even an empty row, so the
                // row number and the input line number differ after it.
                EXPECT_EQ(firstOut.find("T=99"), std::string::npos);
                EXPECT_NE(firstOut.find("\r\n2,150,15,"), std::string::npos);  // the last line, without newline
                EXPECT_EQ(std::count(firstErr.begin(), firstErr.end(), '\n'),
                          static_cast<std::ptrdiff_t>(badLines.size()));
            } else if (jobs == 1) {
                firstOut = out.str();
                firstErr = err.str();
                std::string expectedLines;
                // Both lists are joined without newlines, and each error is cut at its first " =
                // ", before the measured values. What is compared is the line numbers, their order
                // and the check that failed.
                for (long bad : badLines) expectedLines += "line " + std::to_string(bad) + ": check failed: T";
                std::string errorLines;
                std::istringstream errors(firstErr);
                for (std::string line; std::getline(errors, line);) errorLines += line.substr(0, line.find(" = "));
                EXPECT_EQ(errorLines, expectedLines);
                EXPECT_NE(firstOut.find("{\"type\":2,"), std::string::npos);  // the last line, without newline
                EXPECT_EQ(std::count(firstOut.begin(), firstOut.end(), '\n'), goodLines);
            } else {
                // The outputs are compared inside EXPECT_TRUE so that a mismatch does not print
                // both texts, which are very large; the errors are short enough for EXPECT_EQ to
                // show.
                EXPECT_TRUE(out.str() == firstOut);
                EXPECT_EQ(err.str(), firstErr);
            }
        }
    }
}

// --member-constants: one member after the 27 properties and before the
// classes, each constant as memberConstants gives it, in a single run and in
// a batch; without the option there is none.
TEST(Calculator, MemberConstantsFollowTheProperties) {
    // The weld is given as a=0 so that the section matches the one built directly below, and --fy
    // is there to make the classes appear after the constants.
    const std::vector<std::string_view> words{"4",      "B=400", "F=25", "C=250", "S=15",
                                              "H=1200", "T=8",   "a=0",  "--fy",  "355"};
    std::vector<std::string_view> asked = words;
    asked.push_back("--member-constants");
    std::string json, err;
    ASSERT_EQ(runCommand(asked, "", json, err), exitOk) << err;
    const std::size_t properties = json.find("\"properties\":{");
    // The leading brace in the searched text closes the object before, so a match shows that the
    // constants follow the properties directly, with no other member between them.
    const std::size_t member = json.find("},\"member_constants\":{");
    const std::size_t classes = json.find("},\"classification\":{");
    ASSERT_NE(member, std::string::npos) << json;
    EXPECT_LT(properties, member);
    EXPECT_LT(member, classes);

    const DimensionSet d =
        dimensionsOf(4, {{D::B, 400}, {D::F, 25}, {D::C, 250}, {D::S, 15}, {D::H, 1200}, {D::T, 8}, {D::Throat, 0}});
    const MemberConstants expected = memberConstants(d, compute(4, d).record);
    std::size_t last = member;
    for (const lomi::cli::MemberConstantColumn& column : lomi::cli::memberConstantColumns()) {
        // Each search starts at the previous key, so the constants must appear in the order of the
        // column table, and each must lie before the classes.
        const std::size_t at = json.find("\"" + std::string(column.name) + "\":", last);
        ASSERT_NE(at, std::string::npos) << column.name;
        ASSERT_LT(at, classes) << column.name;
        last = at;
        EXPECT_EQ(numberAfter(json, std::string(column.name), at), expected.*column.value) << column.name;
    }
    EXPECT_GT(numberAfter(json, "zj_u", member), 400);  // the larger flange on top: positive

    std::string plain;
    ASSERT_EQ(runCommand(words, "", plain, err), exitOk) << err;
    EXPECT_EQ(plain.find("member_constants"), std::string::npos);
    std::string batch;
    ASSERT_EQ(runCommand({"--batch", "--member-constants"}, "2 B=200 F=20 H=300 T=12\n7 B=400 F=20 S=10 H=600 T=10\n",
                         batch, err),
              exitOk)
        << err;
    EXPECT_EQ(std::count(batch.begin(), batch.end(), '\n'), 2);
    // The first and last occurrences differ only if there are at least two, so both batch lines
    // carry the constants.
    EXPECT_NE(batch.find("\"member_constants\":{\"Iw\":"), batch.rfind("\"member_constants\":{\"Iw\":"));

    std::string refusedOut;
    EXPECT_EQ(runCommand({"2", "B=200", "F=20", "H=300", "T=12", "--listing", "t.lst", "--member-constants"}, "",
                         refusedOut, err),
              exitBadInput);
    EXPECT_NE(err.find("--listing takes only"), std::string::npos) << err;
}

// Covers the argument handling around the calculation: errors go to the error stream with the
// program's name in front and leave the output empty.
TEST(Calculator, CommandLine) {
    std::istringstream in;
    std::ostringstream out, err;
    const std::vector<std::string_view> bad{"4", "B=150"};
    EXPECT_EQ(lomi::cli::section::run(bad, in, out, err), exitBadInput);
    EXPECT_NE(err.str().find("lomi-section: missing F"), std::string::npos) << err.str();
    EXPECT_TRUE(out.str().empty());
    std::ostringstream out2, err2;
    // No arguments at all is bad input, with the usage on the error stream; --help prints the
    // usage on the output and succeeds.
    EXPECT_EQ(lomi::cli::section::run({}, in, out2, err2), exitBadInput);
    EXPECT_NE(err2.str().find("Usage:"), std::string::npos);

    // Covers an unknown option, a value given to --batch, dimensions together with --batch, job
    // counts that are zero or not whole numbers, and --jobs without --batch. This local list hides
    // the imported constant of the same name within the test.
    const std::vector<std::vector<std::string_view>> refused{{"--colour", "4"},          {"--batch=yes"},
                                                             {"--batch", "4", "B=150"},  {"--batch", "--jobs", "0"},
                                                             {"--batch", "--jobs=x"},    {"--batch", "--jobs", "4x"},
                                                             {"--jobs", "2", "4", "B=1"}};
    for (const auto& arguments : refused) {
        std::ostringstream out3, err3;
        EXPECT_EQ(lomi::cli::section::run(arguments, in, out3, err3), exitBadInput) << arguments[0];
        EXPECT_NE(err3.str().find("lomi-section: "), std::string::npos) << err3.str();
        EXPECT_TRUE(out3.str().empty());
    }
    std::ostringstream out4, err4;
    EXPECT_EQ(lomi::cli::section::run(std::vector<std::string_view>{"--help"}, in, out4, err4), exitOk);
    EXPECT_NE(out4.str().find("Usage:"), std::string::npos);
}

// The drawing options are refused before anything is written; the drawing
// itself is checked as a file with the output tests.
TEST(Calculator, DrawingOptions) {
    const test_support::TestDirectory folder;
    // The argument lists hold views, not copies, so this string has to stay alive and unchanged
    // for as long as the cases are used.
    const std::string drawing = (folder / "x.dxf").string();
    const struct {
        std::vector<std::string_view> arguments;
        int status;
        const char* error;
    } cases[] = {
        {{"2", "B=200", "F=20", "H=300", "T=12", "--name", "T"}, exitBadInput, "--name names the drawing of --dxf"},
        {{"2", "B=200", "--dxf", drawing, "--dxf", drawing}, exitBadInput, "--dxf given twice"},
        {{"--batch", "--dxf", drawing}, exitBadInput, "not a batch"},
        {{"2", "B=200", "--svg", drawing, "--svg", drawing}, exitBadInput, "--svg given twice"},
        {{"--batch", "--svg", drawing}, exitBadInput, "--svg draws one profile, not a batch or a listing"},
        {{"2", "B=200", "F=20", "H=300", "T=12", "--svg", drawing, "--listing", drawing},
         exitBadInput,
         "--svg draws one profile, not a batch or a listing"},
        {{"2", "B=200", "F=20", "--svg", drawing}, exitBadInput, "missing H"},
        {{"2", "B=200", "--dxf", drawing, "--name", "123456789012345678901"}, exitBadInput, "longer than 20"},
        {{"2", "B=200", "F=20", "--dxf", drawing}, exitBadInput, "missing H"},
        {{"2", "B=200", "--dxf", drawing, "--name", "\xE2\x82\xAC"}, exitBadInput, "code page 437 cannot hold"},
        {{"2", "B=200", "--dxf", drawing, "--name", "a\xC0\xAF"}, exitBadInput, "is not UTF-8"},  // overlong slash
    };
    for (const auto& c : cases) {
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_EQ(lomi::cli::section::run(c.arguments, in, out, err), c.status) << c.error;
        EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
        EXPECT_TRUE(out.str().empty()) << c.error;
        // All the cases share one path, so the check after each one also ensures that the next
        // starts without a drawing there.
        EXPECT_FALSE(std::filesystem::exists(drawing)) << c.error;
    }
}

// The name is drawn in code page 437, as the program draws a stored name,
// so 20 characters are accepted however many bytes they take in UTF-8.
TEST(Calculator, DrawingNameInCodePage437) {
    const test_support::TestDirectory folder;
    const std::string drawing = (folder / "x.dxf").string();
    std::string name;
    for (int i = 0; i < 20; ++i) name += "\xC3\x84";  // Ä
    const std::vector<std::string_view> arguments{"2",     "B=200", "F=20",   "H=300", "T=12",
                                                  "--dxf", drawing, "--name", name};
    // The calculator's PC is made from the platform settings when first used.
    ASSERT_EQ(setenv("LOMI_DRIVE", test_support::deliveredDriveRoot().c_str(), 1), 0);
    std::istringstream in;
    std::ostringstream out, err;
    const int status = lomi::cli::section::run(arguments, in, out, err);
    ASSERT_EQ(status, exitOk) << err.str();
    // Binary mode keeps the file's bytes as written, so the CRLF searched for below is really in
    // the file.
    std::ifstream file(drawing, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Twenty letters, 40 bytes in UTF-8, must come out as 20 single bytes 0x8E, the code page 437
    // form of the letter, ending their own line. The next check rules out that the UTF-8 form was
    // written anywhere as well.
    EXPECT_NE(text.find(std::string(20, '\x8e') + "\r\n"), std::string::npos);
    EXPECT_EQ(text.find("\xC3\x84"), std::string::npos);
}

}  // namespace
}  // namespace lomi::section
