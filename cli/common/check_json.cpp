/*
 * Runs the design check of a computed profile and writes its result as a JSON member or as CSV
 * cells. checkProfile comes first: it turns a request into a filled DesignCheck, and a MemberCheck
 * if the request has a member, or into an error text with exitBadInput. The append functions then
 * read those results and add text to the end of the caller's string, without calculating any
 * resistance. Values are kept in N and N mm throughout and are scaled to the requested force unit
 * just as they are written. The state kept between calls is one critical moment analysis per
 * thread.
 */
#include "cli/common/check_json.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "cli/common/classification_json.h"
#include "cli/common/exit_status.h"
#include "cli/common/numbers.h"
#include "member/profile_check.h"

namespace lomi::cli {

using namespace lomi::section;
using classify::Quantity;

// The number of newtons in one display unit: calculated values are divided by it, so 250000 N is
// written as 250 when the unit is kN.
double forceScale(ForceUnit unit) { return unit == ForceUnit::kN ? 1e3 : 1; }
// Moments are held in N mm, so one kN m is 1e6 of them; for ForceUnit::N the value stays in N mm.
double momentScale(ForceUnit unit) { return unit == ForceUnit::kN ? 1e6 : 1; }

namespace {

// The Mcr analysis of the last span asked on this thread: a batch or a
// sizing run checks every member of one span.
member::CriticalMomentAnalysis& analysisOf(const member::Span& span) {
    // One pair per thread, so threads need no lock. A call with a different span destroys the
    // analysis and builds the new one in its place, so a reference from an earlier call must not
    // be relied on after that.
    thread_local std::optional<member::Span> analysedSpan;
    thread_local std::optional<member::CriticalMomentAnalysis> analysis;
    // The two optionals are filled together, so a present analysis means that analysedSpan can be
    // dereferenced; the test of analysis has to come first.
    if (!analysis || !(*analysedSpan == span)) {
        analysis.emplace(span);
        // Stored after the analysis is built: if emplace throws, analysis is left empty and the
        // next call builds again instead of matching a span that has no analysis.
        analysedSpan = span;
    }
    return *analysis;
}

}  // namespace

// The force unit is not passed on and nothing is converted here, so the actions in the request
// must already be in N and N mm.
member::ProfileCheckRequest profileCheckRequestOf(const CheckRequest& request) {
    return {.steel = {.grade = request.grade,
                      .fy = request.fy,
                      .fu = request.fu,
                      .betaW = request.betaW,
                      .factors = request.factors},
            .actions = request.actions,
            .options = request.options,
            .member = request.member};
}

// Null when the request has no member. Otherwise the pointer is to this thread's kept analysis, so
// it must be used on the same thread and before another span is asked for.
member::CriticalMomentAnalysis* criticalMomentAnalysisOf(const CheckRequest& request) {
    return request.member ? &analysisOf(request.member->criticalMomentSpan()) : nullptr;
}

// Refusals are tested in order: steel, classification, bending of an angle, then the member. On a
// refusal error holds the reason and exitBadInput is returned; on success error is not touched.
int checkProfile(const ComputedProfile& profile, const CheckRequest& request, classify::DesignCheck& check,
                 std::string& error, member::MemberCheck* member) {
    // The sequence the design-check screen of the program takes too.
    const member::ProfileCheck result =
        member::checkProfile(profile.type, profile.dimensions, profile.record, profileCheckRequestOf(request),
                             criticalMomentAnalysisOf(request));
    if (!result.steel.chosen) {
        // The readers have checked the strengths: only a grade's plate can be refused here.
        error = "--grade " + std::string(classify::gradeRow(*request.grade).name) + ": the plate " +
                std::string(screenLabel(result.steel.refusedPlate)) + " = ";
        appendNumber(error, result.steel.refusedThickness);
        error += " mm is thicker than 80 mm, beyond EN 1993-1-1 Table 3.1";
        return exitBadInput;
    }
    // Copied before the refusals below are tested, so the caller can read the reason from check
    // even when the result is exitBadInput. A refused steel returns earlier and leaves check as it
    // was.
    check = result.check;
    if (check.refusal == classify::CheckRefusal::NotClassified) {
        error = refusalError(check.classificationRefusal);
        return exitBadInput;
    }
    if (check.refusal == classify::CheckRefusal::AngleBending) {
        error = "cannot check: " + std::string(classify::angleChecksAxialOnly);
        return exitBadInput;
    }
    // The request decides whether a member is needed, not the pointer: a refused member fails the
    // call even when the caller passed null and wants no member result.
    if (request.member) {
        if (!result.memberChecked) {
            error = "--member: " + std::string(member::refusalText(result.member.refusal));
            return exitBadInput;
        }
        if (member) *member = result.member;
    }
    return exitOk;
}

// The names written as "moment_shape". The switch has no default, so a compiler that warns about
// unhandled enumerators can point here when a shape is added; a value outside the enumeration
// gives an empty name.
std::string_view momentShapeName(member::MomentShape shape) {
    switch (shape) {
        case member::MomentShape::Uniform: return "uniform";
        case member::MomentShape::Linear: return "linear";
        case member::MomentShape::UniformLoad: return "udl";
        case member::MomentShape::MidspanPointLoad: return "point";
    }
    return "";
}

std::string_view loadPositionName(member::LoadPosition position) {
    switch (position) {
        case member::LoadPosition::Top: return "top";
        case member::LoadPosition::ShearCentre: return "shear-centre";
        case member::LoadPosition::Bottom: return "bottom";
    }
    return "";
}

namespace {

// Numbers are written in single precision, as the properties are.
void appendValue(std::string& json, double value) { appendNumber(json, static_cast<float>(value)); }

// Writes no comma before the key, so it serves the first member of an object; the helpers that add
// later members write the comma themselves. The key is not escaped.
void appendKey(std::string& json, std::string_view key) {
    json += '"';
    json.append(key);
    json += "\":";
}

// ,"key":value
void appendMember(std::string& json, std::string_view key, double value) {
    json += ',';
    appendKey(json, key);
    appendValue(json, value);
}

// "text"; the texts are the program's own, with no quote or backslash.
void appendString(std::string& json, std::string_view text) {
    json += '"';
    json.append(text);
    json += '"';
}

// ,"key":"text"
void appendText(std::string& json, std::string_view key, std::string_view text) {
    json += ',';
    appendKey(json, key);
    appendString(json, text);
}

// ,"key":true or false
void appendBool(std::string& json, std::string_view key, bool value) {
    json += ',';
    appendKey(json, key);
    json += value ? "true" : "false";
}

// "choices":{"key":"text",...}: where a clause leaves a choice, the one taken.
void appendChoices(std::string& json, std::span<const classify::StatedChoice> choices) {
    // No comma comes before this key either: callers put it there, since the object follows other
    // members.
    json += "\"choices\":{";
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) json += ',';
        appendKey(json, choices[i].key);
        appendString(json, choices[i].text);
    }
    json += '}';
}

