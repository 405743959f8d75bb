// The calculator's "--fy FY" option: the computed profile classified for the
// yield strength FY with the classification rules, as a "classification"
// member of its JSON object.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "section/profile.h"

namespace lomi::section::calculator {

// Takes every "--fy FY" out of `arguments` into `fy` (the last one holds)
// and the other words into `rest`. Returns exitOk, or exitBadInput with the
// reason in `error` when FY is missing or not a positive finite number.
[[nodiscard]] int takeYieldStrength(std::span<const std::string_view> arguments, std::vector<std::string_view>& rest,
                                    std::optional<float>& fy, std::string& error);

// Adds "classification":{...} as the last member of the profile's JSON
// object at the end of `json`. A profile the rules refuse gives
// exitBadInput with the refusal's text and message number in `error`, and
// `json` is left as it was.
[[nodiscard]] int appendClassification(float fy, ProfileType type, const DimensionSet& dimensions,
                                       const ProfileRecord& record, std::string& json, std::string& error);

}  // namespace lomi::section::calculator
