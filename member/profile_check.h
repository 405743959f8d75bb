// The whole check of a computed profile, in the one order every caller
// takes: the steel of its plates, the section's design check under the
// actions (N+M included) and, for a member length, the member checks on
// top of it. The screens and the command line both call this, so that
// they cannot differ. Pure; forces N, moments N·mm, lengths mm.
#pragma once

#include <optional>

#include "classify/design_check.h"
#include "classify/steel.h"
#include "member/member_check.h"
#include "section/member_constants.h"
#include "section/profile.h"

namespace lomi::member {

// The steel asked for: a grade (fy and fu by the thickest plate), or a steel
// given by fy, fu and betaW.
struct SteelRequest {
    std::optional<classify::Grade> grade;
    double fy = 0, fu = 0, betaW = 0;  // N/mm^2; without a grade
    classify::PartialFactors factors;
};

struct ProfileCheckRequest {
    SteelRequest steel;
    classify::Actions actions;
    classify::CheckOptions options;
    std::optional<MemberInput> member;  // none: the section alone
    // Check the member only once the section passes: its rows can only add
    // failures, and they cost an eigenvalue analysis (a sizing run's order).
    bool memberOnlyIfSectionPasses = false;
};

// The steel of the request for the profile's plates.
classify::SteelChoice steelOf(const SteelRequest& steel, const section::DimensionSet& dimensions);

struct ProfileCheck {
    classify::SteelChoice steel;         // not chosen: nothing was checked
    classify::DesignCheck check;         // with the member's rows when memberChecked
    section::MemberConstants constants;  // computed for a member only
    bool memberChecked = false;
    MemberCheck member;  // its refusal says why a member was not checked

    bool checked() const { return steel.chosen && check.checked(); }
};

// `analysis` is the Mcr analysis of request.member's span, kept by a caller
// that checks many members of one span (a batch); none: one is built here.
ProfileCheck checkProfile(section::ProfileType type, const section::DimensionSet& dimensions,
                          const section::ProfileRecord& record, const ProfileCheckRequest& request,
                          CriticalMomentAnalysis* analysis = nullptr);

}  // namespace lomi::member
