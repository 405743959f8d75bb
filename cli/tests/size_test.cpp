// lomi-size against a brute force through lomi-section's own computation.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/store.h"
#include "catalogue/tests/empty_catalogue.h"
#include "classify/resistance.h"
#include "classify/rules.h"
#include "cli/catalogue/catalogue_cli.h"
#include "cli/common/numbers.h"
#include "cli/section/section_cli.h"
#include "cli/size/size_cli.h"
#include "cli/tests/run_size.h"
#include "tests/support/temp_dir.h"

namespace lomi::cli::size {

using namespace lomi::section;
namespace {

// The count before `what` in the summary line ("..., 12 refused by the checks, ...").
long summaryCount(const std::string& err, const std::string& what) {
    // Finds the words first and walks back over the digits before them. In ", 12 refused by the
    // checks" the search stops at the space after 12, the walk at the space before it, and 12 is
    // returned.
    const std::size_t at = err.find(" " + what);
    // A part the summary leaves out gives -1, which differs from a printed 0. Callers that take a
    // missing part for none raise it to 0 themselves.
    if (at == std::string::npos) return -1;
    std::size_t start = at;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(err[start - 1]))) --start;
    return std::stol(err.substr(start, at - start));
}

// A grid as the test enumerates it: each label with its values.
struct Grid {
    // The type and the label lists span the candidates; the fixed words are added to each
    // candidate and do not multiply them.
    int type;
    std::vector<std::pair<std::string, std::vector<double>>> labels;
    std::vector<std::string> fixedWords;  // e.g. a weld "sl=5"
};

// One --min or --max of lomi-size: at least the bound where atLeast is true, at most the bound
// otherwise. A value equal to the bound meets either.
struct Requirement {
    std::string property;
    bool atLeast;
    double bound;
};

// --ned, --med-u, --med-v or --ved and its value.
struct StrengthAsk {
    std::string option;
    double action;
};

// The strength requirements of a search: the asks and gamma_M0.
struct StrengthAsks {
    // An empty list means a search without strength requirements; the resistance is then not
    // computed. A list with asks needs the case to have a yield strength too.
    std::vector<StrengthAsk> asks;
    double gammaM0 = 1;
};

// Maps an option to the design resistance it is compared with. An option other than the four fails
// the test, without stopping it, and falls through to the shear resistance.
double resistanceFor(const classify::Resistance& r, const std::string& option) {
    if (option == "--ned") return r.N.NcRd;
    if (option == "--med-u") return r.Mu.McRd;
    if (option == "--med-v") return r.Mv.McRd;
    EXPECT_EQ(option, "--ved");
    return r.V.VplRd;
}

struct BruteForce {
    // A candidate that is not refused, not classified or skipped goes on to the requirements, so
    // these three counts never overlap. Those met are a part of the rest.
    long candidates = 0, refused = 0, notClassified = 0, skipped = 0, met = 0;
    std::vector<std::string> ranked;  // lomi-section's JSON of the met candidates, best first
    // The best value seen for each requirement, whether or not the candidate met the others. The
    // keys are the property with its direction, such as "Wplx>=" or "H<=", and the option itself
    // for a strength, such as "--ned".
    std::map<std::string, float> bestReached;
};

// Looks a property up by the name the programs print. An unknown name marks the test as failed and
// gives 0, so that a misspelt requirement does not pass unnoticed.
float propertyOf(const ComputedProfile& profile, const std::string& name) {
    for (std::size_t i = 0; i < propertyCount; ++i)
        if (propertyName(i) == name) return profile.record.properties.values[i];
    ADD_FAILURE() << name;
    return 0;
}