// Pairs the scale of a quantity with the unit name printed beside it, so both must change
// together. With kN, a moment of 1500000 N mm is written as 1.5 and named "kN m".
struct Units {
    ForceUnit force;

    // A force per length shares the force scale because its length stays in mm: 1200 N/mm becomes
    // 1.2 kN/mm. Quantities without a force unit of their own here, such as stresses, pass through
    // unchanged.
    double scale(Quantity q) const {
        switch (q) {
            case Quantity::Force:
            case Quantity::ForcePerLength: return forceScale(force);
            case Quantity::Moment: return momentScale(force);
            default: return 1;
        }
    }
    std::string_view name(Quantity q) const {
        if (force == ForceUnit::N) return classify::unitName(q);
        switch (q) {
            case Quantity::Force: return "kN";
            case Quantity::Moment: return "kN m";
            case Quantity::ForcePerLength: return "kN/mm";
            default: return classify::unitName(q);
        }
    }
    double value(double v, Quantity q) const { return v / scale(q); }
};

// Begins without a comma because appendCheck writes one after the units object. Both branches
// write "grade" first, null when the strengths were given directly, so the members after it can
// begin with a comma.
void appendSteel(std::string& json, const classify::Steel& steel) {
    json += "\"steel\":{";
    if (steel.grade) {
        const classify::GradeRow& row = classify::gradeRow(*steel.grade);
        appendKey(json, "grade");
        appendString(json, row.name);
        appendText(json, "product_standard", row.productStandard);
        appendText(json, "strengths", "EN 1993-1-1 Table 3.1 by the thickest plate");
    } else {
        json += "\"grade\":null";
        appendText(json, "strengths", "as given");
    }
    appendMember(json, "fy", steel.fy);
    appendMember(json, "fu", steel.fu);
    appendText(json, "set_by_plate", screenLabel(steel.governingPlate));
    appendMember(json, "plate_thickness", steel.governingThickness);
    appendMember(json, "epsilon", steel.epsilon());
    appendMember(json, "beta_w", steel.betaW);
    appendMember(json, "eta", steel.eta);
    appendMember(json, "E", steel.E);
    appendMember(json, "G", steel.G);
    appendMember(json, "gamma_M0", steel.factors.gammaM0);
    appendMember(json, "gamma_M1", steel.factors.gammaM1);
    appendMember(json, "gamma_M2", steel.factors.gammaM2);
    // The key is present just for high strength steel, so a reader must treat its absence as the
    // normal case.
    if (steel.highStrength()) appendText(json, "high_strength", "fy above 460 N/mm2: EN 1993-1-12 applies");
    json += '}';
}

