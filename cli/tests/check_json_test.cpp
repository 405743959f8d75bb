/*
 * Feeds command lines to runCommand and checks what comes back: the status, standard output and
 * the text of a refusal. Output is probed as text, by JSON fragments where order and wording
 * matter and by numberAfter where a figure needs a tolerance; rowOf first narrows the search to
 * one check, because keys such as "utilisation" can recur from row to row. The last test collects
 * refused command lines in a table and runs them in one loop. The tests share only a constant
 * profile, so they do not depend on their order.
 */
#include <gtest/gtest.h>

#include <algorithm>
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

// The object of the check row `id`.
std::string rowOf(const std::string& json, const std::string& id) {
    // The closing quote is part of the search text, so "V" does not stop at the row of "Vb", nor
    // "N" at that of "NM".
    const std::size_t at = json.find("{\"id\":\"" + id + "\"");
    if (at == std::string::npos) return "";
    // The cut comes before the first "]}", which keeps a list of {"name":...} objects whole, as
    // those close with a brace alone. Without a "]}" the count is oversized and substr runs to the
    // end of the text.
    return json.substr(at, json.find("]}", at) - at);
}

// Under 1000 kN of shear this profile resists 996.18 kN m in S355, so 1000 kN m is 0.4 % too much
// and 900 kN m uses about 0.90. The views point into string literals, which outlive the tests; a
// temporary std::string here would leave them dangling.
const std::vector<std::string_view> guideWinner{"4", "B=200", "F=15", "C=200", "S=15", "H=580", "T=12"};

// The guide's sizing winner at 1000 kN m and 1000 kN fails M+V: the JSON is
// printed whole, the status is 4, and kN give the same check as N.
TEST(CalculatorCheck, FailedCheckIsPrintedWithStatusFour) {
    std::string out, err;
    const int status = runCommand(
        with(guideWinner, {"--grade", "S355", "--check", "--med-u", "1000", "--ved", "1000", "--force-unit", "kN"}), "",
        out, err);
    EXPECT_EQ(status, exitCheckFails) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(out.back(), '\n');
    EXPECT_NE(out.find(",\"check\":{\"units\":{\"force\":\"kN\",\"moment\":\"kN m\",\"length\":\"mm\""),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\"steel\":{\"grade\":\"S355\",\"product_standard\":\"EN 10025-2\""), std::string::npos);
    EXPECT_NE(out.find("\"governing\":\"MV\""), std::string::npos);
    // The verdict covers only the checks that were made, so the list of those left out has to
    // stand right beside it.
    EXPECT_NE(
        out.find(
            "\"passes\":false,\"not_checked\":[\"shear parallel to the flanges\",\"member buckling (no --member)\"]"),
        std::string::npos);
    // The fragment has no closing quote: the sentence may go on after S460 without breaking the
    // test.
    EXPECT_NE(out.find("\"eta\":\"eta = 1.2 up to S460"), std::string::npos);  // the choices taken
    const std::string mv = rowOf(out, "MV");
    EXPECT_NE(mv.find("\"clause\":\"EN 1993-1-1 6.2.8\""), std::string::npos) << mv;
    EXPECT_NE(mv.find("\"unit\":\"kN m\""), std::string::npos) << mv;
    EXPECT_NEAR(numberAfter(mv, "resistance"), 996.18, 0.01);
    // 1000 / 996.18 = 1.0038, just above 1, which is what makes the check fail.
    EXPECT_NEAR(numberAfter(mv, "utilisation"), 1000 / 996.18, 1e-4);

    // Without --force-unit the actions are in N and N mm: 1e9 N mm is 1000 kN m and 1e6 N is 1000
    // kN. The options are joined to their values by "=" here, so both spellings are covered.
    std::string inNewtons;
    EXPECT_EQ(
        runCommand(with(guideWinner, {"--grade=S355", "--check", "--med-u=1e9", "--ved=1e6"}), "", inNewtons, err),
        exitCheckFails);
    EXPECT_NEAR(numberAfter(rowOf(inNewtons, "MV"), "resistance"), 996.18e6, 0.01e6);
    // A ratio has no unit, so the two runs are compared with each other, to a tighter tolerance
    // than the rounded 996.18 would allow.
    EXPECT_NEAR(numberAfter(rowOf(inNewtons, "MV"), "utilisation"), numberAfter(mv, "utilisation"), 1e-6);

    // At 900 kN m everything passes: status 0.
    EXPECT_EQ(
        runCommand(with(guideWinner, {"--grade", "S355", "--check", "--med-u", "9e8", "--ved", "1e6"}), "", out, err),
        exitOk);
    EXPECT_NE(out.find("\"passes\":true,\"not_checked\""), std::string::npos);
}