// Every candidate through the calculator's words, the ranking as the
// command's description states it.
BruteForce bruteForce(const Grid& grid, const std::vector<Requirement>& requirements, std::optional<float> fy,
                      const std::vector<std::pair<classify::Action, int>>& classes, const StrengthAsks& strength = {}) {
    // Each candidate takes one path: computed from its words, classified where a yield strength is
    // given, given its resistances where strengths are asked for, then compared with each
    // requirement. The met ones are sorted at the end. No candidate is left out for its weight or
    // by a bound, so the counts here are the full ones against which the search's smaller counts
    // are held.
    BruteForce result;
    struct Met {
        ComputedProfile profile;
        std::string json;
    };
    std::vector<Met> met;
    std::vector<std::size_t> index(grid.labels.size(), 0);
    while (true) {
        // The words are those a user would give lomi-section: the first T of the first case is "2
        // B=100 F=6 H=100 T=6", followed by the fixed words.
        std::vector<std::string> words{std::to_string(grid.type)};
        for (std::size_t l = 0; l < grid.labels.size(); ++l)
            words.push_back(grid.labels[l].first + "=" + valueText(grid.labels[l].second[index[l]]));
        words.insert(words.end(), grid.fixedWords.begin(), grid.fixedWords.end());
        std::vector<std::string_view> views(words.begin(), words.end());
        ++result.candidates;
        ComputedProfile profile;
        std::string error;
        // A section the calculator refuses is counted and goes no further; there is no profile to
        // classify or measure.
        if (lomi::cli::computeWords(views, profile, error) != lomi::cli::exitOk) {
            ++result.refused;
        } else {
            // The search can judge a candidate's weight from its area alone only if the weight is
            // the area times one constant. This holds that rule to one part in a million for each
            // section computed here.
            EXPECT_NEAR(propertyOf(profile, "p"), weightPerArea * propertyOf(profile, "A"),
                        1e-6 * propertyOf(profile, "p"));  // what the pruning counts on
            std::string json;
            // Stays true without a yield strength, since nothing is then classified and no
            // candidate may be counted as not classified.
            bool classified = true;
            classify::Classification classification;
            if (fy) {
                classification = classify::classify(profile.type, profile.dimensions, profile.record, *fy);
                classified = classification.classified();
            }
            // lomi-section --fy FY --resistance --gamma-m0 G; with --ved a
            // section whose shear buckling is to be checked is left out.
            lomi::cli::Strength printed(fy);
            // Left at its default without strength asks. That does no harm below: any_of over an
            // empty list is false, so no candidate is then skipped for shear buckling.
            classify::Resistance resistance;
            if (!strength.asks.empty()) {
                // The same gamma_M0 goes into the resistance compared here and into the JSON
                // printed further down, so the expected line shows the resistances that the search
                // was asked for.
                printed.resistanceGammaM0 = strength.gammaM0;
                resistance =
                    classify::resistance(profile.type, profile.dimensions, profile.record, *fy, strength.gammaM0);
            }
            const bool skipped = classified && resistance.V.shearBucklingCheck &&
                                 std::any_of(strength.asks.begin(), strength.asks.end(),
                                             [](const StrengthAsk& a) { return a.option == "--ved"; });
            // The order of these branches decides where a candidate is counted. One that is not
            // classified is counted as that even if its web would also call for a shear buckling
            // check.
            if (!classified) {
                ++result.notClassified;
            } else if (skipped) {
                ++result.skipped;
            } else {
                // Made before it is known whether the candidate meets the requirements, so
                // lomi-section must accept each section that gets this far.
                EXPECT_EQ(lomi::cli::section::calculate(views, json, error, printed), lomi::cli::exitOk) << error;
                // The flag is gathered over all requirements without leaving the loops early: the
                // best values reached must take in a candidate that has already failed another
                // requirement.
                bool meets = true;
                for (const Requirement& r : requirements) {
                    // Both sides are compared in single precision, in which the properties are
                    // held. A bound such as 0.1 is a slightly different number as a float than as
                    // a double, so a value equal to the typed bound could otherwise fail.
                    const float value = propertyOf(profile, r.property);
                    const float bound = static_cast<float>(r.bound);
                    meets = meets && (r.atLeast ? value >= bound : value <= bound);
                    const std::string key = r.property + (r.atLeast ? ">=" : "<=");
                    // The first value seen is taken as it is; after that a larger one is better
                    // for a minimum and a smaller one for a maximum.
                    if (!result.bestReached.count(key) ||
                        (r.atLeast ? value > result.bestReached[key] : value < result.bestReached[key]))
                        result.bestReached[key] = value;
                }
                // A lower class is the better one: N=3 accepts classes 1, 2 and 3. Without class
                // requirements the loop is empty and the classification, perhaps never made, is
                // not read.
                for (const auto& [action, most] : classes) meets = meets && classification.of(action).section() <= most;
                for (const StrengthAsk& ask : strength.asks) {
                    // The resistance is narrowed to single precision like the properties, and the
                    // largest is kept as the best, since an ask is a lower bound.
                    const float value = static_cast<float>(resistanceFor(resistance, ask.option));
                    meets = meets && value >= static_cast<float>(ask.action);
                    if (!result.bestReached.count(ask.option) || value > result.bestReached[ask.option])
                        result.bestReached[ask.option] = value;
                }
                if (meets) met.push_back({profile, json});
            }
        }
        // Steps to the next candidate with the last label turning fastest. With B of 100 and 150
        // and F of 5 and 8 the order is 100/5, 100/8, 150/5, 150/8; then the carry runs out of the
        // first label and ends the loop.
        std::size_t l = grid.labels.size();
        while (l > 0 && ++index[l - 1] == grid.labels[l - 1].second.size()) index[--l] = 0;
        if (l == 0) break;
    }
    using D = Dimension;
    // The sort need not be stable: the key ends with the seven dimensions, and two candidates of
    // one grid differ in at least one of them as long as no value is listed twice.
    std::sort(met.begin(), met.end(), [](const Met& a, const Met& b) {
        const auto key = [](const Met& m) {
            const DimensionSet& d = m.profile.dimensions;
            // Weight first, then surface, overall height and the dimensions in the order B, F, C,
            // S, H, T, Z. The H from the record is the overall height, the one from the dimensions
            // the typed label.
            return std::tuple(m.profile.record.properties[Property::p], m.profile.record.properties[Property::Sl],
                              m.profile.record.properties[Property::H], d.get(D::B), d.get(D::F), d.get(D::C),
                              d.get(D::S), d.get(D::H), d.get(D::T), d.get(D::Z));
        };
        return key(a) < key(b);
    });
    result.met = static_cast<long>(met.size());
    for (const Met& m : met) result.ranked.push_back(m.json);
    return result;
}

// Both ends are included: steps(100, 200, 20) gives the six values 100, 120 and so on to 200. Each
// value is computed from its index, so rounding does not add up, and the 1e-9 keeps the upper end
// when rounding puts it slightly too high. The step must be positive, or the loop would not end.
std::vector<double> steps(double lo, double hi, double step) {
    std::vector<double> values;
    for (int i = 0; lo + i * step <= hi + 1e-9; ++i) values.push_back(lo + i * step);
    return values;
}

// One search told twice, as data for the brute force and as words for lomi-size. A change to a
// range, a bound, a class or a strength must be made in both, or the two programs are asked
// different questions.
struct SizingCase {
    const char* name;
    Grid grid;
    std::vector<std::string> arguments;  // the same grid and requirements for lomi-size
    std::vector<Requirement> requirements;
    std::optional<float> fy;
    std::vector<std::pair<classify::Action, int>> classes;
    // Must equal the number after --top; the cases whose words have no --top carry 10 here.
    std::size_t top;
    // Has a default so that cases without strength requirements can end at the number of results.
    StrengthAsks strength{};
};

// Defined before the cases, which copy it while they are initialised; in the other order they
// would copy a vector not yet constructed.
const std::vector<double> fewPlates{6, 8, 10, 12, 15, 20};

