// "--fy FY" of lomi-section and lomi-size: the computed profile classified
// for the yield strength FY with the classification rules, as a
// "classification" member of its JSON object, and with "--resistance" (or
// lomi-size's strength requirements) its design resistances.
#pragma once

#include <string>

#include "cli/common/profile_words.h"

namespace lomi::cli {

// Appends the member ,"classification":{...} to the profile's JSON object
// being written at the end of `json` (the object itself stays open). A
// profile the rules refuse gives exitBadInput with the refusal's text and
// message number in `error`, and nothing is appended.
[[nodiscard]] int appendClassification(float fy, ProfileType type, const DimensionSet& dimensions,
                                       const ProfileRecord& record, std::string& json, std::string& error);

// The words a refused classification is reported with: "cannot classify:
// <reason> (message N)".
std::string refusalError(int refusal);

// The "--resistance" option: appends ,"resistance":{...}, the design
// resistances for fy and the partial factor gammaM0 (mm-based units: N, N mm,
// mm^2, mm^3, mm), refused as appendClassification refuses.
[[nodiscard]] int appendResistance(float fy, double gammaM0, ProfileType type, const DimensionSet& dimensions,
                                   const ProfileRecord& record, std::string& json, std::string& error);

}  // namespace lomi::cli