// A steel given by its strengths, the factors named, the stiffeners; a high
// strength steel says which standard applies.
TEST(CalculatorCheck, SteelGivenByItsStrengths) {
    std::string out, err;
    // --fy, --fu and --beta-w together take the place of --grade. The shear of 3e5 is in N, that
    // is 300 kN.
    ASSERT_EQ(
        runCommand({"4",   "B=300",        "F=15", "C=300",           "S=15", "H=1000",  "T=6",        "a=4", "--fy",
                    "690", "--fu",         "770",  "--beta-w",        "1",    "--check", "--gamma-m1", "1.1", "--ved",
                    "3e5", "--stiffeners", "1000", "--rigid-end-post"},
                   "", out, err),
        exitOk)
        << err;
    EXPECT_NE(out.find("\"classification\":{\"fy\":690"), std::string::npos);  // --fy still classifies
    EXPECT_NE(out.find("\"grade\":null,\"strengths\":\"as given\",\"fy\":690,\"fu\":770"), std::string::npos) << out;
    EXPECT_NE(out.find("\"high_strength\":\"fy above 460 N/mm2: EN 1993-1-12 applies\""), std::string::npos);
    EXPECT_NE(out.find("\"web\":{\"stiffener_spacing\":1000,\"rigid_end_post\":true}"), std::string::npos);
    const std::string vb = rowOf(out, "Vb");
    EXPECT_NE(vb.find("{\"name\":\"gamma_M1\",\"value\":1.1,"), std::string::npos) << vb;
    // Stiffeners 1000 mm apart on a web 1000 mm deep give 5.34 + 4.00 x (1000 / 1000)^2 = 9.34;
    // changing H or the spacing changes this figure.
    EXPECT_NE(vb.find("{\"name\":\"k_tau\",\"value\":9.34,"), std::string::npos) << vb;
}