// The case of ties must stay the last, because a test below picks it by its position. Two cases
// rest on counted refusals. In the T with B from 100 to 163, F = 30 needs B of at least 120, so 20
// widths times 3 heights times 3 webs make the 180. In the box with Z = 100, T = 15 needs C of at
// least 130, so C = 120 is refused there, in 2 B, 2 F, 2 S and 3 H: 24 candidates.
const SizingCase sizingCases[] = {
    {"T",
     {2, {{"B", steps(100, 200, 20)}, {"F", fewPlates}, {"H", steps(100, 300, 50)}, {"T", fewPlates}}, {}},
     {"2", "B=100:200:20", "H=100:300:50", "--plates", "6,8,10,12,15,20", "--min", "Wplx=1.2e5", "--max", "H=280"},
     {{"Wplx", true, 1.2e5}, {"H", false, 280}},
     std::nullopt,
     {},
     10},
    {"T with classes and a typed weld",
     {2, {{"B", steps(100, 200, 20)}, {"F", fewPlates}, {"H", steps(100, 300, 50)}, {"T", fewPlates}}, {"sl=5"}},
     {"2", "B=100:200:20", "H=100:300:50", "sl=5", "--plates=6,8,10,12,15,20", "--min", "Wply=2e4", "--fy", "355",
      "--class", "N=3", "--class", "Mu=2", "--top", "7"},
     {{"Wply", true, 2e4}},
     355,
     {{classify::Action::N, 3}, {classify::Action::Mu, 2}},
     7},
    {"I",
     {4,
      {{"B", {100, 150, 200}},
       {"F", {5, 8, 10, 15}},
       {"C", steps(100, 200, 50)},
       {"S", {5, 8, 10, 15}},
       {"H", steps(200, 400, 100)},
       {"T", {5, 8, 10, 15}}},
      {}},
     {"4", "B=100,150,200", "C=100:200:50", "H=200:400:100", "--plates", "5,8,10,15", "--min", "Wplx=4e5", "--max",
      "Iv=4e6", "--top", "12"},
     {{"Wplx", true, 4e5}, {"Iv", false, 4e6}},
     std::nullopt,
     {},
     12},
    {"I with classes",
     {4,
      {{"B", {100, 150, 200}},
       {"F", {5, 8, 10, 15}},
       {"C", steps(100, 200, 50)},
       {"S", {5, 8, 10, 15}},
       {"H", steps(200, 400, 100)},
       {"T", {5, 8, 10, 15}}},
      {}},
     {"4", "B=100,150,200", "C=100:200:50", "H=200:400:100", "--plates", "5,8,10,15", "--min", "Wplx=4e5", "--fy",
      "235", "--class", "Mu=1", "--class", "Mv=2"},
     {{"Wplx", true, 4e5}},
     235,
     {{classify::Action::Mu, 1}, {classify::Action::Mv, 2}},
     10},
    {"box with outstands",
     {8,
      {{"B", {200, 300}},
       {"F", {8, 10, 15}},
       {"C", {200, 300}},
       {"S", {0, 8, 10, 15}},
       {"H", steps(200, 400, 100)},
       {"T", {8, 10, 15}},
       {"Z", {100, 150}}},
      {}},
     {"8", "B=200,300", "C=200,300", "H=200:400:100", "Z=100,150", "F=8,10,15", "S=0,8,10,15", "T=8,10,15", "--min",
      "Iu=1e8"},
     {{"Iu", true, 1e8}},
     std::nullopt,
     {},
     10},
    {"box with classes (no bottom flange: not classified)",
     {8,
      {{"B", {200, 300}},
       {"F", {8, 10, 15}},
       {"C", {200, 300}},
       {"S", {0, 8, 10, 15}},
       {"H", steps(200, 400, 100)},
       {"T", {8, 10, 15}},
       {"Z", {100, 150}}},
      {}},
     {"8", "B=200,300", "C=200,300", "H=200:400:100", "Z=100,150", "F=8,10,15", "S=0,8,10,15", "T=8,10,15", "--min",
      "Wplx=5e5", "--fy", "460", "--class", "Mu=2"},
     {{"Wplx", true, 5e5}},
     460,
     {{classify::Action::Mu, 2}},
     10},
    {"closed box",
     {7,
      {{"B", steps(100, 300, 50)}, {"F", fewPlates}, {"S", {6, 10}}, {"H", steps(100, 400, 100)}, {"T", fewPlates}},
      {}},
     {"7", "B=100:300:50", "H=100:400:100", "S=6,10", "--plates", "6,8,10,12,15,20", "--min", "Wply=1e5", "--fy", "355",
      "--class", "Mv=1", "--top", "5"},
     {{"Wply", true, 1e5}},
     355,
     {{classify::Action::Mv, 1}},
     5},
    {"channel",
     {5, {{"B", steps(50, 150, 25)}, {"F", fewPlates}, {"H", steps(100, 300, 100)}, {"T", fewPlates}}, {"a=4"}},
     {"5", "B=50:150:25", "H=100:300:100", "a=4", "--plates", "6,8,10,12,15,20", "--min", "Wplx=8e4"},
     {{"Wplx", true, 8e4}},
     std::nullopt,
     {},
     10},
    // The resistances change with the classes, which change with every
    // plate: the lightest met are of every class, and the strength bounds
    // rule out many (the test below sees it).
    {"I by McRd,u",
     {4,
      {{"B", {100, 150, 200}},
       {"F", {5, 8, 10, 15}},
       {"C", steps(100, 200, 50)},
       {"S", {5, 8, 10, 15}},
       {"H", steps(200, 600, 100)},
       {"T", {5, 8, 10, 15}}},
      {}},
     {"4", "B=100,150,200", "C=100:200:50", "H=200:600:100", "--plates", "5,8,10,15", "--fy", "355", "--med-u", "2e8",
      "--gamma-m0", "1.1", "--top", "8"},
     {},
     355,
     {},
     8,
     {{{"--med-u", 2e8}}, 1.1}},
    {"box by NcRd and VplRd, without the sections whose shear buckling is to be checked",
     {7,
      {{"B", steps(100, 300, 50)},
       {"F", {5, 6, 8, 10, 12}},
       {"S", {6, 10}},
       {"H", steps(200, 800, 200)},
       {"T", {5, 6, 8, 10, 12}}},
      {}},
     {"7", "B=100:300:50", "H=200:800:200", "S=6,10", "--plates", "5,6,8,10,12", "--fy", "460", "--ned", "1.5e6",
      "--ved", "2e6", "--gamma-m0", "1.05", "--top", "6"},
     {},
     460,
     {},
     6,
     {{{"--ned", 1.5e6}, {"--ved", 2e6}}, 1.05}},
    // With one kept, nearly every candidate is skipped unchecked: the refused
    // and the skipped together hold the 180 the checks refuse.
    {"T with candidates refused while only counted",
     {2, {{"B", steps(100, 163, 1)}, {"F", {10, 30}}, {"H", steps(100, 300, 100)}, {"T", {5, 10, 15}}}, {}},
     {"2", "B=100:163:1", "F=10,30", "H=100:300:100", "T=5,10,15", "--top", "1"},
     {},
     std::nullopt,
     {},
     1},
    // The bottom flange narrower than the webs and their gap (C < Z + 2 T)
    // fails the geometry check; a skipped candidate is counted as skipped.
    {"box with outstands refused by its geometry while only counted",
     {8,
      {{"B", {200, 300}},
       {"F", {8, 10}},
       {"C", steps(120, 200, 10)},
       {"S", {8, 10}},
       {"H", steps(200, 400, 100)},
       {"T", {8, 15}},
       {"Z", {100}}},
      {}},
     {"8", "B=200,300", "C=120:200:10", "H=200:400:100", "Z=100", "F=8,10", "S=8,10", "T=8,15", "--top", "1"},
     {},
     std::nullopt,
     {},
     1},
    // The flanges swapped make the same weight, surface and height: the
    // dimensions decide.
    {"ties",
     {4, {{"B", {100, 200}}, {"F", {10, 20}}, {"C", {100, 200}}, {"S", {10, 20}}, {"H", {300}}, {"T", {8}}}, {}},
     {"4", "B=100,200", "F=10,20", "C=200,100", "S=20,10", "H=300", "T=8", "--top", "16"},
     {},
     std::nullopt,
     {},
     16},
};

