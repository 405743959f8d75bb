/*
 * Checks the classes that a yield strength adds to the calculator's JSON, at two levels.
 * calculateLine is called directly to compare the whole "classification" member and to see that a
 * refusal leaves its output alone. runCommand then covers the option --fy around it: the accepted
 * range, a missing value, the prefix of the error text and a batch that carries on after a refused
 * line.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/section/section_cli.h"
#include "cli/tests/run_calculator.h"

namespace lomi::section {
namespace {

using lomi::cli::exitBadInput;
using lomi::cli::exitOk;
using lomi::cli::section::calculateLine;

// Drops the leading comma but keeps everything to the end, including the brace that closes the
// profile. The expected texts therefore end in "}}}", for the last action, the classification and
// the profile. A member written after the classification would break the comparison.
std::string classificationOf(const std::string& json) {
    const std::size_t at = json.find(",\"classification\":");
    return at == std::string::npos ? std::string() : json.substr(at + 1);
}

// In the type 2 line the flange stands out (410 - 10) / 2 = 200 mm at 5 mm thickness, a ratio of
// 40 and class 4, while the web's 100 / 10 = 10 is exactly the class 2 limit in compression.
// "section" is the highest class among the parts for that action.
TEST(CalculatorClassification, MemberOfEachFamily) {
    // In the type 8 line the webs take up 100 + 2 x 10 = 120 mm, so the top flange stands out (320
    // - 120) / 2 = 100 mm, ratio 10 and class 2, and the bottom one 90 mm, ratio 9 and class 1.
    struct Case {
        const char* line;
        float fy;
        const char* member;
    };
    // The classes were worked out by hand from the rules (welds of throat 0).
    const Case cases[] = {
        {"2 B=410 F=5 H=100 T=10 a=0", 235,
         "\"classification\":{\"fy\":235,\"epsilon\":1,\"N\":{\"web\":2,\"flange\":4,\"section\":4},"
         "\"Mu\":{\"web\":1,\"flange\":4,\"section\":4},\"Mv\":{\"web\":1,\"flange\":4,\"section\":4}}}"},
        {"5 B=200 F=10 H=200 T=10 a=0", 235,
         "\"classification\":{\"fy\":235,\"epsilon\":1,"
         "\"N\":{\"web\":1,\"top_flange\":4,\"bottom_flange\":4,\"section\":4},"
         "\"Mu\":{\"web\":1,\"top_flange\":4,\"bottom_flange\":1,\"section\":4},"
         "\"Mv\":{\"web\":1,\"top_flange\":4,\"bottom_flange\":4,\"section\":4}}}"},
        // At 355 the web's 42 is above 42 epsilon.
        {"4 B=200 F=20 C=200 S=20 H=420 T=10 a=0", 355,
         "\"classification\":{\"fy\":355,\"epsilon\":0.8136165,"
         "\"N\":{\"web\":4,\"top_flange\":1,\"bottom_flange\":1,\"section\":4},"
         "\"Mu\":{\"web\":1,\"top_flange\":1,\"bottom_flange\":1,\"section\":1},"
         "\"Mv\":{\"web\":1,\"top_flange\":1,\"bottom_flange\":1,\"section\":1}}}"},
        {"8 B=320 F=10 C=300 S=10 H=200 T=10 Z=100 a=0", 235,
         "\"classification\":{\"fy\":235,\"epsilon\":1,"
         "\"N\":{\"web\":1,\"top_flange\":1,\"bottom_flange\":1,\"bottom_outstand\":1,\"top_outstand\":2,"
         "\"section\":2},"
         "\"Mu\":{\"web\":1,\"top_flange\":1,\"bottom_flange\":1,\"bottom_outstand\":1,\"top_outstand\":2,"
         "\"section\":2},"
         "\"Mv\":{\"web\":1,\"top_flange\":1,\"bottom_flange\":1,\"bottom_outstand\":1,\"top_outstand\":2,"
         "\"section\":2}}}"},
    };
    for (const Case& c : cases) {
        std::string plain, classified, error;
        ASSERT_EQ(calculateLine(c.line, plain, error), exitOk) << c.line << ": " << error;
        // Same line, now with a yield strength. Both calls must succeed, because the comparison
        // below takes the plain text without its closing brace as the beginning of the classified
        // one.
        ASSERT_EQ(calculateLine(c.line, classified, error, c.fy), exitOk) << c.line << ": " << error;
        EXPECT_EQ(classificationOf(classified), c.member) << c.line;
        // The rest of the object is the profile as without the option.
        EXPECT_EQ(classified.substr(0, plain.size() - 1), plain.substr(0, plain.size() - 1)) << c.line;
    }
}

TEST(CalculatorClassification, RefusalsNameTheirMessage) {
    const std::pair<const char*, const char*> cases[] = {
        {"1 B=100 F=10 H=100 T=12", "equal legs and thicknesses (message 238)"},
        {"1 B=100 F=10 H=120 T=10", "(message 238)"},
        {"3 B=150 F=15 H=100 T=10 W=70", "T with the web at any position is not classified (message 243)"},
        {"6 B=150 F=15 C=180 S=10 H=100 T=10 W=10 X=20", "(message 244)"},
        {"9 B=400 F=20 C=300 S=10 H=800 T=10 L=12 W=20 X=20 Z=200", "(message 245)"},
        {"7 B=900 F=60 S=0 H=1500 T=50", "without bottom flange is not classified (message 247)"},
        {"8 B=320 F=10 C=300 S=0 H=200 T=10 Z=100", "(message 247)"},
    };
    for (const auto& [line, says] : cases) {
        // The preset text shows whether a refused line touches the output: calculateLine must
        // report through error only.
        std::string json = "kept", error;
        EXPECT_EQ(calculateLine(line, json, error, 235.0f), exitBadInput) << line;
        EXPECT_NE(error.find(says), std::string::npos) << line << " -> " << error;
        EXPECT_EQ(json, "kept");
    }
}

TEST(CalculatorClassification, YieldStrengthMustLieFrom100To1000) {
    // 99.9 and 1000.1 lie just outside the limits, which are themselves accepted below. "235x"
    // shows that a valid beginning is not enough.
    for (const char* fy : {"99.9", "1000.1", "3550", "1e-30", "1e30", "0", "-235", "abc", "nan", "inf", "", "235x"}) {
        std::string out, err;
        EXPECT_EQ(runCommand({"2", "B=150", "F=15", "H=100", "T=10", "--fy", fy}, "", out, err), exitBadInput) << fy;
        EXPECT_NE(err.find("100 <= fy <= 1000 N/mm2 (message 2)"), std::string::npos) << fy << " -> " << err;
        EXPECT_TRUE(out.empty()) << fy;
    }
    // Both limits are inclusive, and a decimal comma is read like a point.
    for (const char* fy : {"100", "1000", "1000,0"}) {
        std::string out, err;
        EXPECT_EQ(runCommand({"2", "B=150", "F=15", "H=100", "T=10", "--fy", fy}, "", out, err), exitOk) << fy << err;
        EXPECT_NE(out.find("\"classification\""), std::string::npos) << fy;
    }
    std::string out, err;
    // With nothing after --fy there is no value to judge, so another message than that of the
    // range is expected.
    EXPECT_EQ(runCommand({"2", "B=150", "F=15", "H=100", "T=10", "--fy"}, "", out, err), exitBadInput);
    EXPECT_NE(err.find("--fy needs"), std::string::npos) << err;
}

TEST(CalculatorClassification, CommandLineAndBatch) {
    std::string out, err;
    // The option may come before the profile, and a leading plus sign is accepted; the JSON then
    // shows plain 355.
    ASSERT_EQ(runCommand({"--fy", "+355", "4", "B=200", "F=20", "C=200", "S=20", "H=420", "T=10", "a=0"}, "", out, err),
              exitOk)
        << err;
    EXPECT_NE(out.find("\"fy\":355,\"epsilon\":0.8136165,\"N\":{\"web\":4,"), std::string::npos) << out;
    EXPECT_EQ(out.back(), '\n');

    EXPECT_EQ(runCommand({"3", "B=150", "F=15", "H=100", "T=10", "W=70", "--fy", "235"}, "", out, err), exitBadInput);
    EXPECT_NE(err.find("lomi-section: cannot classify: "), std::string::npos) << err;
    EXPECT_TRUE(out.empty());

    // A refused line is reported like a bad one and the run goes on.
    EXPECT_EQ(runCommand({"--batch", "--fy", "235"},
                         "2 B=410 F=5 H=100 T=10 a=0\n7 B=900 F=60 S=0 H=1500 T=50\n7 B=900 F=60 S=40 H=1500 T=50\n",
                         out, err),
              exitBadInput);
    // Three lines go in and two rows come out, yet the status is that of bad input: one refused
    // line decides it for the whole batch.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), 'N'), 2) << out;  // "N" only as the action's key
    EXPECT_NE(err.find("line 2: cannot classify"), std::string::npos) << err;
    EXPECT_EQ(err.find("line 3"), std::string::npos) << err;
}

}  // namespace
}  // namespace lomi::section
