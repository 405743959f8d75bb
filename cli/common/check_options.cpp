/*
 * Turns the typed options of the design check into a CheckRequest in two stages. readCheckOption
 * takes one option at a time, in whatever order they come, tests its value alone and stores it in
 * DesignCheckOptions. checkRequestOf runs once they are all read, tests the options against each
 * other and builds the request. The optional fields keep "not typed" apart from a typed zero,
 * which is how repeats and options without --check are found. Actions stay in the typed unit until
 * the second stage, since --force-unit may come after them.
 */
#include "cli/common/check_options.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "classify/rules.h"
#include "cli/common/error_text.h"
#include "cli/common/numbers.h"
#include "section/dimension_rules.h"

namespace lomi::cli {
namespace {

struct ValuedOption {
    std::string_view name;
    std::string_view value;  // what the value is
};

// This table alone decides which names isCheckOption accepts. A row added here also needs its own
// branch in readCheckOption, or its value would be read as a stiffener spacing.
constexpr std::array<ValuedOption, 12> valued{{
    {.name = "--grade", .value = "a steel grade"},
    {.name = "--fu", .value = "an ultimate strength in N/mm2"},
    {.name = "--beta-w", .value = "a correlation factor"},
    {.name = "--gamma-m0", .value = "a partial factor"},
    {.name = "--gamma-m1", .value = "a partial factor"},
    {.name = "--gamma-m2", .value = "a partial factor"},
    {.name = "--ned", .value = "a force"},
    {.name = "--med-u", .value = "a moment"},
    {.name = "--med-v", .value = "a moment"},
    {.name = "--ved", .value = "a force"},
    {.name = "--force-unit", .value = "N or kN"},
    {.name = "--stiffeners", .value = "a spacing in mm"},
}};

// A partial factor gamma_M0, gamma_M1 or gamma_M2, from 1.0 to 2.0.
bool setPartialFactor(std::optional<double>& factor, std::string_view name, std::string_view text, std::string& error) {
    // The repeat is tested before the value is parsed, so a second --gamma-m0 is refused even with
    // the same number, and the first value stays.
    if (factor) return fail(error, std::string(name) + " given twice");
    const std::optional<double> value = parseNumber(text);
    if (!value || !classify::validPartialFactor(*value))
        return fail(error, std::string(name) + " " + quoted(text) + " is not a partial factor " +
                               std::string(classify::partialFactorRange()));
    factor = *value;
    return true;
}

// The largest action typed, in N or N mm (or kN, kN m): far beyond any
// section, and still a single-precision number in N mm.
constexpr double maxAction = 1e15;

// A design action: any finite number of at most maxAction in magnitude.
bool setAction(std::optional<double>& action, std::string_view name, std::string_view text, std::string& error) {
    if (action) return fail(error, std::string(name) + " given twice");
    const std::optional<double> value = parseNumber(text);
    // The comparison is written as a negated "at most" so that a NaN, for which every comparison
    // is false, is refused together with infinity. The sign is free: -250 passes as well as 250.
    if (!value || !(std::fabs(*value) <= maxAction))
        return fail(error, std::string(name) + " " + quoted(text) + " is not an action of at most 1e15 in magnitude");
    action = *value;
    return true;
}

bool setGrade(DesignCheckOptions& options, std::string_view text, std::string& error) {
    if (options.grade) return fail(error, "--grade given twice");
    // The lookup is stored before it is tested, so an unknown name leaves the grade empty, as it
    // was.
    options.grade = classify::gradeNamed(text);
    if (!options.grade)
        return fail(error, "--grade " + quoted(text) + " is not one of " + std::string(classify::gradeNames()));
    return true;
}

bool setUltimateStrength(DesignCheckOptions& options, std::string_view text, std::string& error) {
    if (options.ultimateStrength) return fail(error, "--fu given twice");
    const std::optional<double> value = parseNumber(text);
    // The lower limit is that of the yield strength, since fu may not lie below fy. The comparison
    // with the typed fy waits for checkRequestOf, because --fy may not have been read yet. The
    // message spells out both limits as numbers, so it must change with the constants.
    if (!value || !(*value >= classify::minYieldStrength && *value <= classify::maxUltimateStrength))
        return fail(error, "--fu " + quoted(text) + " is not an ultimate strength 100 <= fu <= 1500 N/mm2");
    options.ultimateStrength = *value;
    return true;
}

bool setBetaW(DesignCheckOptions& options, std::string_view text, std::string& error) {
    if (options.betaW) return fail(error, "--beta-w given twice");
    const std::optional<double> value = parseNumber(text);
    if (!value || !(*value >= classify::minBetaW && *value <= classify::maxBetaW))
        return fail(error,
                    "--beta-w " + quoted(text) + " is not a correlation factor " + std::string(classify::betaWRange()));
    options.betaW = *value;
    return true;
}

bool setForceUnit(DesignCheckOptions& options, std::string_view text, std::string& error) {
    if (options.forceUnit) return fail(error, "--force-unit given twice");
    // The match is exact, capitals included: "kn" or "KN" is refused.
    if (text == "N")
        options.forceUnit = ForceUnit::N;
    else if (text == "kN")
        options.forceUnit = ForceUnit::kN;
    else
        return fail(error, "--force-unit " + quoted(text) + " is not N or kN");
    return true;
}

// The spacing of transverse stiffeners, a length as the dimensions take it.
bool setStiffeners(DesignCheckOptions& options, std::string_view text, std::string& error) {
    if (options.stiffenerSpacing) return fail(error, "--stiffeners given twice");
    const std::optional<double> value = parseNumber(text);
    // Zero must stay out of the range, because checkRequestOf writes 0 into the request when no
    // spacing was typed.
    if (!value || !(*value >= 0.001 && *value <= 1e6))
        return fail(error, "--stiffeners " + quoted(text) + " is not a spacing from 0.001 mm to 1000000 mm");
    options.stiffenerSpacing = *value;
    return true;
}

}  // namespace

// A name counts as known when its row has a describing text, so no row may leave that text empty.
bool isCheckOption(std::string_view name) { return !checkOptionValue(name).empty(); }

// An unlisted name gives an empty view. The texts are string literals, so the view stays valid
// after the call.
std::string_view checkOptionValue(std::string_view name) {
    const auto row = std::find_if(valued.begin(), valued.end(), [&](const ValuedOption& o) { return o.name == name; });
    return row == valued.end() ? std::string_view() : row->value;
}

// The name must be one that isCheckOption accepts: the last line takes whatever is left as
// --stiffeners without looking at it. On a refusal the caller gets false and the options keep
// their earlier values.
bool readCheckOption(std::string_view name, std::string_view value, DesignCheckOptions& options, std::string& error) {
    if (name == "--grade") return setGrade(options, value, error);
    if (name == "--fu") return setUltimateStrength(options, value, error);
    if (name == "--beta-w") return setBetaW(options, value, error);
    if (name == "--gamma-m0") return setPartialFactor(options.gammaM0, name, value, error);
    if (name == "--gamma-m1") return setPartialFactor(options.gammaM1, name, value, error);
    if (name == "--gamma-m2") return setPartialFactor(options.gammaM2, name, value, error);
    if (name == "--ned") return setAction(options.NEd, name, value, error);
    if (name == "--med-u") return setAction(options.MuEd, name, value, error);
    if (name == "--med-v") return setAction(options.MvEd, name, value, error);
    if (name == "--ved") return setAction(options.VEd, name, value, error);
    if (name == "--force-unit") return setForceUnit(options, value, error);
    return setStiffeners(options, value, error);  // --stiffeners
}

bool readYieldStrength(std::string_view text, std::optional<float>& yieldStrength, std::string& error) {
    const std::optional<double> value = parseNumber(text);
    if (!value || !classify::validYieldStrength(*value))
        return fail(error, "--fy " + quoted(text) + " is not a yield strength " +
                               std::string(classify::yieldStrengthRange()) + " (message " +
                               std::to_string(section::messageOutOfRange) + ")");
    // The range is tested in double precision, before the value is narrowed. A strength already
    // held is replaced here, not refused as a repeat.
    yieldStrength = static_cast<float>(*value);
    return true;
}

bool checkRequestOf(const DesignCheckOptions& options, std::optional<float> yieldStrength,
                    std::optional<CheckRequest>& request, std::string& error) {
    // Cleared first, so that a refusal, or a command line without --check, never leaves an earlier
    // request behind.
    request.reset();
    if (!options.check) {
        // These tests ask whether an option was typed, not what it holds: "--ned 0" without
        // --check is refused too.
        const bool checkOption = options.grade || options.ultimateStrength || options.betaW || options.gammaM1 ||
                                 options.gammaM2 || options.NEd || options.MuEd || options.MvEd || options.VEd ||
                                 options.forceUnit || options.stiffenerSpacing || options.rigidEndPost;
        if (checkOption)
            return fail(error,
                        "--grade, --fu, --beta-w, --gamma-m1, --gamma-m2, --ned, --med-u, --med-v, --ved, "
                        "--force-unit, --stiffeners and --rigid-end-post go with --check");
        // True with an empty request means that no check was asked for, so a caller has to look at
        // the request as well as the result.
        return true;
    }
    if (options.grade && (yieldStrength || options.ultimateStrength || options.betaW))
        return fail(error, "--grade sets fy, fu and beta_w: not with --fy, --fu or --beta-w");
    // Past this test a request without a grade has all three values, which the dereferences below
    // rely on.
    if (!options.grade && !(yieldStrength && options.ultimateStrength && options.betaW))
        return fail(error, "--check needs --grade G, or --fy, --fu and --beta-w");
    if (!options.grade && *options.ultimateStrength < *yieldStrength) return fail(error, "--fu is below --fy");
    // No refusal follows this line, so a request that exists is always completely filled, apart
    // from its member.
    CheckRequest& check = request.emplace();
    check.grade = options.grade;
    // With a grade the three values stay 0, so whoever uses the request must look at the grade
    // first.
    if (!options.grade) {
        check.fy = *yieldStrength;
        check.fu = *options.ultimateStrength;
        check.betaW = *options.betaW;
    }
    // A default-constructed set supplies each factor that was not typed, one by one: typing
    // --gamma-m1 alone leaves the other two at their defaults.
    const classify::PartialFactors recommended;
    check.factors = {.gammaM0 = options.gammaM0.value_or(recommended.gammaM0),
                     .gammaM1 = options.gammaM1.value_or(recommended.gammaM1),
                     .gammaM2 = options.gammaM2.value_or(recommended.gammaM2)};
    check.forceUnit = options.forceUnit.value_or(ForceUnit::N);
    // Forces and moments scale differently. With kN, "--ned 250" becomes 250 * 1000 = 250000 N and
    // "--med-u 12" becomes 12 * 1e6 = 12000000 N mm. An action that was not typed is 0 in either
    // unit.
    const double force = forceScale(check.forceUnit), moment = momentScale(check.forceUnit);
    check.actions = {.NEd = options.NEd.value_or(0) * force,
                     .MuEd = options.MuEd.value_or(0) * moment,
                     .MvEd = options.MvEd.value_or(0) * moment,
                     .VEd = options.VEd.value_or(0) * force};
    check.options = {.stiffenerSpacing = options.stiffenerSpacing.value_or(0), .rigidEndPost = options.rigidEndPost};
    return true;
}

}  // namespace lomi::cli
