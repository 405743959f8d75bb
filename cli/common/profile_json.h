// A computed profile as the JSON object the programs print: its type,
// family, dimensions and 27 properties, and, when asked, its classes and
// design resistances (classification_json.h).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/common/check_json.h"
#include "cli/common/profile_words.h"
#include "section/member_constants.h"

namespace lomi::cli {

// What a profile's JSON object carries beyond its properties: the section
// constants of the member checks (--member-constants), the classes for the
// yield strength fy (--fy) and, with them, the design resistances for the
// partial factor gamma_M0 (--resistance [--gamma-m0 G]); the design check
// under its actions (--check).
struct Strength {
    std::optional<float> fy;
    std::optional<double> resistanceGammaM0;
    bool memberConstants = false;
    std::optional<CheckRequest> check;

    Strength() = default;
    Strength(std::optional<float> yield) : fy(yield) {}
    Strength(float yield) : fy(yield) {}
};

// Appends the JSON object of a computed profile (no newline), classified for
// fy when one is given, checked when asked. On failure returns exitBadInput
// with the reason in `error` and leaves `json` as it was; a check that fails
// gives exitCheckFails with the whole object appended.
[[nodiscard]] int appendProfileJson(const ComputedProfile& profile, std::string& json, std::string& error,
                                    Strength strength = {});

// The members "dimensions":{...},"properties":{...} of a profile's JSON
// object, which lomi-catalogue writes under a stored profile's name.
void appendProfileMembers(std::string& json, const DimensionSet& dimensions, const ProfileRecord& record);

// The section constants of the member checks (section/member_constants.h)
// under their JSON names, which are also their CSV columns, in this order;
// lengths in mm, It in mm⁴, Iw in mm⁶.
struct MemberConstantColumn {
    std::string_view name;
    double lomi::section::MemberConstants::*value;
};
std::span<const MemberConstantColumn> memberConstantColumns();

// The member "member_constants":{"Iw":...,...} of a profile's JSON object.
void appendMemberConstants(std::string& json, const DimensionSet& dimensions, const ProfileRecord& record);

}  // namespace lomi::cli
