// Design resistances of a classified cross-section: axial compression,
// bending about the principal axes u and v, and plastic shear, by the class
// of each action, with the effective section of a class-4 action. A
// compressed part is reduced over the very width c and thickness t the
// classification rules judge it by (partWidths), by the effective width
// factor rho of its slenderness and stress ratio; the strip it loses goes
// through the plate thickness and the welds stay whole.
//
// Pure computation, sized for a search over many candidates: one call from a
// profile and a yield strength to a plain struct, nothing allocated.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "classify/rules.h"
#include "section/profile.h"

namespace lomi::classify {

// A width of a part as one effective section reduces it. The strip lost lies
// between lostFrom and lostTo on the width's axis (equal when nothing is
// lost, also when rho < 1 but the strip would enter a web or its weld).
struct Reduction {
    std::uint8_t part = 0;   // in the family's order (partNames)
    std::uint8_t width = 0;  // its index in partWidths
    double psi = 1;          // stress ratio of the two edges, the more compressed one as 1
    double kSigma = 0, lambdaP = 0, rho = 1;
    double lostFrom = 0, lostTo = 0;

    double lost() const { return lostTo - lostFrom; }
};

// The effective section of one action (N, or bending with one side compressed).
struct EffectiveSection {
    std::array<Reduction, maxPartWidths> reductions{};  // the compressed widths, in partWidths order
    std::size_t count = 0;
    bool lostMaterial = false;  // false: the gross section
    double area = 0;            // mm^2
    double x = 0, y = 0;        // its centroid, in the outline's coordinates
    double secondMoment = 0;    // about the bending axis through the centroid, mm^4 (0 for N)
    double modulus = 0;         // secondMoment / farthest remaining plate corner, mm^3 (0 for N)

    const Reduction* ofPart(std::size_t part) const;  // the first reduced width of the part, if any
};

// What a resistance is computed from.
enum class Basis : std::uint8_t { A, Aeff, Wpl, Wel, Weff };
std::string_view basisName(Basis basis);  // "A", "Aeff", "Wpl", "Wel", "Weff"

struct AxialResistance {
    Class sectionClass = 0;
    Basis basis = Basis::A;
    double A = 0, Aeff = 0;   // mm^2; Aeff = A below class 4
    double eNx = 0, eNy = 0;  // shift of the effective centroid from the gross one, mm
    double NcRd = 0;          // N
    EffectiveSection effective;
};

struct BendingResistance {
    bool computed = false;
    Class sectionClass = 0;
    Basis basis = Basis::Wpl;
    double W = 0;                // mm^3: Wpl, Wel or min(Weff, Wel)
    double McRd = 0;             // N mm
    double Weff = 0;             // class 4: the effective modulus before the cap at Wel
    EffectiveSection effective;  // class 4: of the side that governs
};

struct ShearResistance {
    bool computed = false;
    double Av = 0;     // mm^2
    double eta = 0;    // 1.2 up to fy = 460 N/mm^2, 1.0 above
    double VplRd = 0;  // N
    double hwTw = 0, hwTwLimit = 0;
    bool shearBucklingCheck = false;  // hw/tw above 72 epsilon / eta: to be checked, not computed here
};

struct Resistance {
    int refusal = 0;  // as the classification's: 0 when computed
    float fy = 0;
    double gammaM0 = 1;
    float epsilon = 0;
    AxialResistance N;
    BendingResistance Mu, Mv;
    ShearResistance V;

    bool computed() const { return refusal == 0; }
};

// Why an angle has only its axial resistance.
inline constexpr std::string_view angleNotComputed =
    "an angle bends about inclined principal axes: only its axial resistance is computed";

inline constexpr double defaultGammaM0 = 1.0;

// The resistances of a profile of `type` with the dimensions of its family
// and its computed record, for fy (N/mm^2, valid for the rules) and the
// partial factor gammaM0 (positive). A profile the rules refuse gives their
// refusal and nothing else.
Resistance resistance(section::ProfileType type, const section::DimensionSet& dimensions,
                      const section::ProfileRecord& record, float fy, double gammaM0 = defaultGammaM0);

// The same from its classification for fy, when that is at hand.
Resistance resistance(const Classification& classes, section::ProfileType type, const section::DimensionSet& dimensions,
                      const section::ProfileRecord& record, float fy, double gammaM0 = defaultGammaM0);

// The effective section of a profile in uniform compression (Action::N), or
// in bending about u (Mu) or v (Mv) with the side `side` of the axis (+1 the
// positive one, -1 the other) compressed: every compressed width reduced by
// its rho, for epsilon of the steel. An angle in compression is reduced over
// each leg's whole length h = H + F and b = B by the leg's own slenderness
// (EN 1993-1-5 4.4(2), the legs of Table 5.2 sheet 3).
EffectiveSection effectiveSection(section::ProfileType type, const section::DimensionSet& dimensions,
                                  const section::ProfileRecord& record, double epsilon, Action action, int side = +1);

// A stress ratio within 1e-9 of 1, 0 or -1 taken as that point of the
// tables, so that a symmetric web is read at psi = -1 whatever the rounding
// of the stored centroid.
double snappedStressRatio(double psi);

// The plate buckling factor k_sigma of an internal part for the stress ratio
// psi, and of an outstand whose free edge or whose supported edge is the more
// compressed one.
double internalBucklingFactor(double psi);
double outstandBucklingFactor(double psi, bool freeEdgeMoreCompressed);

// The effective width factor rho for the plate slenderness lambdaP.
double internalReductionFactor(double lambdaP, double psi);
double outstandReductionFactor(double lambdaP);

}  // namespace lomi::classify