TEST(Size, FindsWhatABruteForceOfLomiSectionFinds) {
    for (const SizingCase& c : sizingCases) {
        SCOPED_TRACE(c.name);
        const BruteForce expected = bruteForce(c.grid, c.requirements, c.fy, c.classes, c.strength);
        // A case in which nothing is met would compare two empty lists and prove nothing.
        ASSERT_GT(expected.met, 0);
        std::vector<std::string> arguments = c.arguments;
        // The job count stays the last word, so that the loop at the end of the case can replace
        // it alone.
        arguments.insert(arguments.end(), {"--jobs", "1"});
        const ProgramRun one = runSize(arguments);
        ASSERT_EQ(one.status, lomi::cli::exitOk) << one.err;
        const std::vector<std::string> found = lines(one.out);
        // Fewer lines than asked for are right where fewer candidates meet the requirements.
        ASSERT_EQ(found.size(), std::min<std::size_t>(c.top, expected.ranked.size()));
        for (std::size_t r = 0; r < found.size(); ++r) {
            // The rank is the one member that lomi-section does not print. Without it the line
            // must be the same text as the brute force's, so the ranking, the figures and their
            // formatting are compared at once.
            const std::string rank = "{\"rank\":" + std::to_string(r + 1) + ",";
            ASSERT_EQ(found[r].substr(0, rank.size()), rank);
            EXPECT_EQ("{" + found[r].substr(rank.size()), expected.ranked[r]) << "rank " << r + 1;
        }
        // The number of candidates is the size of the grid, whatever was pruned, so it must match
        // exactly; the counts below may be smaller than the brute force's.
        EXPECT_EQ(summaryCount(one.err, "candidates"), expected.candidates) << one.err;
        // The candidates that could not be lighter than those kept are
        // skipped unchecked, so some the checks refuse may be among them.
        const long refused = summaryCount(one.err, "refused by the checks");
        const long computed = summaryCount(one.err, "computed");
        // The summary may leave this part out, which summaryCount tells by -1; raised to 0 it can
        // go into the sum below.
        const long tooHeavy = std::max(0L, summaryCount(one.err, "skipped (no lighter than the"));
        EXPECT_LE(refused, expected.refused) << one.err;
        // Refusals the search did not report must be among the candidates it skipped for their
        // weight. If the brute force refuses 180 and the summary says 30, at least 150 must have
        // been skipped.
        EXPECT_LE(expected.refused - refused, tooHeavy) << one.err;
        // Asked for only where there is a yield strength, since nothing is classified without one.
        // It is not raised to 0, so with a yield strength a summary without this part would upset
        // the sum below.
        const long notClassified = c.fy ? summaryCount(one.err, "not classified") : 0;
        EXPECT_LE(notClassified, expected.notClassified);
        // Those a strength bound rules out are neither classified nor
        // looked at for shear buckling.
        const long tooWeak = std::max(0L, summaryCount(one.err, "too weak by their A or Wpl alone"));
        const long skipped = std::max(0L, summaryCount(one.err, "skipped (shear buckling to be checked)"));
        EXPECT_LE(skipped, expected.skipped);
        // Each candidate must be counted in exactly one of the six ways. One lost or counted twice
        // by the search shows here even where the results printed are right.
        EXPECT_EQ(computed + tooHeavy + refused + notClassified + tooWeak + skipped, expected.candidates) << one.err;
        // Sees to it that the strength cases really exercise the bounds: a search in which they
        // ruled out nothing would give the same results and pass the comparisons above.
        if (!c.strength.asks.empty()) {
            EXPECT_GT(tooWeak, 0) << "the strength bounds pruned nothing: " << one.err;
        }
        // Where the brute force leaves out sections for shear buckling, the search must have met
        // at least one of them too, and not have pruned them all beforehand.
        if (expected.skipped != 0) {
            EXPECT_GT(skipped, 0) << one.err;
        }

        // Any number of threads, the same bytes.
        for (const char* jobs : {"3", "16"}) {
            arguments.back() = jobs;
            EXPECT_EQ(runSize(arguments).out, one.out) << jobs << " jobs";
        }
    }
}

TEST(Size, TiesAreBrokenBySurfaceHeightAndDimensions) {
    // Takes the last case, so a case added after it would be picked here instead.
    const SizingCase& ties = sizingCases[std::size(sizingCases) - 1];
    const std::vector<std::string> found = lines(runSize(ties.arguments).out);
    // Two values for each of B, F, C and S make 16 candidates, and the case asks for 16, so each
    // is listed and no tie is cut off.
    ASSERT_EQ(found.size(), 16u);
    // Equal weight, surface and height come in the order of B, F, C, S.
    const auto member = [](const std::string& line, const std::string& key) {
        // The value begins after the key, its two quotes and the colon, and ends before the next
        // comma or brace. It is compared as text, so equal means printed alike.
        const std::size_t at = line.find("\"" + key + "\":") + key.size() + 3;
        return line.substr(at, line.find_first_of(",}", at) - at);
    };
    // Counts neighbours of equal weight and surface. B=100 F=10 with C=200 S=20 and its mirror
    // image B=200 F=20 with C=100 S=10 are such a pair, and the smaller B comes first. The order
    // itself is compared in the test above; this makes sure that there are ties for it to settle.
    int tiedPairs = 0;
    for (std::size_t r = 1; r < found.size(); ++r)
        if (member(found[r], "p") == member(found[r - 1], "p") && member(found[r], "Sl") == member(found[r - 1], "Sl"))
            ++tiedPairs;
    EXPECT_GE(tiedPairs, 4);
}

