// The member resistances of EN 1993-1-1 6.3 as formulas of plain numbers:
// the buckling curves, the elastic critical forces of flexural, torsional
// and flexural-torsional buckling, the equivalent uniform moment factors of
// Table B.3 and the interaction factors of Annex B. Pure: the section's
// constants and classes come from the caller. Forces in N, moments in N·mm,
// lengths in mm.
#pragma once

#include "member/critical_moment.h"

namespace lomi::member {

// The buckling curves of EN 1993-1-1 Table 6.1 (flexural) and 6.3.2.2
// (lateral-torsional, general case), by their imperfection factor α.
enum class BucklingCurve { A0, A, B, C, D };

double imperfectionFactor(BucklingCurve curve);
const char* curveName(BucklingCurve curve);  // "a0" ... "d"

// χ of (6.49), also χLT of (6.56): 1/(Φ + √(Φ² − λ̄²)) ≤ 1 with
// Φ = 0.5·(1 + α·(λ̄ − 0.2) + λ̄²).
double reductionFactor(double slenderness, BucklingCurve curve);

// π²·stiffness/(effective length)², the Euler force of a stiffness E·I.
double eulerForce(double bendingStiffness, double effectiveLength);

// Ncr,T = (G·It + π²·E·Iw/(kt·L)²)/i0², i0² the polar radius of gyration
// about the shear centre.
double torsionalBucklingForce(double torsionalStiffness, double warpingStiffness, double effectiveLength,
                              double polarRadiusSquared);

// The smallest root N of the flexural-torsional cubic
//   i0²·(N − Nu)(N − Nv)(N − NT) − N²·v0²·(N − Nu) − N²·u0²·(N − Nv) = 0,
// Nu and Nv the flexural forces about u and v, (u0, v0) the shear centre from
// the centroid, i0² = iu² + iv² + u0² + v0². The shear centre on the v axis
// couples bending about v with twist, as for a T with its stem along v.
double flexuralTorsionalBucklingForce(double forceAboutU, double forceAboutV, double torsionalForce,
                                      double shearCentreU, double shearCentreV, double polarRadiusSquared);

// The same when the shear centre lies on a principal axis: the root of the
// quadratic i0²·(N − Nf)(N − NT) − N²·e² = 0 coupling the flexural force Nf
// (bending about the axis the shear centre lies on) with twist, e the
// shear centre's distance from the centroid.
double flexuralTorsionalPairForce(double flexuralForce, double torsionalForce, double shearCentreOffset,
                                  double polarRadiusSquared);

// Cm of EN 1993-1-1 Table B.3 for a simply supported span without sway:
// 0.6 + 0.4·ψ ≥ 0.4 for end moments, 0.95 for a uniform load and 0.90 for
// a point load between unloaded ends.
double equivalentMomentFactor(const SpanLoading& loading);

// What the interaction factors of Annex B depend on. "y" is the major axis
// u, "z" the minor axis v.
struct InteractionCase {
    bool elasticClass = false;            // class 3 or 4 (the worse of N and My)
    bool torsionallySusceptible = false;  // an open I (Table B.2), not a box (Table B.1)
    bool hollowSection = false;           // a box: kzz of the rectangular hollow section
    double axialForce = 0;                // NEd ≥ 0, compression
    double flexuralResistanceY = 0;       // χy·NRk/γM1
    double flexuralResistanceZ = 0;       // χz·NRk/γM1
    double slendernessY = 0;              // λ̄y
    double slendernessZ = 0;              // λ̄z, the flexural one
    double momentFactorY = 1;             // Cmy
    double momentFactorZ = 1;             // Cmz
    double momentFactorLT = 1;            // CmLT
};

struct InteractionFactors {
    double kyy = 0, kyz = 0, kzy = 0, kzz = 0;
};

// kyy, kyz, kzy, kzz of EN 1993-1-1 Table B.1 or B.2.
InteractionFactors interactionFactors(const InteractionCase& c);

// The two left-hand sides of (6.61) and (6.62):
//   NEd/(χy·NRk/γM1) + kyy·My/(χLT·My,Rk/γM1) + kyz·Mz/(Mz,Rk/γM1),
//   NEd/(χz·NRk/γM1) + kzy·My/(χLT·My,Rk/γM1) + kzz·Mz/(Mz,Rk/γM1),
// the moments already with ΔM = NEd·eN of a class-4 section.
struct InteractionUtilisation {
    double aboutY = 0;  // (6.61)
    double aboutZ = 0;  // (6.62)
};
InteractionUtilisation interactionUtilisation(const InteractionCase& c, const InteractionFactors& k, double momentY,
                                              double lateralTorsionalResistanceY, double momentZ, double resistanceZ);

}  // namespace lomi::member
