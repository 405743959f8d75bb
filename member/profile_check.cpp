/*
 * Fills one result in stages, steel, section, then member, and returns early with what it has so
 * far, so a caller reads the flags before the later fields.
 */
#include "member/profile_check.h"

namespace lomi::member {

// A grade, when set, wins: fy, fu and betaW of the request are then ignored.
classify::SteelChoice steelOf(const SteelRequest& s, const section::DimensionSet& dimensions) {
    return s.grade ? classify::steelOfGrade(*s.grade, dimensions, s.factors)
                   : classify::steelOfStrengths(s.fy, s.fu, s.betaW, dimensions, s.factors);
}

ProfileCheck checkProfile(section::ProfileType type, const section::DimensionSet& dimensions,
                          const section::ProfileRecord& record, const ProfileCheckRequest& request,
                          CriticalMomentAnalysis* analysis) {
    ProfileCheck result;
    result.steel = steelOf(request.steel, dimensions);
    if (!result.steel.chosen) return result;
    result.check =
        classify::designCheck(type, dimensions, record, result.steel.steel, request.actions, request.options);
    if (!result.check.checked() || !request.member) return result;
    // Must come before memberCheck appends its rows to result.check, while passes still speaks of
    // the section alone.
    if (request.memberOnlyIfSectionPasses && !result.check.passes) return result;
    result.constants = section::memberConstants(dimensions, record);
    std::optional<CriticalMomentAnalysis> built;
    // Declared outside the if, built lives until the return, so the pointer stays valid through
    // memberCheck.
    if (!analysis) analysis = &built.emplace(request.member->criticalMomentSpan());
    result.member = memberCheck(type, dimensions, record, result.constants, result.check, *request.member, *analysis);
    result.memberChecked = result.member.checked();
    return result;
}

}  // namespace lomi::member
