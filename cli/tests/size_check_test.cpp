// lomi-size --check against a brute force through lomi-section --check --batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cli/common/numbers.h"
#include "cli/section/section_cli.h"
#include "cli/size/size_cli.h"
#include "cli/tests/run_size.h"

namespace lomi::cli::size {

using namespace lomi::section;
namespace {

// The candidates the brute force enumerates: each label runs through its values, and a candidate
// takes one value of each label. The number of candidates is the product of the list lengths, so
// six labels of three values each make 729.
struct Grid {
    int type;
    std::vector<std::pair<std::string, std::vector<double>>> labels;
    std::vector<std::string> words;  // the weld, as both programs take it
};

// A number of a JSON line after `from`: "key":number.
double numberAfter(const std::string& line, std::size_t from, const std::string& key) {
    // Looks for the key with its quotes and colon, so "H" is not found inside a longer key. The
    // start matters where a key stands twice in a line, as H does among the dimensions and the
    // properties.
    const std::size_t at = line.find("\"" + key + "\":", from);
    EXPECT_NE(at, std::string::npos) << key;
    // The two quotes and the colon make the 3 added to the key's length, and stod stops at the
    // comma or brace after the number.
    return std::stod(line.substr(at + key.size() + 3));
}

// What the brute force hands to the test: how many candidates it made, how many passed, and the
// lines of those that passed. The size of the ranked list equals the number met, since nothing is
// cut off at a top here.
struct Found {
    long candidates = 0, met = 0;
    std::vector<std::string> ranked;  // lomi-section's lines of the passing candidates, best first
};

// Every candidate of the grid a line of lomi-section --batch --check with
// the same steel and actions; a line passes when its check does; ranked by
// the weight, the surface, the overall height and the dimensions.
Found bruteForce(const Grid& grid, const std::vector<std::string>& checkOptions) {
    // Works in three steps: writes the whole grid as one batch text, runs lomi-section once over
    // it, then picks and sorts the passing lines. Nothing of lomi-size's search takes part, so the
    // two results are found independently up to the shared reading and checking code.
    Found found;
    std::string batch;
    std::vector<std::size_t> index(grid.labels.size(), 0);
    while (true) {
        batch += std::to_string(grid.type);
        for (std::size_t l = 0; l < grid.labels.size(); ++l)
            batch += " " + grid.labels[l].first + "=" + valueText(grid.labels[l].second[index[l]]);
        for (const std::string& word : grid.words) batch += " " + word;
        batch += '\n';
        ++found.candidates;
        // Counts like an odometer whose last label turns fastest. A label that has run through its
        // values goes back to its first and carries to the label on its left. When the first label
        // carries too, l reaches 0 and the grid is done; otherwise the loop stops at the label
        // that could advance, with l above 0. Each list needs at least one value.
        std::size_t l = grid.labels.size();
        while (l > 0 && ++index[l - 1] == grid.labels[l - 1].second.size()) index[--l] = 0;
        if (l == 0) break;
    }
    // The check options follow the two switches unchanged, so steel and actions are the same words
    // that lomi-size gets later. The views point into this vector, which must stay unchanged until
    // the run is over.
    std::vector<std::string> arguments{"--batch", "--check"};
    arguments.insert(arguments.end(), checkOptions.begin(), checkOptions.end());
    std::vector<std::string_view> views(arguments.begin(), arguments.end());
    std::istringstream in(batch);
    std::ostringstream out, err;
    (void)section::run(views, in, out, err);
    // A passing line beside its sort key, so that each number is read from the text once and not
    // again at each comparison.
    struct Passing {
        std::tuple<double, double, double, double, double, double, double, double, double, double> key;
        std::string line;
    };
    std::vector<Passing> passing;
    for (const std::string& line : lines(out.str())) {
        // The verdict counts only where "not_checked" follows "passes":true directly. A
        // "passes":true followed by another member does not make the candidate pass, and a line
        // without this text is left out whatever it says instead.
        if (line.find("\"passes\":true,\"not_checked\"") == std::string::npos) continue;
        // The two positions bound the dimensions' part of the line. They keep the typed H apart
        // from the property H, the overall height, which has the same key.
        const std::size_t dimensions = line.find("\"dimensions\":"), properties = line.find("\"properties\":");
        const auto dimension = [&](const char* d) {
            // A label the line does not hold is either found beyond the properties' start or not
            // at all, and npos is larger than any position, so both give 0. A T has no C, for
            // example; the 0 is then the same for each candidate of the grid and decides nothing.
            // The 4 skips two quotes, the one letter and the colon.
            const std::size_t at = line.find("\"" + std::string(d) + "\":", dimensions);
            return at < properties ? std::stod(line.substr(at + 4)) : 0.0;
        };
        // The tuple compares from left to right: the surface counts only at equal weight, the
        // overall height only at equal surface, and so on to the dimensions. The overall height is
        // looked for from "p" on, inside the properties, so the H of the dimensions before them is
        // not taken for it.
        passing.push_back({{numberAfter(line, properties, "p"), numberAfter(line, properties, "Sl"),
                            numberAfter(line, line.find("\"p\":", properties), "H"), dimension("B"), dimension("F"),
                            dimension("C"), dimension("S"), dimension("H"), dimension("T"), dimension("Z")},
                           line});
    }
    // Only the keys are compared. Lines with equal keys would keep the order of the batch, so the
    // ranking does not depend on the sorting algorithm.
    std::stable_sort(passing.begin(), passing.end(), [](const Passing& a, const Passing& b) { return a.key < b.key; });
    found.met = static_cast<long>(passing.size());
    for (const Passing& p : passing) found.ranked.push_back(p.line);
    return found;
}

// One search told twice: as a grid for the brute force and as words for lomi-size. Both tellings
// must span the same candidates, or the comparison fails for a reason that has nothing to do with
// the search.
struct CheckCase {
    const char* name;
    Grid grid;
    // Plates that have no label of their own here take the --plates list. In the first case T is
    // typed and F and S run through 8, 12 and 16, which is what the grid spells out.
    std::vector<std::string> gridArguments;  // lomi-size's words of the same grid
    std::vector<std::string> checkOptions;   // the steel and the actions, the same for both programs
    // How many results lomi-size is asked for with --top; the test compares that many, or fewer
    // where fewer pass.
    std::size_t top;
};

// Stands before the cases because they copy it while they are initialised, and objects of one
// source file are initialised in the order of their definitions.
const std::vector<double> plates{6, 8, 10, 12, 15, 20};

// Each case needs some candidates that pass and some that fail, which the test asserts. Between
// them they cover types 2, 4, 5 and 7, actions of either sign, forces in N and in kN, a steel by
// grade and by its strengths, and members with a length. A weld word such as a=4 stands in both
// tellings.
const CheckCase checkCases[] = {
    {"I under Mu and V in kN, a slender web buckling in shear",
     {4,
      {{"B", {150, 200, 250}},
       {"F", {8, 12, 16}},
       {"C", {150, 200}},
       {"S", {8, 12, 16}},
       {"H", {400, 600, 800}},
       {"T", {5, 6, 8, 10}}},
      {"a=4"}},
     {"4", "B=150:250:50", "C=150,200", "H=400:800:200", "T=5,6,8,10", "--plates", "8,12,16", "a=4"},
     {"--grade", "S355", "--med-u", "300", "--ved", "450", "--force-unit", "kN"},
     8},
    {"T under N with Mv (N+M about its axis of symmetry)",
     {2, {{"B", {100, 150, 200}}, {"F", plates}, {"H", {100, 150, 200}}, {"T", plates}}, {}},
     {"2", "B=100:200:50", "H=100:200:50", "--plates", "6,8,10,12,15,20"},
     {"--grade", "S275", "--ned", "2e5", "--med-v", "8e6"},
     10},
    {"channel under tension with Mu and Mv, a steel given by its strengths",
     {5, {{"B", {80, 100, 120}}, {"F", plates}, {"H", {150, 200, 250}}, {"T", plates}}, {}},
     {"5", "B=80,100,120", "H=150:250:50", "--plates", "6,8,10,12,15,20"},
     {"--fy", "300", "--fu", "420", "--beta-w", "0.85", "--ned", "-150", "--med-u", "30", "--med-v", "3",
      "--force-unit", "kN", "--gamma-m0", "1.1"},
     5},
    {"box under N, Mu and V",
     {7, {{"B", {150, 200}}, {"F", {6, 8, 10}}, {"H", {200, 300}}, {"T", {5, 6, 8}}, {"S", {6, 8, 10}}}, {}},
     {"7", "B=150,200", "H=200,300", "F=6,8,10", "S=6,8,10", "T=5,6,8"},
     {"--grade", "S355", "--ned", "600", "--med-u", "-90", "--ved", "200", "--force-unit", "kN"},
     6},
    {"I beam-column as a member, loads on the top flange (unequal flanges are refused by the interaction)",
     {4,
      {{"B", {150, 200, 250}},
       {"F", {8, 12, 16}},
       {"C", {150, 200, 250}},
       {"S", {8, 12, 16}},
       {"H", {200, 300, 400}},
       {"T", {6, 8, 10}}},
      {"a=4"}},
     {"4", "B=150:250:50", "C=150:250:50", "H=200:400:100", "T=6,8,10", "--plates", "8,12,16", "a=4"},
     {"--grade", "S355", "--ned", "300", "--med-u", "60", "--force-unit", "kN", "--member", "--length", "5000",
      "--moment-shape", "udl", "--load-at", "top"},
     6},
    {"box column as a member, 6 m",
     {7, {{"B", {150, 200}}, {"F", {6, 8, 10}}, {"H", {150, 200, 300}}, {"T", {5, 6, 8}}, {"S", {6, 8, 10}}}, {}},
     {"7", "B=150,200", "H=150,200,300", "F=6,8,10", "S=6,8,10", "T=5,6,8"},
     {"--grade", "S355", "--ned", "800", "--force-unit", "kN", "--member", "--length", "6000"},
     6},
};

TEST(SizeCheck, FindsWhatABruteForceOfLomiSectionCheckFinds) {
    for (const CheckCase& c : checkCases) {
        SCOPED_TRACE(c.name);
        const Found expected = bruteForce(c.grid, c.checkOptions);
        // These two guard the case itself: with nothing passing there would be no ranking to
        // compare, and with everything passing the check would not have been seen to rule anything
        // out.
        ASSERT_GT(expected.met, 0);
        ASSERT_LT(expected.met, expected.candidates);

        std::vector<std::string> arguments = c.gridArguments;
        arguments.push_back("--check");
        arguments.insert(arguments.end(), c.checkOptions.begin(), c.checkOptions.end());
        // Without pruning the search meets exactly the candidates the brute force passes.
        Command command;
        // The views point into the arguments, so this search is finished before more words are
        // appended below, which may move the strings.
        std::string error;
        std::vector<std::string_view> views(arguments.begin(), arguments.end());
        ASSERT_TRUE(parseCommand(views, command, error)) << error;
        Settings exhaustive;
        exhaustive.prune = false;
        EXPECT_EQ(static_cast<long>(search(command.problem, exhaustive).met), expected.met);

        // The number of jobs is put last on purpose: the loop at the end of the case replaces just
        // the last word to run the same search on more threads.
        arguments.insert(arguments.end(), {"--top", std::to_string(c.top), "--jobs", "1"});
        const ProgramRun one = runSize(arguments);
        ASSERT_EQ(one.status, exitOk) << one.err;
        const std::vector<std::string> found = lines(one.out);
        ASSERT_EQ(found.size(), std::min<std::size_t>(c.top, expected.ranked.size()));
        for (std::size_t r = 0; r < found.size(); ++r) {
            // Apart from the rank, a result is lomi-section's own line. With the prefix {"rank":1,
            // cut off and the brace put back, the two must agree byte for byte, figures and order
            // of members included. The prefix grows by one character at rank 10, so its length is
            // taken afresh for each line.
            const std::string rank = "{\"rank\":" + std::to_string(r + 1) + ",";
            ASSERT_EQ(found[r].substr(0, rank.size()), rank);
            EXPECT_EQ("{" + found[r].substr(rank.size()), expected.ranked[r]) << "rank " << r + 1;
        }
        // How the candidates are shared among threads must not show in the output, so the whole
        // text is compared with that of one job, not only the set of results.
        for (const char* jobs : {"3", "16"}) {
            arguments.back() = jobs;
            EXPECT_EQ(runSize(arguments).out, one.out) << jobs << " jobs";
        }
    }
}

// An axial force above A fy / gamma_M0, a moment above max(Wpl, Wel) fy /
// gamma_M0 or a weld throat under 3 mm rules a candidate out before it is
// checked, and a candidate heavier than the ones kept is skipped; nothing
// passing is lost, on one thread or several.
TEST(SizeCheck, BoundsPruneOnlyWhatFails) {
    // The grid has 5 widths B, 5 widths C, 5 heights and 3 thicknesses for each of F, S and T: 125
    // times 27, or 3375 candidates, enough for each way of pruning to be seen at work.
    const std::vector<std::string> arguments{"4",       "B=100:300:50", "C=100:300:50", "H=200:600:100", "--plates",
                                             "5,10,15", "--grade",      "S355",         "--check",       "--ned",
                                             "1500",    "--med-u",      "250",          "--force-unit",  "kN"};
    struct Case {
        const char* name;
        std::size_t keep;
        unsigned jobs;
    };
    const Case cases[] = {{"every passing one kept", 1000, 1}, {"the three lightest", 3, 1}, {"on four threads", 3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Command command;
        std::string error;
        std::vector<std::string_view> views(arguments.begin(), arguments.end());
        ASSERT_TRUE(parseCommand(views, command, error)) << error;
        // Sets the number kept directly in the parsed problem, so that one command line serves the
        // three cases.
        command.problem.keep = c.keep;
        // Both searches get the same problem and the same jobs and differ in pruning alone; this
        // one relies on pruning being on by default.
        const Outcome pruned = search(command.problem, Settings{.jobs = c.jobs, .progress = {}});
        const Outcome exhaustive = search(command.problem, Settings{.jobs = c.jobs, .prune = false, .progress = {}});
        EXPECT_GT(pruned.tooWeak, 0u);
        EXPECT_GT(pruned.thinWelds, 0u);  // the default weld of the 5 mm plates: throat 2.47 mm
        // The counters are unsigned, so a sum of 0 means that each of the three is 0: the
        // exhaustive search rules out nothing in advance.
        EXPECT_EQ(exhaustive.tooWeak + exhaustive.thinWelds + exhaustive.tooHeavy, 0u);
        // A candidate skipped for its weight is not checked, so it cannot be counted as met even
        // if it would pass. The numbers met are therefore comparable only where the list never
        // fills; otherwise the skipping itself must be seen.
        if (c.keep < exhaustive.met)
            EXPECT_GT(pruned.tooHeavy, 0u);
        else
            EXPECT_EQ(pruned.met, exhaustive.met);
        ASSERT_EQ(pruned.best.size(), exhaustive.best.size());
        // Neither ranking before the other means that they are equal in rank. This compares the
        // search's own order and not printed text, position by position.
        for (std::size_t r = 0; r < pruned.best.size(); ++r)
            EXPECT_FALSE(ranksBefore(pruned.best[r], exhaustive.best[r]) ||
                         ranksBefore(exhaustive.best[r], pruned.best[r]))
                << r;
    }
}

TEST(SizeCheck, NothingPassingSaysTheBestUtilisation) {
    // Four T sections of 6 and 8 mm plates, 100 by 100, are far too weak for a moment of 1e9, so
    // none can pass. Standard error must still name a utilisation, and not merely say that nothing
    // was met.
    const ProgramRun none =
        runSize({"2", "B=100", "H=100", "--plates", "6,8", "--grade", "S355", "--check", "--med-u", "1e9"});
    EXPECT_EQ(none.status, exitNothingMet);
    EXPECT_NE(none.err.find("design check: best governing utilisation "), std::string::npos) << none.err;
}

TEST(SizeCheck, BadCheckArgumentsAreRefused) {
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    // Each entry is added to a grid that is good by itself, so the refusal can only come from the
    // options. The text beside it need only occur somewhere in the message.
    const std::vector<Case> cases = {
        {{"--grade", "S355"}, "go with --check"},
        {{"--rigid-end-post"}, "go with --check"},
        {{"--check"}, "--check needs --grade G, or --fy, --fu and --beta-w"},
        {{"--check", "--fy", "355", "--fu", "510"}, "--check needs --grade G"},
        {{"--check", "--grade", "S999"}, "is not one of S235|S275|S355|S420|S460"},
        {{"--check", "--grade", "S355", "--fy", "355"}, "--grade sets fy, fu and beta_w"},
        {{"--check", "--fy", "355", "--fu", "300", "--beta-w", "0.9"}, "--fu is below --fy"},
        {{"--check", "--fy", "355", "--fu", "510", "--beta-w", "0.5"}, "--beta-w \"0.5\" is not a correlation factor"},
        {{"--check", "--grade", "S355", "--gamma-m0", "0.9"}, "--gamma-m0 \"0.9\" is not a partial factor"},
        {{"--check", "--grade", "S355", "--gamma-m2", "3"}, "--gamma-m2 \"3\" is not a partial factor"},
        {{"--check", "--grade", "S355", "--force-unit", "MN"}, "is not N or kN"},
        {{"--check", "--grade", "S355", "--stiffeners", "0"}, "is not a spacing from 0.001 mm to 1000000 mm"},
        {{"--check", "--grade", "S355", "--med-u", "x"}, "--med-u \"x\" is not an action of at most 1e15 in magnitude"},
        {{"--check", "--grade", "S355", "--ned", "1", "--ned", "2"}, "--ned given twice"},
        {{"--check", "--grade", "S355", "--grade", "S235"}, "--grade given twice"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"2", "B=100", "H=100"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // The joined words name the failing entry in the test's output, since the entries have no
        // names.
        std::string name;
        for (const std::string& a : arguments) name += a + " ";
        SCOPED_TRACE(name);
        const ProgramRun refused = runSize(arguments);
        EXPECT_EQ(refused.status, exitBadInput);
        EXPECT_NE(refused.err.find(c.says), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out, "");
    }
    // Signed actions are taken with --check.
    EXPECT_EQ(runSize({"2", "B=100", "H=100", "--grade", "S355", "--check", "--med-u", "-1e6", "--ned", "-1e4"}).status,
              exitOk);
    // Help is asked for without a grid and is printed on standard output.
    EXPECT_NE(runSize({"--help"}).out.find("checked one by one"), std::string::npos);
}

// The check's options are read by one reader: lomi-size refuses what
// lomi-section refuses, in the same words.
TEST(SizeCheck, RefusesACheckOptionAsLomiSectionDoes) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
    };
    // Each entry must be refused by both programs. The texts are not written down here: the test
    // compares the two messages with each other, so a reworded message passes as long as both
    // programs say the same.
    const std::vector<Case> cases = {
        {"a grade without --check", {"--grade", "S355"}},
        {"no steel", {"--check", "--fy", "355", "--fu", "510"}},
        {"a grade and fy", {"--check", "--grade", "S355", "--fy", "355"}},
        {"fu below fy", {"--check", "--fy", "355", "--fu", "300", "--beta-w", "0.9"}},
        {"fu beyond its range", {"--check", "--fy", "355", "--fu", "1501", "--beta-w", "0.9"}},
        {"beta_w beyond its range", {"--check", "--fy", "355", "--fu", "510", "--beta-w", "1.01"}},
        {"a partial factor below 1", {"--check", "--grade", "S355", "--gamma-m1", "0.99"}},
        {"gamma_M0 of the check", {"--check", "--grade", "S355", "--gamma-m0", "2.01"}},
        {"an action beyond 1e15", {"--check", "--grade", "S355", "--med-v", "1e16"}},
        {"an action given twice", {"--check", "--grade", "S355", "--ved", "1", "--ved", "2"}},
        {"an unknown force unit", {"--check", "--grade", "S355", "--force-unit", "MN"}},
        {"stiffeners too close", {"--check", "--grade", "S355", "--stiffeners", "0"}},
        {"a force without its value", {"--check", "--grade", "S355", "--ned"}},
    };
    // The first line of a refusal without the program's name.
    const auto reason = [](const std::string& err) {
        // Cuts at the first ": " only, so a reason that holds a colon itself is kept whole: "name:
        // a: b" gives "a: b".
        const std::string line = err.substr(0, err.find('\n'));
        return line.substr(line.find(": ") + 2);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // lomi-section computes one section and so needs F and T typed, while lomi-size may leave
        // its plates to their default list. The same option words are then added to both.
        std::vector<std::string> sizing{"2", "B=100", "H=100"}, section{"2", "B=100", "F=10", "H=100", "T=8"};
        sizing.insert(sizing.end(), c.arguments.begin(), c.arguments.end());
        section.insert(section.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun refused = runSize(sizing);
        const std::vector<std::string_view> sectionWords(section.begin(), section.end());
        std::istringstream in;
        std::ostringstream out, err;
        const int sectionStatus = lomi::cli::section::run(sectionWords, in, out, err);
        EXPECT_EQ(refused.status, exitBadInput);
        EXPECT_EQ(sectionStatus, exitBadInput);
        EXPECT_EQ(reason(refused.err), reason(err.str())) << refused.err << err.str();
    }
}

}  // namespace
}  // namespace lomi::cli::size