// Each line of a batch is printed; a failed check gives 4, a bad line 2,
// which wins; the CSV has a column a kind of check.
TEST(CalculatorCheck, BatchAndCsv) {
    // The first profile passes and the second fails on its weld throat, so one batch shows both
    // outcomes.
    const std::string lines =
        "4 B=200 F=15 C=200 S=15 H=580 T=12\n"
        "4 B=200 F=10 C=200 S=10 H=300 T=6\n";  // default throat 2.97 mm < 3 mm
    for (const char* jobs : {"1", "3"}) {
        std::string out, err;
        EXPECT_EQ(
            runCommand({"--batch", "--jobs", jobs, "--grade", "S235", "--check", "--ved", "1e5"}, lines, out, err),
            exitCheckFails)
            << err;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
        EXPECT_NE(out.find("\"governing\":\"weld_throat\""), std::string::npos);
        // "3 B=1" lacks most of its dimensions. Its status 2 must win over the 4 that the thin
        // weld still causes.
        EXPECT_EQ(runCommand({"--batch", "--jobs", jobs, "--grade", "S235", "--check"}, lines + "3 B=1\n", out, err),
                  exitBadInput);
        // Still 2: the bad third line prints no row, and out holds this run alone, not the rows of
        // the run before.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
    }
    std::string csv, err;
    // 235, 360 and 0.8 are the strengths of S235 typed out, so the verdicts match those of the
    // runs with --grade.
    EXPECT_EQ(runCommand({"--batch", "--csv", "--fy", "235", "--fu", "360", "--beta-w", "0.8", "--check",
                          "--resistance", "--ved", "1e5"},
                         lines, csv, err),
              exitCheckFails)
        << err;
    const std::string header = csv.substr(0, csv.find("\r\n"));
    // The columns do not depend on the options for actions: only --ved is given, yet u_N, u_Mu and
    // the others keep their places.
    EXPECT_NE(header.find(",N,Mu,Mv,NcRd,McRd_u,McRd_v,VplRd,McRd_u-,McRd_v-,u_N,u_Mu,u_Mv,u_V,u_Vb,u_MV,u_NM,u_weld,"
                          "u_weld_throat,u_Nb,u_Mb,u_NMb,governing,passes"),
              std::string::npos)
        << header;
    // "passes" is the last column, so both fragments end with the line end of a row.
    EXPECT_NE(csv.find(",weld_throat,false\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",true\r\n"), std::string::npos) << csv;
}

// --resistance adds the negative signs: the T with its stem compressed is
// class 4 and carries 29.9 kN m, against 76.1 for the flange compressed.
TEST(CalculatorCheck, ResistanceOfTheNegativeSigns) {
    std::string out, err;
    ASSERT_EQ(runCommand({"2", "B=200", "F=12", "H=200", "T=10", "--fy", "355", "--resistance"}, "", out, err), exitOk)
        << err;
    const std::size_t negative = out.find("\"Mu-\":{\"class\":4,\"basis\":\"Weff\",");
    // The position is the start of the next search, so the test has to stop here if the key is
    // missing.
    ASSERT_NE(negative, std::string::npos) << out;
    EXPECT_NEAR(numberAfter(out, "McRd", negative), 29.91e6, 0.01e6);
    // The plates alone give a plastic modulus of 214200 mm3: the equal-area axis lies 11 mm into
    // the 12 mm flange, and 200 x 11 x 5.5 + 200 x 1 x 0.5 + 2000 x 101 = 214200. The welds supply
    // the remaining 163.33. Times 355 this is 76.1e6 N mm.
    EXPECT_NEAR(numberAfter(out, "McRd", out.find("\"Mu\":{")), 214363.33 * 355, 1e3);
}

// The readers of the new options, fed what users type; each refusal names
// the option and its range, and nothing is printed.
TEST(CalculatorCheck, OptionReadersRefuseWhatIsNoValue) {
    struct Case {
        std::vector<std::string_view> arguments;
        // A fragment of the expected message, looked for anywhere in the error text.
        const char* says;
    };
    // A profile that is accepted with valid options, as the end of this test shows, so a refusal
    // can only come from the words added to it.
    const std::vector<std::string_view> t{"2", "B=200", "F=12", "H=200", "T=10"};
    std::vector<Case> cases;
    // 0.99 and 2.01 lie just outside the range, 1e400 is beyond a double, and "1.2x" starts like a
    // valid number: the whole word has to be read.
    for (std::string_view factor : {"--gamma-m0", "--gamma-m1", "--gamma-m2"})
        for (std::string_view typed : {"0.99", "2.01", "1e-300", "0", "-1", "nan", "inf", "1e400", "", "1.2x", "G"})
            cases.push_back({with(t, {"--grade", "S355", "--check", factor, typed}),
                             "is not a partial factor 1.0 <= gamma <= 2.0"});
    // A unit belongs in --force-unit, so "5kN" is refused. 1e16 is too large, while -1e15 is taken
    // below: the limit itself is allowed, with either sign.
    for (std::string_view action : {"--ned", "--med-u", "--med-v", "--ved"})
        for (std::string_view typed : {"nan", "inf", "-inf", "1e16", "-1e400", "", "5kN", "0x10"})
            cases.push_back({with(t, {"--grade", "S355", "--check", action, typed}),
                             "is not an action of at most 1e15 in magnitude"});
    for (std::string_view typed : {"S 355", "s355", "S690", "", "355"})
        cases.push_back({with(t, {"--check", "--grade", typed}), "is not one of S235|S275|S355|S420|S460"});
    for (std::string_view typed : {"99", "1501", "nan", ""})
        cases.push_back(
            {with(t, {"--check", "--fy", "355", "--beta-w", "0.9", "--fu", typed}), "is not an ultimate strength"});
    for (std::string_view typed : {"0.79", "1.01", "nan", "x"})
        cases.push_back({with(t, {"--check", "--fy", "355", "--fu", "510", "--beta-w", typed}),
                         "is not a correlation factor 0.8 <= beta_w <= 1.0"});
    // The unit has to match to the letter; neither another case nor a trailing blank is forgiven.
    for (std::string_view typed : {"kn", "KN", "MN", "", "N "})
        cases.push_back({with(t, {"--grade", "S355", "--check", "--force-unit", typed}), "is not N or kN"});
    for (std::string_view typed : {"0", "-500", "1e7", "nan", ""})
        cases.push_back({with(t, {"--grade", "S355", "--check", "--stiffeners", typed}),
                         "is not a spacing from 0.001 mm to 1000000 mm"});
    // The combinations.
    cases.push_back({with(t, {"--grade", "S355"}), "go with --check"});
    // --fy alone is a valid request for the classes; it is the action that has no meaning without
    // --check.
    cases.push_back({with(t, {"--fy", "355", "--ved", "1"}), "go with --check"});
    cases.push_back({with(t, {"--check"}), "--check needs --grade G, or --fy, --fu and --beta-w"});
    cases.push_back({with(t, {"--check", "--fy", "355", "--fu", "510"}), "--check needs --grade G"});
    cases.push_back({with(t, {"--check", "--grade", "S355", "--fy", "355"}), "--grade sets fy, fu and beta_w"});
    // Each strength is acceptable by itself; only the pair is refused, 300 being below 355.
    cases.push_back({with(t, {"--check", "--fy", "355", "--fu", "300", "--beta-w", "0.9"}), "--fu is below --fy"});
    // A repeated option is an error, even with another value; the last one does not silently win.
    cases.push_back({with(t, {"--check", "--grade", "S355", "--grade", "S235"}), "--grade given twice"});
    cases.push_back({with(t, {"--check", "--grade", "S355", "--ved", "1", "--ved", "2"}), "--ved given twice"});
    cases.push_back({with(t, {"--check", "--grade", "S355", "--rigid-end-post=yes"}), "takes no value"});
    cases.push_back({with(t, {"--check", "--grade", "S355", "--listing", "x.lst"}), "--listing takes only"});
    // Refused by the profile: a plate beyond Table 3.1, a type not classified, an angle bent.
    cases.push_back({{"4", "B=400", "F=85", "C=400", "S=20", "H=600", "T=12", "--grade", "S355", "--check"},
                     "--grade S355: the plate F = 85 mm is thicker than 80 mm"});
    cases.push_back({{"3", "B=150", "F=15", "H=100", "T=10", "W=70", "--grade", "S235", "--check"}, "(message 243)"});
    // Only the moment is refused: the same angle with --ned -100 is accepted below.
    cases.push_back({{"1", "B=120", "F=10", "H=120", "T=10", "--grade", "S355", "--check", "--med-u", "1"},
                     "cannot check: an angle bends about inclined principal axes"});
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(runCommand(c.arguments, "", out, err), exitBadInput) << c.says;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.says << " -> " << err;
        EXPECT_TRUE(out.empty()) << c.says;
    }
    // What the readers take.
    for (std::vector<std::string_view> accepted :
         {with(t, {"--grade", "S460", "--check", "--gamma-m0", "1,05", "--gamma-m2", "2"}),
          with(t, {"--grade", "S355", "--check", "--ned", "-1e15", "--force-unit", "N"}),
          with(t, {"--grade", "S355", "--check", "--stiffeners", "0.001"}),
          {"1", "B=120", "F=10", "H=120", "T=10", "--grade", "S355", "--check", "--ned", "-100"}}) {
        std::string out, err;
        const int status = runCommand(accepted, "", out, err);
        // Acceptance is the point here, not strength: an axial force of -1e15 N may well fail its
        // check, so status 4 is as good as 0.
        EXPECT_TRUE(status == exitOk || status == exitCheckFails) << err;
        EXPECT_NE(out.find("\"check\":{"), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace lomi::section