TEST(Size, NothingMetSaysTheBestReached) {
    const Grid grid{
        2, {{"B", steps(100, 200, 20)}, {"F", fewPlates}, {"H", steps(100, 300, 50)}, {"T", fewPlates}}, {}};
    // No T of this grid comes near a Wplx of 1e9, so nothing can be met, while the other
    // requirements still have a best value of their own. The brute force supplies those values, so
    // none is written down here.
    const BruteForce expected =
        bruteForce(grid, {{"Wplx", true, 1e9}, {"H", false, 150}, {"Iv", true, 1e6}}, 355, {{classify::Action::N, 1}});
    const ProgramRun outcome =
        runSize({"2", "B=100:200:20", "H=100:300:50", "--plates", "6,8,10,12,15,20", "--min", "Wplx=1e9", "--max",
                 "H=150", "--min", "Iv=1e6", "--fy", "355", "--class", "N=1", "--store", "NONE"},
                "/nonexistent");
    // The status is that of a search without results, although the words ask for storing on a
    // drive path that does not exist.
    EXPECT_EQ(outcome.status, lomi::cli::exitNothingMet);
    EXPECT_EQ(outcome.out, "");
    // The newline after the number makes the whole number count: without it a best of 12 would
    // also be found in 123. For H the best is the smallest height reached, for the two minima the
    // largest value.
    for (const auto& [key, text] : std::vector<std::pair<std::string, std::string>>{
             {"Wplx>=", "Wplx >= 1e9: best "}, {"H<=", "H <= 150: best "}, {"Iv>=", "Iv >= 1e6: best "}}) {
        EXPECT_NE(outcome.err.find(text + valueText(expected.bestReached.at(key)) + "\n"), std::string::npos)
            << valueText(expected.bestReached.at(key)) << "\n"
            << outcome.err;
    }
    EXPECT_NE(outcome.err.find("class N <= 1: best "), std::string::npos) << outcome.err;

    // The strength requirements the same way, with every figure of an
    // exhaustive search though the bounds would rule out all.
    const Grid box{
        7,
        {{"B", steps(100, 300, 50)}, {"F", fewPlates}, {"S", {6, 10}}, {"H", steps(100, 400, 100)}, {"T", fewPlates}},
        {}};
    // NcRd of 1e8 and McRd,v of 1e9 are out of reach for these boxes, so the search ends without a
    // result. The brute force divides by the same gamma_M0 of 1.2, since the best resistances are
    // compared as printed text.
    const BruteForce strongest =
        bruteForce(box, {}, 460, {}, {{{"--ned", 1e8}, {"--med-v", 1e9}, {"--ved", 1e5}}, 1.2});
    const ProgramRun weak =
        runSize({"7", "B=100:300:50", "H=100:400:100", "S=6,10", "--plates", "6,8,10,12,15,20", "--fy", "460", "--ned",
                 "1e8", "--med-v", "1e9", "--ved", "1e5", "--gamma-m0", "1.2"});
    EXPECT_EQ(weak.status, lomi::cli::exitNothingMet);
    EXPECT_EQ(weak.out, "");
    for (const auto& [key, text] : std::vector<std::pair<std::string, std::string>>{
             {"--ned", "NcRd >= 1e8: best "}, {"--med-v", "McRd,v >= 1e9: best "}, {"--ved", "VplRd >= 1e5: best "}})
        EXPECT_NE(weak.err.find(text + valueText(strongest.bestReached.at(key)) + "\n"), std::string::npos)
            << valueText(strongest.bestReached.at(key)) << "\n"
            << weak.err;
    // Without a section left out for shear buckling the next comparison would only match nothing
    // with nothing.
    ASSERT_GT(strongest.skipped, 0);
    // Here the count must be equal and not merely no larger, because the figures of a search that
    // met nothing take in every candidate.
    EXPECT_EQ(summaryCount(weak.err, "skipped (shear buckling to be checked)"), strongest.skipped) << weak.err;
    // The summary must not speak of candidates ruled out by a bound either: their resistances went
    // into the best values above.
    EXPECT_EQ(weak.err.find("too weak"), std::string::npos) << weak.err;

    // A grid of one candidate, with F of 40 against a limit of 100 / 4 = 25. When the checks
    // refuse everything there is no best value to report, and the message says so instead.
    const ProgramRun refusedAll = runSize({"2", "B=100", "F=40", "H=100", "T=10"});  // F <= B/4 fails
    EXPECT_EQ(refusedAll.status, lomi::cli::exitNothingMet);
    EXPECT_NE(refusedAll.err.find("1 refused by the checks"), std::string::npos) << refusedAll.err;
    EXPECT_NE(refusedAll.err.find("no candidate passed the checks"), std::string::npos) << refusedAll.err;
}