// Takes the actions from the check and not from the request, so the record shows the values the
// check carries, and writes the web options as a second object beside them.
void appendActions(std::string& json, const classify::DesignCheck& check, const Units& units) {
    const classify::Actions& a = check.actions;
    json += ",\"actions\":{";
    appendKey(json, "NEd");
    appendValue(json, units.value(a.NEd, Quantity::Force));
    appendMember(json, "MuEd", units.value(a.MuEd, Quantity::Moment));
    appendMember(json, "MvEd", units.value(a.MvEd, Quantity::Moment));
    appendMember(json, "VEd", units.value(a.VEd, Quantity::Force));
    appendText(json, "signs",
               "NEd compression positive; MuEd positive compresses the +v side (top flange), MvEd the +u side; VEd "
               "parallel to the web");
    json += '}';
    json += ",\"web\":{";
    appendKey(json, "stiffener_spacing");
    // A spacing of zero or less stands for no intermediate stiffeners and is written as null, not
    // as a length of 0.
    if (check.options.stiffenerSpacing > 0)
        appendValue(json, check.options.stiffenerSpacing);
    else
        json += "null";
    appendBool(json, "rigid_end_post", check.options.rigidEndPost);
    json += '}';
}

// Called for class 4 sections. Axial force gives the effective area with the shifts eN_x and eN_y
// of its axis, while bending gives the effective modulus with the area beside it.
void appendEffective(std::string& json, const classify::ActionClass& a, std::span<const std::string_view> names) {
    json += ",\"effective\":{";
    if (a.action == classify::Action::N) {
        appendKey(json, "Aeff");
        appendValue(json, a.Aeff);
        appendMember(json, "eN_x", a.eNx);
        appendMember(json, "eN_y", a.eNy);
    } else {
        appendKey(json, "Weff");
        appendValue(json, a.Weff);
        appendMember(json, "Aeff", a.Aeff);
    }
    json += ",\"widths\":[";
    for (std::size_t i = 0; i < a.effective.count; ++i) {
        const classify::Reduction& r = a.effective.reductions[i];
        if (i) json += ',';
        json += '{';
        appendKey(json, "part");
        // A part index beyond the names of this family is written as an empty name instead of
        // reading past the span.
        appendString(json, r.part < names.size() ? names[r.part] : "");
        appendMember(json, "psi", r.psi);
        appendMember(json, "k_sigma", r.kSigma);
        appendMember(json, "lambda_p", r.lambdaP);
        appendMember(json, "rho", r.rho);
        appendMember(json, "lost_from", r.lostFrom);
        appendMember(json, "lost_to", r.lostTo);
        appendMember(json, "lost", r.lost());
        json += '}';
    }
    json += "]}";
}

