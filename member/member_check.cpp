/*
 * Turns the design check's actions and section classes into member buckling checks, and writes a
 * row for each one that applies. memberCheck first zeroes tension and refuses combinations Annex B
 * does not cover, then works through flexural, torsional, lateral-torsional and interaction checks
 * in that order. The order matters: the torsional step reuses the flexural critical forces, and
 * the interaction reuses χ and slenderness from the steps before it. Results go two ways, as rows
 * added to the caller's DesignCheck and as numbers in the returned MemberCheck. Small helpers
 * choose the buckling curves by shape; the formulas and the eigenvalue analysis are called from
 * here.
 */
#include "member/member_check.h"

#include <algorithm>
#include <cmath>

namespace lomi::member {
namespace {

using classify::Action;
using classify::ActionClass;
using classify::CheckRow;
using classify::DesignCheck;
using classify::Quantity;
using section::Property;

enum class Shape : std::uint8_t { Angle, T, I, Channel, Box };

Shape shapeOf(section::ProfileType type) {
    switch (type) {
        case 1: return Shape::Angle;
        case 2:
        case 3: return Shape::T;
        case 4:
        case 6: return Shape::I;
        case 5: return Shape::Channel;
        default: return Shape::Box;
    }
}

double overallHeight(const section::DimensionLetters& d, Shape shape) {
    return shape == Shape::T || shape == Shape::Angle ? d.H + d.F : d.H + d.F + d.S;
}

// An I with equal flanges and its web centred on both.
bool doublySymmetricI(const section::DimensionLetters& d, Shape shape) {
    // The tolerance scales with the section, 5e-7 mm for a largest dimension of 500 mm, so that a
    // rounded half such as (B − T)/2 still compares equal. A true result opens the Annex B
    // interaction to an I, so loosening it would let unequal flanges through.
    const double tolerance = 1e-9 * std::max({d.B, d.C, d.H});
    auto same = [tolerance](double a, double b) { return std::abs(a - b) <= tolerance; };
    return shape == Shape::I && same(d.B, d.C) && same(d.F, d.S) && same(d.W, (d.B - d.T) / 2) &&
           same(d.X, (d.C - d.T) / 2);
}

// EN 1993-1-1 Table 6.2, welded sections: the curve of flexural buckling.
BucklingCurve flexuralCurve(const section::DimensionLetters& d, Shape shape, bool aboutU) {
    switch (shape) {
        case Shape::I: {
            // The thicker flange governs, because passing 40 mm moves the section to a less
            // favourable curve: flanges of 30 and 45 mm give c about u and d about v.
            const double tf = std::max(d.F, d.S);  // the thicker flange
            if (tf <= 40) return aboutU ? BucklingCurve::B : BucklingCurve::C;
            return aboutU ? BucklingCurve::C : BucklingCurve::D;
        }
        case Shape::Box: {
            // Thick welds (a > 0.5·tf) with stocky plates (b/tf < 30, h/tw < 30)
            // give curve c; tf is the thinner flange, b its width.
            const bool bottomThinner = d.S < d.F;
            // Thickness and width must come from the same flange; equal thicknesses take F with B.
            // With F = 10, S = 8, C = 200, T = L = 8, a height of 220 and a throat of 5: 5 > 4,
            // 200/8 = 25 and 220/8 = 27.5, so curve c. A throat of 4 is not above 4 and gives
            // curve b.
            const double tf = bottomThinner ? d.S : d.F, b = bottomThinner ? d.C : d.B;
            const double tw = std::min(d.T, d.L), h = overallHeight(d, shape);
            const bool thickWelds = d.throat > 0.5 * tf && b / tf < 30 && h / tw < 30;
            return thickWelds ? BucklingCurve::C : BucklingCurve::B;
        }
        case Shape::Angle: return BucklingCurve::B;
        case Shape::T:
        case Shape::Channel: return BucklingCurve::C;
    }
    // Reached only by a value outside the enumerators; the curve with the largest imperfection
    // factor is the conservative answer.
    return BucklingCurve::D;
}

// EN 1993-1-1 6.3.2.2 Table 6.4/6.5, general case for welded sections: the
// I by h/b (b the narrower flange), the T and the channel d.
BucklingCurve lateralTorsionalCurve(const section::DimensionLetters& d, Shape shape) {
    if (shape != Shape::I) return BucklingCurve::D;
    // The limit itself still counts as c: a height of 400 on a narrower flange of 200 gives
    // exactly 2, while 410 gives 2.05 and curve d.
    return overallHeight(d, shape) / std::min(d.B, d.C) <= 2 ? BucklingCurve::C : BucklingCurve::D;
}

// The largest |M| of the diagram's negative part when the diagram's peak is
// +1: a linear diagram with ψ < 0 has |ψ| there.
double otherSignPeak(const SpanLoading& loading) {
    // Zero tells the caller that the diagram keeps one sign, as for ψ ≥ 0 and both transverse-load
    // shapes. ψ = −0.5 returns 0.5.
    return loading.shape == MomentShape::Linear && loading.endMomentRatio < 0 ? -loading.endMomentRatio : 0;
}

// The caller chooses gross or effective area, and the same area must serve both the slenderness
// and the resistance. With area·fy = 1175 kN, Ncr = 1175 kN and curve b, the slenderness is 1, χ
// about 0.597 and the resistance about 701 kN at γM1 = 1. The result is marked as checked;
// memberCheck overwrites that flag when there is no compression.
FlexuralBuckling flexural(double stiffness, double effectiveLength, double area, double fy, double gammaM1,
                          BucklingCurve curve) {
    FlexuralBuckling b{.checked = true, .effectiveLength = effectiveLength, .curve = curve};
    b.Ncr = eulerForce(stiffness, effectiveLength);
    b.slenderness = std::sqrt(area * fy / b.Ncr);  // (6.50), (6.51)
    b.chi = reductionFactor(b.slenderness, curve);
    b.resistance = b.chi * area * fy / gammaM1;  // (6.47), (6.48)
    return b;
}

// Records the resistance against NEd together with the intermediate values behind it. The area is
// passed in because FlexuralBuckling does not carry it, and it must be the one the resistance was
// computed with.
void addBucklingRow(DesignCheck& check, std::string_view id, std::string_view clause, std::string_view title,
                    const FlexuralBuckling& b, double area, double NEd) {
    CheckRow row = classify::makeRow(id, clause, title, Quantity::Force, b.resistance, NEd);
    row.add("L_cr", b.effectiveLength, Quantity::Length);
    row.add("N_cr", b.Ncr, Quantity::Force);
    row.add("A", area, Quantity::Area);
    row.add("lambda_bar", b.slenderness);
    row.add("alpha", imperfectionFactor(b.curve));
    row.add("chi", b.chi);
    row.add("fy", check.steel.fy, Quantity::Stress);
    row.add("gamma_M1", check.steel.factors.gammaM1);
    check.addRow(row);
}

}  // namespace

// The element count is left at Span's default of 16, which meets the analysis's demand for an even
// number. The analysis handed to memberCheck has to be built from this span: memberCheck takes Mcr
// from it without comparing lengths, fixities or loading.
Span MemberInput::criticalMomentSpan() const {
    return {.length = length, .lateralBending = lateralBending, .warping = warping, .loading = loading};
}

std::string_view refusalText(MemberRefusal refusal) {
    switch (refusal) {
        case MemberRefusal::None: return "";
        case MemberRefusal::OpenBox:
            return "a box without its bottom flange is neither a closed section nor one the member checks cover";
        case MemberRefusal::InteractionNotCovered:
            return "the interaction of EN 1993-1-1 6.3.3 and Annex B covers doubly symmetric I sections and boxes: "
                   "this section takes one of a compressive force, a moment about u and a moment about v at a time";
    }
    return "";
}

// These sentences state what the code below and the curve helpers do, such as the zeroed tension,
// the box curve rule and Cmz = 1, so a change of method there needs its sentence changed too. The
// array size is fixed at 8 and must follow the number of entries.
const std::array<classify::StatedChoice, 8> memberChoices{{
    {"member_support",
     "the member is simply supported with fork supports at both ends; k_LT and k_w act at both ends alike"},
    {"member_torsion_constant",
     "the member checks use the thin-walled torsion constant: open sections sum b t^3/3 over the plates, welds "
     "ignored (conservative); closed cells Bredt's 4A^2/(sum ds/t) plus the outstands"},
    {"member_tension", "a tensile force counts as zero in the member checks"},
    {"member_lateral_torsional",
     "Mcr by a finite-element eigenvalue analysis (EN 1993-1-1 6.3.2.2 general case, lambda_LT,0 = 0.2); a "
     "diagram of both signs is checked for each sign with that sign's largest moment, modulus and class, at "
     "the same buckling load"},
    {"member_box_curve",
     "boxes take curve b, or c with thick welds (a > 0.5 tf, b/tf < 30, h/tw < 30) where tf is the thinner flange "
     "and b its width"},
    {"member_interaction",
     "Annex B (method 2): Table B.2 for the doubly symmetric I, Table B.1 for boxes, unequal flanges included "
     "(closed sections are not prone to the torsional deformations that limit 6.3.3(1)); the k-factors take the "
     "worse class of N and Mu and the flexural slenderness about v"},
    {"member_moment_shift", "a class-4 section's shift Delta M = N_Ed e_N is added to the moment's magnitude"},
    {"member_minor_axis", "Mv is taken as uniform along the member (C_mz = 1)"},
}};

// The check is both input and output: steel, actions and classes are read from it and rows are
// appended to it, so a second call on the same check appends them again. The analysis is not const
// because it keeps its factorisation between calls, so it must not be shared between threads.
MemberCheck memberCheck(section::ProfileType type, const section::DimensionSet& dimensions,
                        const section::ProfileRecord& record, const section::MemberConstants& constants,
                        DesignCheck& check, const MemberInput& input, CriticalMomentAnalysis& analysis) {
    MemberCheck member;
    member.input = input;
    member.constants = constants;
    const section::DimensionLetters d = section::lettersOf(dimensions);
    const Shape shape = shapeOf(type);
    const section::SectionProperties& p = record.properties;
    const classify::Steel& steel = check.steel;
    const double gammaM1 = steel.factors.gammaM1;
    // Boxes reach here closed: the design check classifies no open box.
    const bool closed = shape == Shape::Box;

    // A tensile force counts as zero.
    const double NEd = std::max(0.0, check.actions.NEd);
    const double MuEd = check.actions.MuEd, MvEd = check.actions.MvEd;
    // Counted after tension has been zeroed, so a T with NEd = −50 kN and a moment about u has one
    // action and is not refused.
    const int actionsPresent = (NEd > 0) + (MuEd != 0) + (MvEd != 0);
    const bool annexB = doublySymmetricI(d, shape) || closed;
    // Leaves before any row is added, so a refused section carries only its input, constants and
    // the reason.
    if (actionsPresent >= 2 && !annexB) {
        member.refusal = MemberRefusal::InteractionNotCovered;
        return member;
    }

    const ActionClass& n = check.of(Action::N);
    // The effective area applies only under compression in class 4; without compression the gross
    // area is used, whatever the class for N.
    const bool effectiveN = NEd > 0 && n.sectionClass == 4;
    const double area = effectiveN ? n.Aeff : p[Property::A];

    // Flexural buckling (6.3.1.2, 6.3.1.3); its slenderness about v also
    // enters the interaction without a compressive force.
    member.aboutU = flexural(steel.E * p[Property::Iu], input.kU * input.length, area, steel.fy, gammaM1,
                             flexuralCurve(d, shape, true));
    member.aboutV = flexural(steel.E * p[Property::Iv], input.kV * input.length, area, steel.fy, gammaM1,
                             flexuralCurve(d, shape, false));
    // Must follow both calls, since flexural() sets the flag to true. Without compression the
    // slendernesses stay available to the interaction, but the results are not reported as checks.
    member.aboutU.checked = member.aboutV.checked = NEd > 0;
    if (NEd > 0) {
        addBucklingRow(check, "Nb_u", "EN 1993-1-1 6.3.1.1", "flexural buckling about u", member.aboutU, area, NEd);
        addBucklingRow(check, "Nb_v", "EN 1993-1-1 6.3.1.1", "flexural buckling about v", member.aboutV, area, NEd);
    }

    // Torsional and flexural-torsional buckling (6.3.1.4) of open sections.
    TorsionalBuckling& t = member.torsional;
    if (NEd > 0 && closed) {
        t.notChecked = "a closed box is not prone to torsional buckling";
    } else if (NEd > 0) {
        t.checked = true;
        const double ktL = input.kT * input.length;
        t.NcrT = torsionalBucklingForce(steel.G * constants.torsionConstant, steel.E * constants.warpingConstant, ktL,
                                        constants.polarRadiusSquared);
        // Offsets below a millionth of the height, 4e-4 mm at 400 mm, count as rounding, so a
        // doubly symmetric section gets plain torsional buckling instead of a coupled mode.
        const double tolerance = 1e-6 * overallHeight(d, shape);
        t.flexuralTorsional =
            std::abs(constants.shearCentreU) > tolerance || std::abs(constants.shearCentreV) > tolerance;
        // Despite its name, i0 here holds the squared radius, which the coupled formulas expect;
        // the row further down takes the root to report a length.
        const double u0 = constants.shearCentreU, v0 = constants.shearCentreV, i0 = constants.polarRadiusSquared;
        // On a principal axis the shear centre couples twist with bending
        // about that axis alone; the other flexural mode stays its own row.
        if (!t.flexuralTorsional)
            t.Ncr = t.NcrT;
        else if (std::abs(u0) <= tolerance)
            t.Ncr = flexuralTorsionalPairForce(member.aboutV.Ncr, t.NcrT, v0, i0);
        else if (std::abs(v0) <= tolerance)
            t.Ncr = flexuralTorsionalPairForce(member.aboutU.Ncr, t.NcrT, u0, i0);
        else
            t.Ncr = flexuralTorsionalBucklingForce(member.aboutU.Ncr, member.aboutV.Ncr, t.NcrT, u0, v0, i0);
        t.curve = member.aboutV.curve;                       // 6.3.1.4(1): as for buckling about v
        // Uses the coupled force where there is one, not NcrT, with the same area as the flexural
        // checks.
        t.slenderness = std::sqrt(area * steel.fy / t.Ncr);  // (6.52)
        t.chi = reductionFactor(t.slenderness, t.curve);
        t.resistance = t.chi * area * steel.fy / gammaM1;
        CheckRow row = classify::makeRow("Nb_T", "EN 1993-1-1 6.3.1.4",
                                         t.flexuralTorsional ? "flexural-torsional buckling" : "torsional buckling",
                                         Quantity::Force, t.resistance, NEd);
        row.add("N_cr_T", t.NcrT, Quantity::Force);
        if (t.flexuralTorsional) row.add("N_cr_TF", t.Ncr, Quantity::Force);
        row.add("It", constants.torsionConstant, Quantity::SecondMoment);
        row.add("Iw", constants.warpingConstant);
        row.add("i0", std::sqrt(constants.polarRadiusSquared), Quantity::Length);
        row.add("lambda_bar_T", t.slenderness);
        row.add("alpha", imperfectionFactor(t.curve));
        row.add("chi_T", t.chi);
        check.addRow(row);
    }

    // Lateral-torsional buckling (6.3.2) of the I, the T and the channel.
    LateralTorsionalBuckling& lt = member.lateralTorsional;
    // Stays 1 for a box or without a moment about u, so the interaction then uses the unreduced
    // bending resistance.
    double chiLT = 1;
    if (MuEd != 0 && (closed || shape == Shape::Angle)) {
        lt.notChecked = closed ? "a closed box is not prone to lateral-torsional buckling"
                               : "an angle takes no moment in the design check";
    } else if (MuEd != 0) {
        lt.checked = true;
        lt.elements = analysis.elements();
        lt.curve = lateralTorsionalCurve(d, shape);
        // Signed from the shear centre, positive towards +v. A positive moment's loads act towards
        // −v, so a load at the top lowers Mcr; for a negative moment the analysis reverses the
        // loads, and the same height raises it.
        lt.loadHeight = input.loadAt == LoadPosition::Top      ? constants.shearCentreToTop
                        : input.loadAt == LoadPosition::Bottom ? -constants.shearCentreToBottom
                                                               : 0;
        // The sign selects the eigenvalue on one side of zero. With unequal flanges or loads off
        // the shear centre the two sides differ, so the magnitude of MuEd alone would not do.
        const int side = MuEd > 0 ? +1 : -1;
        lt.Mcr = analysis.criticalMoment(
            {
                .lateralBendingStiffness = steel.E * p[Property::Iv],
                .torsionalStiffness = steel.G * constants.torsionConstant,
                .warpingStiffness = steel.E * constants.warpingConstant,
                .wagnerHeight = constants.wagnerU,
                .loadHeight = lt.loadHeight,
            },
            side);
        const double other = otherSignPeak(input.loading);
        // The first pass checks the peak moment, the second the opposite sign if the diagram has
        // one. With MuEd = 100 kNm and ψ = −0.5 they check 100 kNm on one side and 50 kNm on the
        // other.
        for (std::size_t i = 0; i < 2; ++i) {
            LateralTorsionalPart& part = lt.parts[i];
            const double peak = i == 0 ? 1 : other;
            if (peak == 0) continue;
            part.present = true;
            part.side = i == 0 ? side : -side;
            part.MEd = std::abs(MuEd) * peak;
            // Both parts buckle at the same load factor, so Mcr shrinks with the part's moment and
            // MEd/Mcr is equal in both: with Mcr = 400 kNm, 100/400 and 50/200.
            part.Mcr = lt.Mcr * peak;
            // The opposite sign compresses the other side of the section, so its class is worked
            // out anew for that side instead of reusing the check's.
            const ActionClass own =
                i == 0 ? check.of(Action::Mu)
                       : classify::actionClass(type, dimensions, record, steel.fy, Action::Mu, part.side);
            part.sectionClass = own.sectionClass;
            const classify::BendingModulus modulus = classify::bendingModulus(own, record);
            part.modulusName = modulus.name;
            part.W = modulus.W;
            // An infinite Mcr, returned when the beam cannot buckle under this sign, gives
            // slenderness 0 and so χ = 1. For W = 1e6 mm³, fy = 355 N/mm² and Mcr = 355 kNm the
            // slenderness is 1.
            part.slenderness = std::sqrt(part.W * steel.fy / part.Mcr);  // (6.56)
            // 6.3.2.2(4): no reduction up to λ̄LT,0 = 0.2 or for MEd/Mcr ≤ 0.04.
            part.chi = part.slenderness <= 0.2 || part.MEd / part.Mcr <= 0.04
                           ? 1
                           : reductionFactor(part.slenderness, lt.curve);
            part.resistance = part.chi * part.W * steel.fy / gammaM1;  // (6.55)
            CheckRow row = classify::makeRow(i == 0 ? "Mb" : "Mb_other_sign", "EN 1993-1-1 6.3.2.1",
                                             part.side > 0 ? "lateral-torsional buckling, top (+v) compressed"
                                                           : "lateral-torsional buckling, bottom (-v) compressed",
                                             Quantity::Moment, part.resistance, part.MEd);
            row.add("M_cr", part.Mcr, Quantity::Moment);
            row.add("class", part.sectionClass);
            row.add(part.modulusName, part.W, Quantity::Modulus);
            row.add("lambda_bar_LT", part.slenderness);
            row.add("alpha_LT", imperfectionFactor(lt.curve));
            row.add("chi_LT", part.chi);
            row.add("z_g", lt.loadHeight, Quantity::Length);
            row.add("z_j", constants.wagnerU, Quantity::Length);
            row.add("fy", steel.fy, Quantity::Stress);
            row.add("gamma_M1", gammaM1);
            check.addRow(row);
        }
        // The interaction uses the full |MuEd| and its class, so it takes the χ of the first part,
        // which is always present because its peak is 1.
        chiLT = lt.parts[0].chi;
    }

    // Interaction of compression and bending (6.3.3, Annex B).
    Interaction& in = member.interaction;
    if (actionsPresent >= 2) {
        in.checked = true;
        in.tableB2 = !closed;
        // Recorded for the result only; the interaction factors do not depend on it.
        in.unequalFlanges = closed && (std::abs(d.F - d.S) > 0 || std::abs(d.B - d.C) > 0);
        // Both factors come from the same diagram: ψ = 0.5 gives 0.8, and ψ = −1 gives 0.2, raised
        // to the minimum of 0.4.
        in.Cmy = equivalentMomentFactor(input.loading);
        in.CmLT = in.Cmy;
        in.Cmz = 1;
        const ActionClass& mu = check.of(Action::Mu);
        const ActionClass& mv = check.of(Action::Mv);
        // An absent action counts as class 1, so its class cannot push the factors to the elastic
        // formulas. N in class 2 with Mu in class 3 gives 3, hence elastic.
        const classify::Class worst =
            std::max(NEd > 0 ? n.sectionClass : classify::Class{1}, MuEd != 0 ? mu.sectionClass : classify::Class{1});
        // Torsional buckling, when checked, can only lower the resistance about v. The slenderness
        // passed on stays the flexural one, as InteractionCase asks.
        const double chiV = t.checked ? std::min(member.aboutV.chi, t.chi) : member.aboutV.chi;
        const InteractionCase c{
            .elasticClass = worst >= 3,
            .torsionallySusceptible = in.tableB2,
            .hollowSection = closed,
            .axialForce = NEd,
            .flexuralResistanceY = member.aboutU.chi * area * steel.fy / gammaM1,
            .flexuralResistanceZ = chiV * area * steel.fy / gammaM1,
            .slendernessY = member.aboutU.slenderness,
            .slendernessZ = member.aboutV.slenderness,
            .momentFactorY = in.Cmy,
            .momentFactorZ = in.Cmz,
            .momentFactorLT = in.CmLT,
        };
        in.k = interactionFactors(c);
        // A class-4 section's centroid shifts under N: ΔM = NEd·eN, added
        // to each moment's magnitude (eN along v moves Mu, along u Mv).
        const double shiftU = effectiveN ? NEd * std::abs(n.eNy) : 0;
        const double shiftV = effectiveN ? NEd * std::abs(n.eNx) : 0;
        const double WU = classify::bendingModulus(mu, record).W, WV = classify::bendingModulus(mv, record).W;
        // χLT reduces only the resistance about u; bending about v enters with its full
        // resistance.
        in.utilisation =
            interactionUtilisation(c, in.k, std::abs(MuEd) + (MuEd != 0 ? shiftU : 0), chiLT * WU * steel.fy / gammaM1,
                                   std::abs(MvEd) + (MvEd != 0 ? shiftV : 0), WV * steel.fy / gammaM1);
        // Each utilisation is already a ratio, so it is entered as the demand against a resistance
        // of 1: 0.85 means 85 % used.
        for (const bool aboutU : {true, false}) {
            const double value = aboutU ? in.utilisation.aboutY : in.utilisation.aboutZ;
            CheckRow row = classify::makeRow(aboutU ? "NM_b_u" : "NM_b_v",
                                             aboutU ? "EN 1993-1-1 6.3.3 (6.61)" : "EN 1993-1-1 6.3.3 (6.62)",
                                             aboutU ? "member in compression and bending, buckling about u"
                                                    : "member in compression and bending, buckling about v",
                                             Quantity::Ratio, 1, value);
            row.add("chi_u", member.aboutU.chi);
            row.add("chi_v", chiV);
            row.add("chi_LT", chiLT);
            row.add("C_my", in.Cmy);
            row.add("C_mLT", in.CmLT);
            row.add("C_mz", in.Cmz);
            // The factors' y and z become u and v in the rows, so kzy is reported as k_vu.
            row.add(aboutU ? "k_uu" : "k_vu", aboutU ? in.k.kyy : in.k.kzy);
            row.add(aboutU ? "k_uv" : "k_vv", aboutU ? in.k.kyz : in.k.kzz);
            row.add("Delta_M_u", shiftU, Quantity::Moment);
            row.add("Delta_M_v", shiftV, Quantity::Moment);
            check.addRow(row);
        }
    }
    return member;
}

}  // namespace lomi::member