TEST(Size, BadArgumentsAreRefusedBeforeTheSearch) {
    // A catalogue on a temporary drive, so that a search which should have been refused would have
    // a place to store its results and would be noticed.
    const test_support::TestDirectory drive;
    ASSERT_TRUE(lomi::catalogue::testing::writeEmptyCatalogue(platform::DosDrive(drive.path())));
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    // Each entry has one fault, and the text beside it need only occur somewhere in the message.
    // The entries run from the type and the labels through the values and the weld to the options.
    const std::vector<Case> cases = {
        {{}, "no profile type"},
        {{"3", "B=100"}, "types 2 (T), 4 (I), 5 (channel), 7 and 8"},
        {{"9", "B=100"}, "cannot be sized"},
        {{"x"}, "cannot be sized"},
        {{"4", "B=100", "C=100", "Q=3", "H=100"}, "unknown label \"Q\""},
        {{"2", "B=100", "W=3", "H=100"}, "unknown label \"W\""},
        {{"2", "B=100", "B=120", "H=100"}, "label \"B\" given twice"},
        {{"2", "H=100"}, "missing B"},
        {{"4", "B=100", "H=100"}, "missing C"},
        {{"8", "B=100", "C=100", "H=100"}, "missing Z"},
        {{"2", "B=100", "H="}, "H= gives no value"},
        {{"2", "B=100,,120", "H=100"}, "empty value"},
        {{"2", "B=100", "H=abc"}, "not a number"},
        {{"2", "B=-100", "H=100"}, "negative"},
        {{"2", "B=100", "H=300:200:10"}, "reversed"},
        {{"2", "B=100", "H=100:200:0"}, "step must be positive"},
        {{"2", "B=100", "H=100:200:-5"}, "step must be positive"},
        {{"2", "B=100", "H=100:200"}, "not a range"},
        {{"2", "B=100", "H=100", "sl=1:2:1"}, "the weld takes one value"},
        {{"2", "B=100", "H=100", "sl=5", "a=3"}, "not both"},
        {{"7", "B=100", "H=100", "a=3"}, "takes no weld"},
        {{"2", "B=100", "H=100", "sl=2e6"}, "outside"},
        {{"4", "B=1:100000:1", "C=1:100000:1", "H=100:200:10"}, "more than 10^10"},
        {{"2", "B=0:1e6:1e-5", "H=100"}, "more than 10^10"},
        {{"2", "B=100", "H=100", "--min", "B=3"}, "unknown property \"B\""},
        {{"2", "B=100", "H=100", "--max", "Wplx"}, "not PROP=V"},
        {{"2", "B=100", "H=100", "--min", "Wplx=1e50"}, "not a single-precision number"},
        {{"2", "B=100", "H=100", "--fy", "-5"}, "is not a yield strength"},
        {{"2", "B=100", "H=100", "--class", "Mu=2"}, "--class needs --fy"},
        {{"2", "B=100", "H=100", "--fy", "355", "--class", "Mu=4"}, "must be 1, 2 or 3"},
        {{"2", "B=100", "H=100", "--fy", "355", "--class", "Mx=1"}, "one of N Mu Mv"},
        {{"2", "B=100", "H=100", "--fy", "355", "--class", "N=1", "--class", "N=2"}, "--class N given twice"},
        {{"2", "B=100", "H=100", "--ned", "1e5"}, "--ned needs --fy"},
        {{"2", "B=100", "H=100", "--fy", "355", "--med-u", "-5"}, "--med-u \"-5\": a moment in N mm, not negative"},
        {{"2", "B=100", "H=100", "--fy", "355", "--ved", "x"}, "--ved \"x\": a force in N"},
        {{"2", "B=100", "H=100", "--fy", "355", "--med-v", "1e50"}, "in single precision"},
        {{"2", "B=100", "H=100", "--fy", "355", "--ned", "1", "--ned=2"}, "--ned given twice"},
        {{"2", "B=100", "H=100", "--fy", "355", "--ned", "1", "--gamma-m0", "0"}, "not a partial factor 1.0 <= gamma"},
        {{"2", "B=100", "H=100", "--fy", "355", "--ved", "1", "--gamma-m0=-1.1"}, "not a partial factor 1.0 <= gamma"},
        {{"2", "B=100", "H=100", "--fy", "355", "--ved", "1", "--gamma-m0", "1e-300"},
         "not a partial factor 1.0 <= gamma"},
        {{"2", "B=100", "H=100", "--fy", "355", "--gamma-m0", "1.1"}, "partial factor of --ned"},
        {{"2", "B=100", "H=100", "--top", "0"}, "from 1 to 1000"},
        {{"2", "B=100", "H=100", "--top", "1001"}, "from 1 to 1000"},
        {{"2", "B=100", "H=100", "--jobs", "0"}, "--jobs"},
        {{"2", "B=100", "H=100", "--plates", "5,x"}, "not a number"},
        {{"2", "B=100", "H=100", "--colour", "red"}, "unknown option"},
        {{"2", "B=100", "H=100", "--top"}, "needs a value"},
        {{"2", "B=100", "H=100", "--store", "ABCDEFGHIJKLMNOPQR"}, "longer than 20"},  // "... 10" is 21
        {{"2", "B=100", "H=100", "--store", ""}, "needs a name prefix"},
        {{"2", "B=100", "H=100", "--store", "\xE2\x82\xAC"}, "code page 437 cannot hold"},
    };
    const std::filesystem::path catalogueFile = platform::DosDrive(drive.path()).hostPath("\\varno\\p2.shp");
    // Taken before the first refused run and compared after the last, so one comparison covers the
    // whole list.
    const auto before = std::filesystem::file_size(catalogueFile);
    for (const Case& c : cases) {
        std::string name;
        for (const std::string& argument : c.arguments) name += argument + " ";
        SCOPED_TRACE(name);
        std::vector<std::string> arguments = c.arguments;
        // Adds a request to store to each entry that has none, so that a run let through by
        // mistake would change the catalogue. It goes in right after the type and not at the end,
        // where an entry ending in "--top" without a value would take "--store" for its value. The
        // empty entry stays empty, as it has no type to insert after.
        if (std::find(arguments.begin(), arguments.end(), "--store") == arguments.end() && !arguments.empty())
            arguments.insert(arguments.begin() + 1, {"--store", "S"});
        const ProgramRun refused = runSize(arguments, drive.path());
        EXPECT_EQ(refused.status, lomi::cli::exitBadInput);
        EXPECT_NE(refused.err.find(c.says), std::string::npos) << refused.err;
        // The word "searching" opens the line that shows the grid, so its absence tells that the
        // refusal came before the search began.
        EXPECT_EQ(refused.err.find("searching"), std::string::npos) << "searched: " << refused.err;
        EXPECT_EQ(refused.out, "");
        // One line names the fault, one points to --help: no usage to bury it.
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 2) << refused.err;
        EXPECT_TRUE(refused.err.ends_with("Try 'lomi-size --help' for more information.\n")) << refused.err;
    }
    // A stored result would have made the file grow. The 18 letters used next fit with --top 9,
    // since a space and one digit make 20 characters, while the ranks up to 10 of the refused
    // entry need 21.
    EXPECT_EQ(std::filesystem::file_size(catalogueFile), before);
    // The longest name that fits, and a drive that is not there.
    EXPECT_EQ(runSize({"2", "B=100", "H=100", "--top", "9", "--store", "ABCDEFGHIJKLMNOPQR"}, drive.path()).status,
              lomi::cli::exitOk);
    // Without a drive path runSize hands over an empty one with the reason "no drive", and a
    // request to store must then be refused with that reason.
    const ProgramRun noDrive = runSize({"2", "B=100", "H=100", "--store", "S"});
    EXPECT_EQ(noDrive.status, lomi::cli::exitBadInput);
    EXPECT_NE(noDrive.err.find("no drive"), std::string::npos);
}

