// "--check": the design check of a computed profile under its actions
// (classify/design_check.h) as the "check" member of its JSON object, with
// the steel, the classes of each action for its sign, every check with its
// clause, resistance, action and utilisation, the governing check and
// whether the section passes; and the CSV cells of the same.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "classify/design_check.h"
#include "classify/steel.h"
#include "cli/common/profile_words.h"
#include "member/member_check.h"
#include "member/profile_check.h"

namespace lomi::cli {

// The unit forces are typed and printed in: N and N mm, or kN and kN m
// (--force-unit kN); lengths stay in mm.
enum class ForceUnit { N, kN };

// What --check asks for: a grade, or a steel given by fy, fu and betaW; the
// partial factors; the actions (held in N and N mm); the web's stiffening.
struct CheckRequest {
    std::optional<classify::Grade> grade;
    double fy = 0, fu = 0, betaW = 0;  // without a grade
    classify::PartialFactors factors;
    classify::Actions actions;
    classify::CheckOptions options;
    ForceUnit forceUnit = ForceUnit::N;
    // --member: the member checks of EN 1993-1-1 6.3 with the section's.
    std::optional<member::MemberInput> member;
};

// What one typed force or moment is in N or N mm.
double forceScale(ForceUnit unit);   // 1 or 1000
double momentScale(ForceUnit unit);  // 1 or 1e6

// The check of the profile: exitOk with `check` filled, or exitBadInput with
// the reason in `error` (a plate thicker than a grade's table, a profile the
// rules do not classify, an angle asked for a moment or a shear force, two
// actions on a member the interaction does not cover). With the request's
// member, its rows are in `check` and its record in `member` (unless null);
// the Mcr analysis of a span is built once a thread and kept.
[[nodiscard]] int checkProfile(const ComputedProfile& profile, const CheckRequest& request,
                               classify::DesignCheck& check, std::string& error, member::MemberCheck* member = nullptr);

// The request as the whole check of a profile takes it (member/profile_check.h).
member::ProfileCheckRequest profileCheckRequestOf(const CheckRequest& request);

// The Mcr analysis of the request's member span, built once a thread and
// kept while the span stays the same; null without a member.
member::CriticalMomentAnalysis* criticalMomentAnalysisOf(const CheckRequest& request);

// Appends ,"check":{...} to the profile's JSON object being written at the
// end of `json`, with the member's record when there is one.
void appendCheck(const ComputedProfile& profile, const CheckRequest& request, const classify::DesignCheck& check,
                 std::string& json, const member::MemberCheck* member = nullptr);

// The texts of the member's moment diagram and load position, as typed.
std::string_view momentShapeName(member::MomentShape shape);       // "uniform", "linear", "udl", "point"
std::string_view loadPositionName(member::LoadPosition position);  // "top", "shear-centre", "bottom"

// The CSV columns of a check: the utilisation of each kind of check (the
// largest of its rows; empty when the profile has none), the governing
// check's id and whether the section passes.
void appendCheckCsvHeader(std::string& csv);
void appendCheckCsvCells(const classify::DesignCheck& check, std::string& csv);

}  // namespace lomi::cli
