// The member checks of EN 1993-1-1 6.3 of a simply supported welded member,
// on top of the section's design check: flexural buckling about u and v
// (6.3.1.2, 6.3.1.3), torsional and flexural-torsional buckling of open
// sections (6.3.1.4), lateral-torsional buckling of the I, the T and the
// channel bent about u with Mcr from the finite-element analysis
// (member/critical_moment.h, 6.3.2.2), and the interaction of compression
// and bending by Annex B (6.3.3) for the doubly symmetric I and for boxes.
//
// Each check is a row appended to the section's DesignCheck, so that every
// writer prints section and member checks alike; the record below keeps the
// numbers a report shows beside them. Pure; forces N, moments N·mm, mm.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "classify/design_check.h"
#include "member/buckling.h"
#include "member/critical_moment.h"
#include "section/member_constants.h"
#include "section/profile.h"

namespace lomi::member {

// Where the transverse loads act: the outer face of the top flange, the
// shear centre, the outer face of the bottom flange (or the web's foot).
enum class LoadPosition : std::uint8_t { Top, ShearCentre, Bottom };

// The member: its length, the effective length factors of flexural buckling
// about u and v and of torsional buckling, the end fixities of the Mcr
// analysis, the diagram of Mu (MuEd its largest moment, at the first end for
// a linear diagram) and the height of its loads. Mv is taken as uniform.
struct MemberInput {
    double length = 0;  // mm
    double kU = 1, kV = 1, kT = 1;
    EndFixity lateralBending = EndFixity::Free;  // k_LT
    EndFixity warping = EndFixity::Free;         // k_w
    SpanLoading loading;
    LoadPosition loadAt = LoadPosition::ShearCentre;

    // The span of the Mcr analysis of this member.
    Span criticalMomentSpan() const;
};

// Why a member is not checked at all.
enum class MemberRefusal : std::uint8_t {
    None,
    OpenBox,                // a box without its bottom flange
    InteractionNotCovered,  // two of compressive N, Mu, Mv on a section Annex B does not cover
};
std::string_view refusalText(MemberRefusal refusal);

struct FlexuralBuckling {
    bool checked = false;
    double effectiveLength = 0;  // k·L, mm
    double Ncr = 0;              // N
    double slenderness = 0;      // λ̄
    BucklingCurve curve = BucklingCurve::B;
    double chi = 1;
    double resistance = 0;  // Nb,Rd, N
};

struct TorsionalBuckling {
    bool checked = false;
    std::string_view notChecked;     // why, when not checked
    bool flexuralTorsional = false;  // the shear centre off the centroid couples twist and bending
    double NcrT = 0, Ncr = 0;        // N: Ncr,T and the force used (Ncr,TF when coupled)
    double slenderness = 0;
    BucklingCurve curve = BucklingCurve::B;
    double chi = 1;
    double resistance = 0;  // N
};

// One sign of the moment diagram: its largest moment, its Mcr, the modulus
// and class of that sign.
struct LateralTorsionalPart {
    bool present = false;
    int side = +1;   // +1: the +v side compressed
    double MEd = 0;  // N·mm, magnitude
    double Mcr = 0;  // N·mm, that sign's moment at buckling
    classify::Class sectionClass = 0;
    std::string_view modulusName;  // "Wpl", "Wel_min", "Weff"
    double W = 0;                  // mm³
    double slenderness = 0;        // λ̄LT
    double chi = 1;                // χLT
    double resistance = 0;         // Mb,Rd, N·mm
};

struct LateralTorsionalBuckling {
    bool checked = false;
    std::string_view notChecked;
    int elements = 0;       // of the Mcr analysis
    double Mcr = 0;         // N·mm: the peak |Mu| of the diagram at buckling
    double loadHeight = 0;  // zg, mm, above the shear centre
    BucklingCurve curve = BucklingCurve::D;
    std::array<LateralTorsionalPart, 2> parts{};  // the sign of MuEd, then the other where the diagram has both
};

struct Interaction {
    bool checked = false;
    bool tableB2 = false;         // the doubly symmetric I; false: Table B.1 of boxes
    bool unequalFlanges = false;  // a box beyond the doubly symmetric ones of 6.3.3(1)
    double Cmy = 1, Cmz = 1, CmLT = 1;
    InteractionFactors k;
    InteractionUtilisation utilisation;
};

struct MemberCheck {
    MemberRefusal refusal = MemberRefusal::None;
    MemberInput input;
    section::MemberConstants constants;
    FlexuralBuckling aboutU, aboutV;
    TorsionalBuckling torsional;
    LateralTorsionalBuckling lateralTorsional;
    Interaction interaction;

    bool checked() const { return refusal == MemberRefusal::None; }
};

// The member check of a profile whose section check is `check` (checked,
// computed for the same actions): appends its rows ("Nb_u", "Nb_v", "Nb_T",
// "Mb", "Mb_other_sign", "NM_b_u", "NM_b_v") to `check`. `analysis` is the
// Mcr analysis of input.criticalMomentSpan(), built once for a run.
MemberCheck memberCheck(section::ProfileType type, const section::DimensionSet& dimensions,
                        const section::ProfileRecord& record, const section::MemberConstants& constants,
                        classify::DesignCheck& check, const MemberInput& input, CriticalMomentAnalysis& analysis);

// Where a clause leaves a choice, what the member checks take.
extern const std::array<classify::StatedChoice, 8> memberChoices;

}  // namespace lomi::member