// Before the search standard error shows what will be searched, so that a
// list typed with a decimal comma shows as two values; the summary after it.
TEST(Size, ShowsTheGridBeforeTheSearch) {
    const ProgramRun listed = runSize({"4", "B=200,5", "F=10", "C=100:500:100", "S=10", "H=300", "T=8", "--top", "1"});
    ASSERT_EQ(listed.status, lomi::cli::exitOk) << listed.err;
    const std::vector<std::string> said = lines(listed.err);
    // Two lines exactly: the grid before the search and the summary after it, with no progress
    // left on standard error.
    ASSERT_EQ(said.size(), 2u) << listed.err;
    // The values are sorted, so B typed as 200,5 shows as 5, 200. A longer list is shortened to
    // its ends and its length, as for C, whose 5 values with the 2 of B make the 10 candidates in
    // the next line.
    EXPECT_EQ(said[0], "lomi-size: searching B 5, 200; F 10; C 100 to 500 (5 values); S 10; H 300; T 8");
    EXPECT_TRUE(said[1].starts_with("lomi-size: 10 candidates, ")) << said[1];

    // The --plates list fills F and T, which are not typed, and the labels show in the order of
    // the type and not of the words.
    const ProgramRun plates = runSize({"2", "B=200", "H=300", "--plates", "5,6,8,10,12", "--top", "1"});
    EXPECT_TRUE(
        plates.err.starts_with("lomi-size: searching B 200; F 5 to 12 (5 values); H 300; T 5 to 12 (5 values)\n"))
        << plates.err;
    // A single candidate is written in the singular. The newline before the name ties the match to
    // the start of a line after the grid.
    const ProgramRun one = runSize({"2", "B=200", "F=10", "H=300", "T=8"});
    EXPECT_NE(one.err.find("\nlomi-size: 1 candidate, 0 refused by the checks"), std::string::npos) << one.err;
}

// The share done from 0 to 1, the seconds spent so far, and the text expected without its trailing
// blanks. The name becomes part of the test's name, for which GoogleTest takes letters, digits and
// underscores but no blanks.
struct ProgressCase {
    const char* name;
    double done, seconds;
    const char* shown;
};

class Progress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(Progress, ShowsTheShareDoneAndTheTimeLeft) {
    const ProgressCase& c = GetParam();
    std::string shown = progressText(c.done, c.seconds);
    EXPECT_EQ(shown.size(), 71u) << "the line is always as wide, so that a shorter one covers a longer";
    // The blanks that fill the line are taken off only after the width has been checked, so the
    // expected texts can be written without them.
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, c.shown);
}

