// The sizing search of lomi-size: every candidate of a grid of plate sizes
// is checked, computed and classified as lomi-section does it, and the
// lightest that meet the requirements are kept.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "classify/design_check.h"
#include "classify/rules.h"
#include "cli/common/check_json.h"
#include "cli/common/profile_words.h"
#include "section/profile.h"

namespace lomi::cli::size {

// The values one entered dimension takes in the grid, ascending and
// distinct: a list, or the range lo, lo + step, ... computed without
// accumulating rounding.
class Axis {
public:
    // Sorted, duplicates dropped; not empty.
    static Axis list(Dimension dimension, std::vector<double> values);
    // `count` values from lo by step. With decimals 0 to 9, lo and step are
    // whole multiples of 10^-decimals and the values are the numbers a user
    // would type (lo + i step in decimal, as long as they have fewer than 16
    // digits); otherwise lo + i * step.
    static Axis range(Dimension dimension, double lo, double step, std::uint64_t count, int decimals);

    Dimension dimension() const { return dimension_; }
    std::uint64_t size() const { return values_.empty() ? count_ : values_.size(); }
    double operator[](std::uint64_t i) const;

private:
    Dimension dimension_ = Dimension::B;
    std::vector<double> values_;  // a list
    double lo_ = 0, step_ = 0, scale_ = 0;
    std::int64_t loUnits_ = 0, stepUnits_ = 0;
    std::uint64_t count_ = 0;
};

// "--min P=V" or "--max P=V": the single-precision value of property P
// against V rounded to single precision, as lomi-section prints both.
struct Requirement {
    std::size_t property = 0;  // index into the 27 properties
    bool atLeast = true;       // --min; --max otherwise
    float bound = 0;
    std::string text;  // "Wplx >= 5e6", for messages
};

// "--class ACTION=K": the section class of the action at most K.
struct ClassLimit {
    classify::Action action = classify::Action::N;
    classify::Class most = 3;
};

// "--ned", "--med-u", "--med-v" or "--ved": a design action, N or N mm, that
// the resistance of its kind must reach on its own (no interaction), both
// in single precision as lomi-section prints the resistance.
enum class StrengthKind : std::uint8_t { N, Mu, Mv, V };
struct StrengthRequirement {
    StrengthKind kind = StrengthKind::N;
    float action = 0;  // NEd, MEd,u, MEd,v or VEd
    std::string text;  // "NcRd >= 2e6", for messages
};

struct Problem {
    ProfileType type = 0;
    std::vector<Axis> axes;  // the entered dimensions of the type, in the editor's order
    std::optional<double> leg, throat;
    std::vector<Requirement> requirements;
    std::optional<float> fy;
    std::vector<ClassLimit> classLimits;
    std::vector<StrengthRequirement> strength;  // need fy
    double gammaM0 = 1;                         // of the strength requirements
    // "--check": every row of the design check must pass, for the steel of
    // --grade (fy and fu of each candidate by its thickest plate) or of --fy
    // --fu --beta-w, under the actions of --ned, --med-u, --med-v, --ved: the
    // request lomi-section --check reads. Instead of the strength requirements.
    std::optional<CheckRequest> check;
    std::size_t keep = 10;

    bool asks(StrengthKind kind) const;

    std::uint64_t candidates() const;
};

struct Outcome {
    std::vector<ComputedProfile> best;  // ranked, at most `keep`
    std::uint64_t candidates = 0;
    std::uint64_t refused = 0;        // by the checks, or not computable
    std::uint64_t notClassified = 0;  // the rules refused to classify them (with --fy)
    std::uint64_t computed = 0;       // computed (and classified) in full
    std::uint64_t met = 0;            // of the computed, met every requirement
    // Skipped unchecked: the weight bound puts them above the ones kept (with
    // pruning only; some of them the checks would refuse).
    std::uint64_t tooHeavy = 0;
    std::uint64_t tooWeak = 0;        // computed, but their A or Wpl alone cannot reach a strength requirement
    std::uint64_t shearBuckling = 0;  // classified, but with --ved their shear buckling is to be checked
    // Best value reached among the computed, a requirement each (NaN when
    // nothing was computed), and the best class of each action (0: none).
    std::vector<float> bestReached;
    std::array<classify::Class, 3> bestClass{};
    std::vector<float> bestStrength;  // the largest resistance, a strength requirement each (NaN: none)
    // With --check: candidates with a plate beyond the grade's thicknesses,
    // and the lowest governing utilisation of the checked ones (NaN: none).
    std::uint64_t outsideGrade = 0;
    std::uint64_t thinWelds = 0;  // ruled out before the check: a weld throat under 3 mm
    double bestUtilisation = std::numeric_limits<double>::quiet_NaN();
};

struct Settings {
    unsigned jobs = 1;
    bool prune = true;  // false: compute every candidate that passes the checks
    // Called from the calling thread about ten times a second with the
    // share of the grid done and the seconds since the start.
    std::function<void(double done, double seconds)> progress;
};

// Whether a ranks before b: the lighter (p), then the smaller painted
// surface Sl, the smaller overall height H, then the dimensions B F C S H T Z.
bool ranksBefore(const ComputedProfile& a, const ComputedProfile& b);

// The search over the whole grid; the result is the same for any number of
// jobs and with or without pruning, and so are the best values reached when
// nothing meets the requirements. Pruning skips the rest of an axis, and
// every candidate below it, once the weight bound of its smallest remaining
// values is above the keep-th lightest kept: the bound grows along every
// axis and holds for each candidate it covers (sizing.cpp says why), so no
// skipped candidate could have been kept, and only the counts of refused
// and skipped ones on standard error depend on when the kept ones were
// found.
Outcome search(const Problem& problem, const Settings& settings);

// An upper bound of the Wplx an I (types 4 and 5) of these complete
// dimensions computes to, and infinity for any other type; a candidate whose
// bound is below a --min Wplx is not computed. The analysis puts the plastic
// neutral axis where it halves the plates' area, where the plates' integral
// of |y - c| dA is least, so their share is at most that integral about the
// middle of the web, B F (H + F)/2 + C S (H + S)/2 + T H^2/4; the four welds,
// a^2 of area each, lie within the overall height H + F + S of that axis.
// The bound takes the single-precision dimensions the analysis takes and adds
// 10^-3 of itself, far above the analysis' roundings.
float plasticModulusBound(ProfileType type, const DimensionSet& dimensions);

// What p is made of: 0.077 kg/m for every mm^2 of the section's area.
inline constexpr double weightPerArea = 0.077;

}  // namespace lomi::cli::size