// The sign of side means something different for each action: compression or tension for N, and
// the compressed side for Mu and Mv. A side of zero is read as negative.
std::string_view sideName(const classify::ActionClass& a) {
    switch (a.action) {
        case classify::Action::N: return a.side > 0 ? "compression" : "tension";
        case classify::Action::Mu: return a.side > 0 ? "+v compressed" : "-v compressed";
        case classify::Action::Mv: return a.side > 0 ? "+u compressed" : "-u compressed";
    }
    return "";
}

// The widths of one action's class, as "parts":[...].
void appendParts(std::string& json, std::span<const classify::WidthClass> widths,
                 std::span<const std::string_view> names) {
    json += ",\"parts\":[";
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const classify::WidthClass& w = widths[i];
        if (i) json += ',';
        json += '{';
        appendKey(json, "part");
        appendString(json, w.part < names.size() ? names[w.part] : "");
        appendMember(json, "c", w.c);
        appendMember(json, "t", w.t);
        appendMember(json, "c_t", w.ratio());
        appendText(json, "stress", classify::stressName(w.stress));
        appendMember(json, "alpha", w.alpha);
        appendMember(json, "psi", w.psi);
        // Left out when it is not positive, so a zero is not mistaken for a buckling factor.
        if (w.kSigma > 0) appendMember(json, "k_sigma", w.kSigma);
        json += ",\"limits\":[";
        appendValue(json, w.limits.l1);  // null where Table 5.2 sets no limit
        json += ',';
        appendValue(json, w.limits.l2);
        json += ',';
        appendValue(json, w.limits.l3);
        json += ']';
        appendMember(json, "class", w.widthClass);
        json += '}';
    }
    json += ']';
}

void appendClasses(std::string& json, const ComputedProfile& profile, const classify::DesignCheck& check) {
    const std::span<const std::string_view> names = classify::partNames(profile.dimensions.family);
    json += ",\"classes\":{";
    // A flag and not the loop index decides the comma, because an action may be skipped below.
    bool first = true;
    for (classify::Action action : classify::actions) {
        const classify::ActionClass& a = check.of(action);
        // Type 1 profiles get no bending classes, so their object holds the class for N and, when
        // it acts, the combined one.
        if (action != classify::Action::N && profile.type == 1) continue;
        if (!first) json += ',';
        first = false;
        appendKey(json, classify::caption(action));
        json += '{';
        appendKey(json, "side");
        appendString(json, sideName(a));
        if (!a.classified) {
            // An action that was not classified has its object closed here, because continue skips
            // the closing brace at the end of the loop.
            json += ",\"class\":null}";
            continue;
        }
        appendMember(json, "class", a.sectionClass);
        appendParts(json, a.all(), names);
        // The additional limits for angles: both ratios are written beside their limits, so that a
        // failed test can be traced to the one that was exceeded.
        if (a.angle.applies) {
            json += ",\"angle\":{";
            appendKey(json, "h");
            appendValue(json, a.angle.h);
            appendMember(json, "b", a.angle.b);
            appendMember(json, "t", a.angle.t);
            appendMember(json, "h_t", a.angle.hOverT);
            appendMember(json, "h_t_limit", a.angle.hLimit);
            appendMember(json, "b_h_2t", a.angle.meanOverT);
            appendMember(json, "b_h_2t_limit", a.angle.meanLimit);
            appendBool(json, "passes", a.angle.passes);
            json += '}';
        }
        if (a.sectionClass == 4) appendEffective(json, a, names);
        json += '}';
    }
    // The class under axial force with bending (the row "NM"), when it acts.
    const classify::CombinedClass& combined = check.combined;
    // The comma is written without a test, which relies on the loop above having written at least
    // one action. N is never skipped there.
    if (combined.applies && combined.count > 0) {
        json += ",\"NM\":{";
        appendKey(json, "class");
        appendValue(json, combined.sectionClass);
        json += ",\"plastic_neutral_axis\":{";
        appendKey(json, "angle");
        appendValue(json, combined.axisAngle);
        appendMember(json, "offset", combined.axisOffset);
        json += '}';
        // Written when the web is reduced at all, so a missing rho means that no reduction was
        // applied.
        if (combined.webReduction > 0) appendMember(json, "rho", combined.webReduction);
        appendParts(json, combined.all(), names);
        json += '}';
    }
    json += '}';
}