// The bar has 40 cells, so a share of 0.1 fills 4. The time left is the time spent times what is
// left over what is done: 0.75 after 1 s leaves a third of a second, shown as 1 s, and 0.1 after
// 30 s leaves 270 s, or 4.5 min, shown as 5 min. With nothing done there is no rate to reckon
// from, and no time is shown.
INSTANTIATE_TEST_SUITE_P(
    Size, Progress,
    ::testing::Values(
        ProgressCase{"NothingDoneYet", 0, 0.6, "[........................................]   0%"},
        ProgressCase{"HalfDone", 0.5, 10, "[####################....................]  50%  about 10 s left"},
        ProgressCase{"SecondsRoundUp", 0.75, 1, "[##############################..........]  75%  about 1 s left"},
        ProgressCase{"MinutesFromTwoOn", 0.1, 30, "[####....................................]  10%  about 5 min left"},
        ProgressCase{"Done", 1, 12, "[########################################] 100%  about 0 s left"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Size, StoresTheResultsInTheCatalogue) {
    const test_support::TestDirectory drive;
    ASSERT_TRUE(lomi::catalogue::testing::writeEmptyCatalogue(platform::DosDrive(drive.path())));
    // The empty catalogue gets its indexes before anything is stored, so the listing, the search
    // by name and the check below work on a complete catalogue.
    ASSERT_EQ(lomi::catalogue::rebuildIndexes(platform::DosDrive(drive.path())), lomi::catalogue::rebuildOk);
    const ProgramRun sized = runSize({"4", "B=100:200:50", "C=100:200:50", "H=200:400:100", "--plates", "5,8,10,15",
                                      "--min", "Wplx=4e5", "--top", "4", "--store", "SIZED I"},
                                     drive.path());
    ASSERT_EQ(sized.status, lomi::cli::exitOk) << sized.err;
    const std::vector<std::string> found = lines(sized.out);
    ASSERT_EQ(found.size(), 4u);

    // Runs the catalogue program in the same process on the same drive, with empty standard input.
    // It returns a ProgramRun, so its output is read like that of lomi-size.
    const auto catalogueRun = [&](std::vector<std::string_view> arguments) {
        std::istringstream in;
        std::ostringstream out, err;
        ProgramRun outcome;
        outcome.status = lomi::cli::catalogue::run(arguments, drive.path(), in, out, err);
        outcome.out = out.str();
        outcome.err = err.str();
        return outcome;
    };
    // The catalogue was empty before, so the four entries listed can only be those just stored.
    const std::vector<std::string> listed = lines(catalogueRun({"list"}).out);
    ASSERT_EQ(listed.size(), 4u);
    for (std::size_t r = 0; r < 4; ++r) {
        // The stored name is the prefix, a space and the rank, and the entries are listed in the
        // order of their ranks.
        EXPECT_NE(listed[r].find("\"name\":\"SIZED I " + std::to_string(r + 1) + "\""), std::string::npos) << listed[r];
        // The two lines begin differently, one with a rank and the other with a name, so they are
        // compared from the dimensions to the end. This shows that the record read back prints the
        // same figures as the computed one.
        const std::string members = found[r].substr(found[r].find("\"dimensions\""));
        EXPECT_EQ(listed[r].substr(listed[r].find("\"dimensions\"")), members);
    }
    // The catalogue's own check is run on what the sizing wrote, beyond the entries being
    // readable.
    const ProgramRun check = catalogueRun({"check"});
    EXPECT_EQ(check.status, lomi::cli::exitOk) << check.out;
    // Each entry's name holds the prefix, so the search by name must find the whole list, in the
    // same order.
    EXPECT_EQ(catalogueRun({"search", "--name", "SIZED"}).out, catalogueRun({"list"}).out);
}

// A range's values are the decimals a user would type, both ends included.
TEST(Size, RangesHoldTheTypedDecimals) {
    struct Case {
        const char* valuesText;
        std::vector<const char*> values;
    };
    // Adding 0.1 again and again in binary drifts away from the decimals, which the first two
    // ranges would show. A range stops at the last step within it: 10:20:4 ends at 18, as 22 is
    // beyond. Equal ends give one value.
    const Case cases[] = {
        {"H=99.7:100.3:0.1", {"99.7", "99.8", "99.9", "100", "100.1", "100.2", "100.3"}},
        {"H=0.3:0.9:0.3", {"0.3", "0.6", "0.9"}},
        {"H=10:20:4", {"10", "14", "18"}},
        {"H=250:250:5", {"250"}},
        {"H=1e2:1.5e2:25", {"100", "125", "150"}},
        {"H=120,100,120,110", {"100", "110", "120"}},  // sorted, once each
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valuesText);
        Command command;
        std::string error;
        const std::vector<std::string_view> arguments{"2", "B=100", c.valuesText};
        ASSERT_TRUE(parseCommand(arguments, command, error)) << error;
        // The axes stand in the order of the type's labels, so index 2 is H although no plates
        // were typed. The assertion after it guards that position.
        const Axis& axis = command.problem.axes[2];  // B F H T
        ASSERT_EQ(axis.dimension(), Dimension::H);
        ASSERT_EQ(axis.size(), c.values.size());
        // Compares the doubles exactly, without a tolerance: a value must be the very number that
        // typing its decimal would give.
        for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(axis[i], std::stod(c.values[i])) << i;
    }
}

// The bound that rules an I out before it is computed holds for every
// plate size, weld and flange proportion: the neutral axis in the top flange,
// the web or the bottom flange.
TEST(Size, PlasticModulusBoundIsNeverBelowTheComputedWplx) {
    // Counts the sections that could be computed, since the combinations the calculator refuses
    // are passed over. Without the count at the end, a calculator that refused all would let the
    // test pass.
    int computed = 0;
    for (const char* type : {"4", "5"})
        for (const char* weld : {"", "a=0", "a=12", "sl=20"})
            for (double B : {40.0, 150.0, 500.0})
                for (double F : {3.0, 12.0, 60.0})
                    for (double C : {40.0, 300.0})
                        for (double S : {3.0, 40.0})
                            for (double H : {20.0, 300.0, 2000.0})
                                for (double T : {3.0, 10.0, 40.0}) {
                                    std::vector<std::string> words{type};
                                    const auto add = [&](const char* label, double value) {
                                        words.push_back(std::string(label) + "=" + valueText(value));
                                    };
                                    add("B", B);
                                    add("F", F);
                                    // A channel takes neither C nor S, so for type 5 the loops
                                    // over those two repeat the same section four times.
                                    if (words[0] == "4") {
                                        add("C", C);
                                        add("S", S);
                                    }
                                    add("H", H);
                                    add("T", T);
                                    // An empty word stands for the default weld; a=0 asks for none
                                    // at all, and the others set the weld themselves.
                                    if (*weld != 0) words.push_back(weld);
                                    const std::vector<std::string_view> views(words.begin(), words.end());
                                    ComputedProfile profile;
                                    std::string error;
                                    if (lomi::cli::computeWords(views, profile, error) != lomi::cli::exitOk) continue;
                                    ++computed;
                                    // The bound may be too high, which only costs a needless
                                    // computation. Were it once too low, the search would drop a
                                    // candidate that meets its --min Wplx, and no later step would
                                    // bring it back.
                                    EXPECT_GE(plasticModulusBound(profile.type, profile.dimensions),
                                              profile.record.properties[Property::Wplx])
                                        << words[0] << " B=" << B << " F=" << F << " C=" << C << " S=" << S
                                        << " H=" << H << " T=" << T << " " << weld;
                                }
    EXPECT_GT(computed, 1000);
    // For type 7 the bound is infinite, so no requirement on Wplx can rule a candidate out by it.
    EXPECT_EQ(plasticModulusBound(7, makeDimensionSet(Family::P4)), std::numeric_limits<float>::infinity());
}

// The engine with and without pruning finds the same, and what it skips is
// what the exhaustive search refused or computed in vain, with welds and without (a=0: the weight is the plates'
// alone, which the bound must not reach).
TEST(Size, PruningChangesNothingButTheWork) {
    // The empty word leaves the weld to its default.
    for (const std::string_view weld : {"", "a=0"}) {
        SCOPED_TRACE(weld);
        Command command;
        std::string error;
        std::vector<std::string_view> arguments{"4",     "B=100:300:25", "C=100:300:50", "H=200:600:50",
                                                "--min", "Wplx=6e5",     "--top",        "25"};
        if (!weld.empty()) arguments.push_back(weld);
        ASSERT_TRUE(parseCommand(arguments, command, error)) << error;
        // One settings object serves both searches, so they differ in nothing but the pruning
        // switched off between them.
        Settings settings;
        settings.jobs = 4;
        const size::Outcome pruned = search(command.problem, settings);
        settings.prune = false;
        const size::Outcome exhaustive = search(command.problem, settings);
        // The requirement and the 25 kept are such that more than half of the candidates are
        // skipped for their weight; a bound that hardly ever took effect would fail here.
        EXPECT_GT(pruned.tooHeavy, exhaustive.candidates / 2);  // the pruning did prune
        EXPECT_GT(pruned.tooWeak, 0u);                          // and the bound of Wplx too
        EXPECT_EQ(exhaustive.tooHeavy + exhaustive.tooWeak, 0u);
        EXPECT_LE(pruned.refused, exhaustive.refused);
        // What the pruned search skipped or ruled out is exactly what the exhaustive one refused
        // or computed besides, so both account for the same number of candidates.
        EXPECT_EQ(pruned.refused + pruned.computed + pruned.tooHeavy + pruned.tooWeak,
                  exhaustive.refused + exhaustive.computed);
        ASSERT_EQ(pruned.best.size(), 25u);
        ASSERT_EQ(exhaustive.best.size(), 25u);
        // The lists are compared by rank: two entries match when neither ranks before the other.
        for (std::size_t r = 0; r < 25; ++r) {
            EXPECT_FALSE(ranksBefore(pruned.best[r], exhaustive.best[r]) ||
                         ranksBefore(exhaustive.best[r], pruned.best[r]))
                << r;
        }
    }
}

}  // namespace
}  // namespace lomi::cli::size
