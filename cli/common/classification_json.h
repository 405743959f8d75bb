// "--fy FY" of lomi-section and lomi-size: the computed profile classified
// for the yield strength FY with the classification rules, as a
// "classification" member of its JSON object, and with "--resistance" (or
// lomi-size's strength requirements) its design resistances.
#pragma once

#include <string>

#include "classify/rules.h"
#include "cli/common/profile_words.h"

namespace lomi::cli {

// The classes of the computed profile for fy, worked out once for both
// members below. A profile the rules refuse gives exitBadInput with the
// refusal's text and message number in `error`.
[[nodiscard]] int classifyProfile(const ComputedProfile& profile, float fy, classify::Classification& classes,
                                  std::string& error);

// The words a refused classification is reported with: "cannot classify:
// <reason> (message N)".
std::string refusalError(int refusal);

// Appends the member ,"classification":{...} of the profile's classes to its
// JSON object being written at the end of `json` (the object itself stays
// open).
void appendClassification(const ComputedProfile& profile, float fy, const classify::Classification& classes,
                          std::string& json);

// The "--resistance" option: appends ,"resistance":{...}, the design
// resistances from the profile's classes for fy and the partial factor
// gammaM0 (mm-based units: N, N mm, mm^2, mm^3, mm).
void appendResistance(const ComputedProfile& profile, float fy, double gammaM0, const classify::Classification& classes,
                      std::string& json);

}  // namespace lomi::cli