void appendRows(std::string& json, const classify::DesignCheck& check, const Units& units) {
    json += ",\"checks\":[";
    bool first = true;
    for (const classify::CheckRow& row : check.allRows()) {
        if (!first) json += ',';
        first = false;
        json += '{';
        appendKey(json, "id");
        appendString(json, row.id);
        appendText(json, "clause", row.clause);
        appendText(json, "title", row.title);
        appendText(json, "unit", units.name(row.quantity));
        // Resistance and action share the quantity of the row, while each input below is scaled by
        // its own, so a moment row can list forces and lengths too. Utilisation is written
        // unscaled.
        appendMember(json, "resistance", units.value(row.resistance, row.quantity));
        appendMember(json, "action", units.value(row.action, row.quantity));
        appendMember(json, "utilisation", row.utilisation);
        appendBool(json, "passes", row.passes());
        json += ",\"inputs\":[";
        for (std::size_t i = 0; i < row.termCount; ++i) {
            const classify::Term& t = row.terms[i];
            if (i) json += ',';
            json += '{';
            appendKey(json, "name");
            appendString(json, t.name);
            appendMember(json, "value", units.value(t.value, t.quantity));
            appendText(json, "unit", units.name(t.quantity));
            json += '}';
        }
        json += "]}";
    }
    json += ']';
}

// The caller gives the key because the same record is written for buckling about u and about v.
void appendFlexural(std::string& json, std::string_view key, const member::FlexuralBuckling& b, const Units& units) {
    json += ',';
    appendKey(json, key);
    json += "{\"L_cr\":";
    appendValue(json, b.effectiveLength);
    appendMember(json, "N_cr", units.value(b.Ncr, Quantity::Force));
    appendMember(json, "lambda_bar", b.slenderness);
    appendText(json, "curve", member::curveName(b.curve));
    appendMember(json, "chi", b.chi);
    appendMember(json, "Nb_Rd", units.value(b.resistance, Quantity::Force));
    json += '}';
}

