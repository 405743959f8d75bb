/*
 * Runs the calculator with --resistance and checks the resistance part of its JSON as text: a box
 * computed in full, an angle with its axial resistance alone, a batch with one bad line, and a
 * list of refused command lines. Expected fragments are compared character by character, so key
 * order and number format count as well as the values.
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

// Returns the text from the named key to the end of the output, not just that key's value, or an
// empty string when the key is missing. The comma in the search means the key must not be the
// first of its object; at + 1 drops that comma.
std::string memberOf(const std::string& json, const std::string& name) {
    const std::size_t at = json.find(",\"" + name + "\":");
    return at == std::string::npos ? std::string() : json.substr(at + 1);
}

TEST(CalculatorResistance, MemberAfterTheClassification) {
    std::string out, err;
    // Box type 7 of 400 x 8 / 400 x 12 on webs 300 x 12 at 355: class 4 in
    // compression and in bending about u, class 1 about v.
    ASSERT_EQ(runCommand({"7", "B=400", "F=8", "S=12", "H=300", "T=12", "--fy", "355", "--resistance"}, "", out, err),
              exitOk)
        << err;
    const std::string member = memberOf(out, "resistance");
    ASSERT_FALSE(member.empty()) << out;
    // A missing classification gives npos, which is less than nothing, so this also proves that
    // the key is there.
    EXPECT_LT(out.find("\"classification\":"), out.find("\"resistance\":"));
    // rfind from position 0 tests for a prefix. A is 400 x 8 + 400 x 12 + 2 x 300 x 12 = 15200,
    // and epsilon is the root of 235/355.
    EXPECT_EQ(member.rfind("\"resistance\":{\"fy\":355,\"gamma_M0\":1,\"epsilon\":0.8136165,"
                           "\"N\":{\"class\":4,\"basis\":\"Aeff\",\"A\":15200,\"Aeff\":",
                           0),
              0)
        << member;
    // The two webs are equal, so the effective centroid shifts only in y. The value is cut after
    // two decimals to leave its last digits open.
    EXPECT_NE(member.find(",\"eN_x\":0,\"eN_y\":-7.97"), std::string::npos) << member;
    EXPECT_NE(member.find("\"Mu\":{\"class\":4,\"basis\":\"Weff\",\"W\":"), std::string::npos) << member;
    EXPECT_NE(member.find(",\"Weff\":"), std::string::npos) << member;
    EXPECT_NE(member.find("\"Mv\":{\"class\":1,\"basis\":\"Wpl\",\"W\":"), std::string::npos) << member;
    // The search runs to the end of the output, so nothing printed after Mv may hold a Weff
    // either. It relies on the check above: without an Mv it would start at npos and find nothing.
    EXPECT_EQ(member.find("\"Weff\":", member.find("\"Mv\":")), std::string::npos) << member;
    // Av is eta times both webs: 1.2 x 2 x 300 x 12 = 8640.
    EXPECT_NE(member.find("\"V\":{\"Av\":8640,\"eta\":1.2,\"VplRd\":"), std::string::npos) << member;
    // 300 / 12 = 25 stays below 72 x 0.8136 / 1.2 = 48.8, hence the false for shear buckling at
    // the end.
    EXPECT_NE(member.find(",\"hw_tw\":25,\"hw_tw_limit\":48.81"), std::string::npos) << member;
    // The expected ending is 33 characters long, newline included; its braces close V, resistance
    // and the whole object. A shorter member would make the subtraction wrap and substr throw.
    EXPECT_EQ(member.substr(member.size() - 33), ",\"shear_buckling_check\":false}}}\n") << member;

    // The partial factor divides every resistance.
    std::string factored;
    ASSERT_EQ(
        runCommand({"7", "B=400", "F=8", "S=12", "H=300", "T=12", "--fy", "355", "--resistance", "--gamma-m0", "1.1"},
                   "", factored, err),
        exitOk)
        << err;
    EXPECT_NE(factored.find("\"gamma_M0\":1.1,"), std::string::npos) << factored;
    EXPECT_NE(factored.find("\"NcRd\":"), std::string::npos);
    EXPECT_NE(factored, out);
}

TEST(CalculatorResistance, AngleInCompressionOnly) {
    std::string out, err;
    ASSERT_EQ(runCommand({"1", "B=150", "F=8", "H=150", "T=8", "--fy", "355", "--resistance"}, "", out, err), exitOk)
        << err;
    const std::string notComputed =
        "{\"computed\":false,\"reason\":\"an angle bends about inclined principal axes: only its axial resistance is "
        "computed\"}";
    EXPECT_NE(out.find("\"Mu\":" + notComputed + ",\"Mv\":" + notComputed + ",\"Mu-\":" + notComputed +
                       ",\"Mv-\":" + notComputed + ",\"V\":" + notComputed + "}}"),
              std::string::npos)
        << out;
    // The leg ratio 150 / 8 = 18.75 exceeds 15 x 0.8136 = 12.2, so the angle is class 4 and N
    // rests on Aeff.
    EXPECT_NE(out.find("\"N\":{\"class\":4,\"basis\":\"Aeff\","), std::string::npos) << out;
}

TEST(CalculatorResistance, BatchAndRefusals) {
    std::string out, err;
    // One bad line sets the status of the whole batch, but the good line before it is still
    // printed.
    EXPECT_EQ(runCommand({"--batch", "--fy", "235", "--resistance"},
                         "2 B=200 F=20 H=200 T=8\n3 B=150 F=15 H=100 T=10 W=70\n", out, err),
              exitBadInput);
    EXPECT_NE(out.find("\"resistance\":{\"fy\":235,"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(err.find("line 2: cannot classify"), std::string::npos) << err;

    const std::pair<std::vector<std::string_view>, const char*> refused[] = {
        {{"2", "B=200", "F=20", "H=200", "T=8", "--resistance"}, "--resistance needs --fy"},
        {{"2", "B=200", "F=20", "H=200", "T=8", "--fy", "235", "--gamma-m0", "1.1"},
         "--gamma-m0 is the partial factor of --resistance and --check"},
        {{"2", "B=200", "F=20", "H=200", "T=8", "--fy", "235", "--resistance", "--gamma-m0", "0"},
         "--gamma-m0 \"0\" is not a partial factor 1.0 <= gamma <= 2.0"},
        {{"2", "B=200", "F=20", "H=200", "T=8", "--fy", "235", "--resistance", "--gamma-m0=-1"},
         "is not a partial factor 1.0 <= gamma <= 2.0"},
        {{"2", "B=200", "F=20", "H=200", "T=8", "--fy", "235", "--resistance", "--gamma-m0", "1e-300"},
         "is not a partial factor 1.0 <= gamma <= 2.0"},
        {{"2", "B=200", "F=20", "H=200", "T=8", "--fy", "235", "--resistance", "--gamma-m0"}, "--gamma-m0 needs"},
        {{"3", "B=150", "F=15", "H=100", "T=10", "W=70", "--fy", "235", "--resistance"},
         "cannot classify: a T with the web at any position is not classified (message 243)"},
        {{"7", "B=900", "F=60", "S=0", "H=1500", "T=50", "--fy", "235", "--resistance"}, "(message 247)"},
    };
    for (const auto& [arguments, says] : refused) {
        EXPECT_EQ(runCommand(arguments, "", out, err), exitBadInput) << says;
        EXPECT_NE(err.find(says), std::string::npos) << says << " -> " << err;
        // out still held the JSON line of the batch before this loop, so this also needs each run
        // to leave no earlier text in it.
        EXPECT_TRUE(out.empty()) << says;
    }
}

}  // namespace
}  // namespace lomi::section
