/*
 * Runs the section calculator through runCommand with member buckling options and checks the exit
 * status, the JSON text and the error text. One test compares the buckling values of a column with
 * expected numbers and repeats the run without the member. The other goes through refused command
 * lines and ends with one that is accepted. The JSON is searched as plain text, so the order of
 * its keys and the lack of blanks count.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "cli/section/section_cli.h"
#include "cli/tests/run_calculator.h"

namespace lomi::section {
namespace {

using lomi::cli::exitBadInput;
using lomi::cli::exitCheckFails;
using lomi::cli::exitOk;

// The welded I column of the member tests (flanges 300 × 20, web 400 × 16,
// no welds) as a beam-column of 6 m: 1000 kN and 300 kN m.
const std::vector<std::string_view> column{"4",    "B=300", "F=20",    "C=300",   "S=20",    "H=400",
                                           "T=16", "a=0",   "--grade", "S355",    "--check", "--force-unit",
                                           "kN",   "--ned", "1000",    "--med-u", "300"};

TEST(CalculatorMember, MemberChecksArePrintedWithTheSectionChecks) {
    std::string out, err;
    const int status = runCommand(with(column, {"--member", "--length", "6000"}), "", out, err);
    // The weld rows fail: a section without welds has a throat of 0.
    EXPECT_EQ(status, exitCheckFails) << err;
    EXPECT_NE(out.find("\"member_constants\":{"), std::string::npos);
    // The closing quote makes the whole id match: a row Mb_other_sign would not pass for Mb.
    for (const char* id : {"Nb_u", "Nb_v", "Nb_T", "Mb", "NM_b_u", "NM_b_v"})
        EXPECT_NE(out.find("{\"id\":\"" + std::string(id) + "\""), std::string::npos) << id;
    const std::size_t member = out.find(",\"member\":{\"length\":6000");
    ASSERT_NE(member, std::string::npos) << out;
    // The search starts at flexural_v, so an Nb_Rd printed earlier is not read. By hand: A = 18400
    // mm2 at 355 gives 6532 kN, the elastic load over 6 m is about 5189 kN, the slenderness 1.122
    // and the reduction factor 0.4727, which leaves 3087.7 kN.
    EXPECT_NEAR(numberAfter(out, "Nb_Rd", out.find("\"flexural_v\"")), 3087.7, 0.5);      // kN
    EXPECT_NEAR(numberAfter(out, "M_cr", out.find("\"lateral_torsional\"")), 1445.5, 3);  // kN m
    EXPECT_NEAR(numberAfter(out, "eq_6_62", member), 0.7423, 1e-3);
    EXPECT_NE(out.find("\"member_tension\":\"a tensile force counts as zero"), std::string::npos);
    // Without --member the JSON says the member was not checked.
    out.clear();
    // The weld rows fail this run too, so the status is the same with and without the member and
    // only the text tells them apart.
    EXPECT_EQ(runCommand(column, "", out, err), exitCheckFails);
    EXPECT_NE(out.find("\"member buckling (no --member)\""), std::string::npos);
    EXPECT_EQ(out.find("{\"id\":\"Nb_v\""), std::string::npos);
}

TEST(CalculatorMember, OptionsAndMembersRefused) {
    struct Case {
        std::vector<std::string_view> arguments;
        const char* says;
    };
    // Ends with --check so that a case can append --member; the case that lacks --check has to
    // spell out its whole list.
    const std::vector<std::string_view> t{"2", "B=200", "F=12", "H=200", "T=10", "--grade", "S355", "--check"};
    const Case cases[] = {
        {with(t, {"--member"}), "--member needs --length L"},
        {with(t, {"--length", "3000"}), "go with --member"},
        {{"2", "B=200", "F=12", "H=200", "T=10", "--member", "--length", "3000"}, "--member goes with --check"},
        {with(t, {"--member", "--length", "0.5"}), "is not a member length from 1 mm"},
        {with(t, {"--member", "--length", "3000", "--k-u", "0"}), "is not a buckling length factor"},
        {with(t, {"--member", "--length", "3000", "--k-lt", "0.7"}), "is not 1 (free) or 0.5 (fixed)"},
        {with(t, {"--member", "--length", "3000", "--moment-shape", "linear"}), "linear needs PSI"},
        {with(t, {"--member", "--length", "3000", "--moment-shape", "linear", "-2"}), "linear needs PSI"},
        {with(t, {"--member", "--length", "3000", "--moment-shape", "parabola"}), "is not uniform, linear PSI"},
        {with(t, {"--member", "--length", "3000", "--load-at", "middle"}), "is not top, shear-centre or bottom"},
        {with(t, {"--member", "--length", "3000", "--length", "4000"}), "--length given twice"},
        // A T under compression and bending: outside Annex B.
        {with(t, {"--member", "--length", "3000", "--ned", "1e5", "--med-u", "1e6"}),
         "covers doubly symmetric I sections and boxes"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(runCommand(c.arguments, "", out, err), exitBadInput) << c.says;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.says << " -> " << err;
        EXPECT_TRUE(out.empty()) << c.says;
    }
    // A linear diagram takes its PSI from the next word, negative or not.
    std::string out, err;
    // The same T that is refused under compression and bending passes here, because no --ned is
    // given.
    EXPECT_EQ(runCommand(with(t, {"--member", "--length", "3000", "--med-u", "-1e7", "--moment-shape", "linear", "-0.5",
                                  "--load-at", "top"}),
                         "", out, err),
              exitOk)
        << err;
    EXPECT_NE(out.find("\"moment_shape\":\"linear\",\"psi\":-0.5,\"load_at\":\"top\""), std::string::npos) << out;
    // A T bent one way compresses its flange, bent the other way the tip of its web, so the
    // opposite sign has a row of its own.
    EXPECT_NE(out.find("{\"id\":\"Mb_other_sign\""), std::string::npos);
}

}  // namespace
}  // namespace lomi::section