void appendMemberRecord(std::string& json, const member::MemberCheck& m, const Units& units) {
    const member::MemberInput& in = m.input;
    json += ",\"member\":{\"length\":";
    appendValue(json, in.length);
    appendMember(json, "k_u", in.kU);
    appendMember(json, "k_v", in.kV);
    appendMember(json, "k_t", in.kT);
    // The end fixity is written as the effective length factor it stands for: 0.5 when fixed, 1
    // otherwise.
    appendMember(json, "k_LT", in.lateralBending == member::EndFixity::Fixed ? 0.5 : 1);
    appendMember(json, "k_w", in.warping == member::EndFixity::Fixed ? 0.5 : 1);
    appendText(json, "moment_shape", momentShapeName(in.loading.shape));
    // The end moment ratio has a meaning for a linear diagram alone, so the other shapes omit it.
    if (in.loading.shape == member::MomentShape::Linear) appendMember(json, "psi", in.loading.endMomentRatio);
    appendText(json, "load_at", loadPositionName(in.loadAt));
    // The flag of u stands for both axes: the two records are written together or not at all.
    if (m.aboutU.checked) {
        appendFlexural(json, "flexural_u", m.aboutU, units);
        appendFlexural(json, "flexural_v", m.aboutV, units);
    }
    const member::TorsionalBuckling& t = m.torsional;
    if (t.checked) {
        json += ",\"torsional\":{\"flexural_torsional\":";
        json += t.flexuralTorsional ? "true" : "false";
        appendMember(json, "N_cr_T", units.value(t.NcrT, Quantity::Force));
        appendMember(json, "N_cr", units.value(t.Ncr, Quantity::Force));
        appendMember(json, "lambda_bar", t.slenderness);
        appendText(json, "curve", member::curveName(t.curve));
        appendMember(json, "chi", t.chi);
        appendMember(json, "Nb_Rd", units.value(t.resistance, Quantity::Force));
        json += '}';
    } else if (!t.notChecked.empty()) {
        appendText(json, "torsional_not_checked", t.notChecked);
    }
    const member::LateralTorsionalBuckling& lt = m.lateralTorsional;
    if (lt.checked) {
        json += ",\"lateral_torsional\":{\"elements\":";
        appendValue(json, lt.elements);
        appendMember(json, "M_cr", units.value(lt.Mcr, Quantity::Moment));
        appendMember(json, "z_g", lt.loadHeight);
        appendMember(json, "z_j", m.constants.wagnerU);
        appendText(json, "curve", member::curveName(lt.curve));
        json += ",\"parts\":[";
        bool first = true;
        for (const member::LateralTorsionalPart& part : lt.parts) {
            // A sign of moment that is not present is skipped, so "parts" may be shorter than the
            // stored list and the comma again depends on a flag.
            if (!part.present) continue;
            if (!first) json += ',';
            first = false;
            json += "{\"side\":";
            json += part.side > 0 ? "\"+v compressed\"" : "\"-v compressed\"";
            appendMember(json, "MEd", units.value(part.MEd, Quantity::Moment));
            appendMember(json, "M_cr", units.value(part.Mcr, Quantity::Moment));
            appendMember(json, "class", part.sectionClass);
            appendText(json, "modulus", part.modulusName);
            appendMember(json, "W", part.W);
            appendMember(json, "lambda_bar_LT", part.slenderness);
            appendMember(json, "chi_LT", part.chi);
            appendMember(json, "Mb_Rd", units.value(part.resistance, Quantity::Moment));
            json += '}';
        }
        json += "]}";
    } else if (!lt.notChecked.empty()) {
        appendText(json, "lateral_torsional_not_checked", lt.notChecked);
    }
    const member::Interaction& i = m.interaction;
    if (i.checked) {
        json += ",\"interaction\":{\"table\":";
        json += i.tableB2 ? "\"EN 1993-1-1 Table B.2\"" : "\"EN 1993-1-1 Table B.1\"";
        appendBool(json, "unequal_flanges", i.unequalFlanges);
        appendMember(json, "C_my", i.Cmy);
        appendMember(json, "C_mLT", i.CmLT);
        appendMember(json, "C_mz", i.Cmz);
        // The Eurocode's y and z axes are the program's u and v: kyz is therefore written as k_uv,
        // and equations 6.61 and 6.62 take the utilisations about y and z.
        appendMember(json, "k_uu", i.k.kyy);
        appendMember(json, "k_uv", i.k.kyz);
        appendMember(json, "k_vu", i.k.kzy);
        appendMember(json, "k_vv", i.k.kzz);
        appendMember(json, "eq_6_61", i.utilisation.aboutY);
        appendMember(json, "eq_6_62", i.utilisation.aboutZ);
        json += '}';
    }
    json += ',';
    appendChoices(json, member::memberChoices);
    json += '}';
}

}  // namespace

