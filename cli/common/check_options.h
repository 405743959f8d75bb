// The design check's options, read alike by lomi-section and lomi-size:
// --check with the steel (--grade G, or --fy FY --fu FU --beta-w B), the
// partial factors --gamma-m0, --gamma-m1 and --gamma-m2, the actions --ned,
// --med-u, --med-v and --ved in the unit of --force-unit, the web's
// --stiffeners A and --rigid-end-post. --fy is read here but kept by each
// program, since it also sets the yield strength of the classification.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "classify/steel.h"
#include "cli/common/check_json.h"

namespace lomi::cli {

// The options as typed, each given at most once; the actions in the unit of
// --force-unit.
struct DesignCheckOptions {
    bool check = false;                          // --check
    std::optional<classify::Grade> grade;        // --grade G
    std::optional<double> ultimateStrength;      // --fu FU
    std::optional<double> betaW;                 // --beta-w B
    std::optional<double> gammaM0;               // --gamma-m0 G, also of a program's resistances
    std::optional<double> gammaM1, gammaM2;      // --gamma-m1, --gamma-m2
    std::optional<double> NEd, MuEd, MvEd, VEd;  // --ned, --med-u, --med-v, --ved
    std::optional<ForceUnit> forceUnit;          // --force-unit N|kN
    std::optional<double> stiffenerSpacing;      // --stiffeners A
    bool rigidEndPost = false;                   // --rigid-end-post
};

// An option of the check that takes a value (not --check, --rigid-end-post
// or --fy).
bool isCheckOption(std::string_view name);

// What the value of the check option `name` is, as a refusal names it when
// the value is missing ("a steel grade", "a partial factor").
std::string_view checkOptionValue(std::string_view name);

// Reads the check option `name` with its value. False with the reason in
// `error`: a value out of its range, or an option given twice.
[[nodiscard]] bool readCheckOption(std::string_view name, std::string_view value, DesignCheckOptions& options,
                                   std::string& error);

// --fy FY: the yield strength as the classification rules keep it (single
// precision), in the rules' range. False with the reason in `error`.
[[nodiscard]] bool readYieldStrength(std::string_view text, std::optional<float>& yieldStrength, std::string& error);

// The check the options ask for once the command line is read, with the
// yield strength of --fy: nothing without --check; false with the reason
// when an option lacks --check (--gamma-m0 is left to the program, which
// may use it without), or the steel is not given by a grade alone or by all
// three of fy, fu and beta_w. The request's member is left to the program.
[[nodiscard]] bool checkRequestOf(const DesignCheckOptions& options, std::optional<float> yieldStrength,
                                  std::optional<CheckRequest>& request, std::string& error);

}  // namespace lomi::cli