// The text begins with a comma, so json must already hold an open object with at least one member.
// Pass the check and member that checkProfile filled for the same profile and request; a null
// member leaves the member record out.
void appendCheck(const ComputedProfile& profile, const CheckRequest& request, const classify::DesignCheck& check,
                 std::string& json, const member::MemberCheck* member) {
    const Units units{request.forceUnit};
    json += ",\"check\":{\"units\":{";
    appendKey(json, "force");
    appendString(json, units.name(Quantity::Force));
    appendText(json, "moment", units.name(Quantity::Moment));
    appendText(json, "length", "mm");
    appendText(json, "stress", "N/mm2");
    json += "},";
    appendSteel(json, check.steel);
    appendActions(json, check, units);
    appendClasses(json, profile, check);
    appendRows(json, check, units);
    if (member) appendMemberRecord(json, *member, units);
    // Null when no row governs; then "governing" is null and no utilisation follows it.
    const classify::CheckRow* governing = check.governingRow();
    json += ",\"governing\":";
    if (governing) {
        appendString(json, governing->id);
        appendMember(json, "utilisation", governing->utilisation);
    } else {
        json += "null";
    }
    appendBool(json, "passes", check.passes);
    // Names what the result does not cover, so that "passes" is not read as more than it is. The
    // first entry is constant, which lets the conditional ones begin with a comma.
    json += ",\"not_checked\":[\"shear parallel to the flanges\"";
    if (!member) json += ",\"member buckling (no --member)\"";
    if (!check.weldsChecked && profile.type != 1)
        json += ",\"flange-to-web welds: the geometry models none (a closed box)\"";
    json += "],";
    appendChoices(json, classify::statedChoices);
    json += '}';
}

namespace {

// A CSV column of a check and the row ids it takes the largest utilisation of.
struct CheckColumn {
    std::string_view name;
    // Columns with fewer than three ids leave the rest as empty views, which appendCheckCsvCells
    // skips.
    std::array<std::string_view, 3> ids;
};

// The header and the cells both walk this table, so a new column or a new order reaches both at
// once. The array size must be raised with a new entry, and a row id missing here has no
// utilisation column of its own.
constexpr std::array<CheckColumn, 12> checkColumns{{
    {"u_N", {"N"}},
    {"u_Mu", {"Mu"}},
    {"u_Mv", {"Mv"}},
    {"u_V", {"V", "V_left_web", "V_right_web"}},
    {"u_Vb", {"Vb", "Vb_left_web", "Vb_right_web"}},
    {"u_MV", {"MV", "MV_buckling"}},
    {"u_NM", {"NM"}},
    {"u_weld", {"weld_top", "weld_bottom"}},
    {"u_weld_throat", {"weld_throat"}},
    {"u_Nb", {"Nb_u", "Nb_v", "Nb_T"}},
    {"u_Mb", {"Mb", "Mb_other_sign"}},
    {"u_NMb", {"NM_b_u", "NM_b_v"}},
}};

}  // namespace

// Begins with a comma, so the caller must have written its own first columns. Fourteen are added:
// the twelve of the table, governing and passes.
void appendCheckCsvHeader(std::string& csv) {
    for (const CheckColumn& column : checkColumns) {
        csv += ',';
        csv.append(column.name);
    }
    csv += ",governing,passes";
}

// Writes the same fourteen cells in the order of the header whether or not their rows exist, so
// that lines of different profiles stay aligned.
void appendCheckCsvCells(const classify::DesignCheck& check, std::string& csv) {
    for (const CheckColumn& column : checkColumns) {
        csv += ',';
        // Starts below any real utilisation so that a column with no row stays empty, while a
        // utilisation of 0 is still written. With V_left_web at 0.62 and V_right_web at 0.71 and
        // no row V, u_V is 0.71.
        double largest = -1;
        for (std::string_view id : column.ids)
            if (const classify::CheckRow* row = id.empty() ? nullptr : check.row(id))
                largest = std::max(largest, row->utilisation);
        if (largest >= 0) appendNumber(csv, static_cast<float>(largest));
    }
    csv += ',';
    // The cell stays empty when no row governs; its comma has already been written.
    if (const classify::CheckRow* governing = check.governingRow()) csv.append(governing->id);
    csv += check.passes ? ",true" : ",false";
}

}  // namespace lomi::cli
