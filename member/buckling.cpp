/*
 * Computes the buckling quantities of a member under axial force and bending after EN 1993-1-1:
 * critical forces, reduction factors, and the factors and ratios for both acting together. The
 * functions keep no state and convert no units, so arguments must come in one consistent system.
 * Divisors such as lengths, radii and resistances are not checked and must not be zero. For the
 * combined check, interactionFactors comes first, and its result goes with the same
 * InteractionCase into interactionUtilisation.
 */
#include "member/buckling.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lomi::member {

double imperfectionFactor(BucklingCurve curve) {
    // EN 1993-1-1 Table 6.1 (and Table 6.3 for lateral-torsional buckling).
    switch (curve) {
        case BucklingCurve::A0: return 0.13;
        case BucklingCurve::A: return 0.21;
        case BucklingCurve::B: return 0.34;
        case BucklingCurve::C: return 0.49;
        case BucklingCurve::D: return 0.76;
    }
    // Reached only by a value outside the enumeration. It gets the factor of curve D, the largest,
    // and so the strongest reduction; curveName falls back to the same curve.
    return 0.76;
}

const char* curveName(BucklingCurve curve) {
    switch (curve) {
        case BucklingCurve::A0: return "a0";
        case BucklingCurve::A: return "a";
        case BucklingCurve::B: return "b";
        case BucklingCurve::C: return "c";
        case BucklingCurve::D: return "d";
    }
    return "d";
}

double reductionFactor(double slenderness, BucklingCurve curve) {
    // EN 1993-1-1 (6.49); 6.3.1.2(4): no reduction up to λ̄ = 0.2.
    if (slenderness <= 0.2) return 1;
    // For slenderness 1 on curve B, phi = 0.5 · (1 + 0.34 · 0.8 + 1) = 1.136 and the result is
    // about 0.597. Above 0.2, phi is at least (1 + slenderness²) / 2, which is never less than the
    // slenderness, so the root below stays real.
    const double phi = 0.5 * (1 + imperfectionFactor(curve) * (slenderness - 0.2) + slenderness * slenderness);
    return std::min(1.0, 1 / (phi + std::sqrt(phi * phi - slenderness * slenderness)));
}

double eulerForce(double bendingStiffness, double effectiveLength) {
    return std::numbers::pi * std::numbers::pi * bendingStiffness / (effectiveLength * effectiveLength);
}

double torsionalBucklingForce(double torsionalStiffness, double warpingStiffness, double effectiveLength,
                              double polarRadiusSquared) {
    // eulerForce is used here with the warping stiffness; the result then has the dimension of the
    // torsional stiffness, force times length squared, and the two can be added. Dividing by the
    // squared polar radius makes the sum a force.
    return (torsionalStiffness + eulerForce(warpingStiffness, effectiveLength)) / polarRadiusSquared;
}

// Finds the smallest root of the coupled buckling cubic by bisection. The three uncoupled forces
// are expected to be positive. With both shear centre offsets zero the coupling terms vanish and
// the result is the smallest of the three.
double flexuralTorsionalBucklingForce(double forceAboutU, double forceAboutV, double torsionalForce,
                                      double shearCentreU, double shearCentreV, double polarRadiusSquared) {
    const double u0 = shearCentreU * shearCentreU, v0 = shearCentreV * shearCentreV;
    auto cubic = [&](double n) {
        return polarRadiusSquared * (n - forceAboutU) * (n - forceAboutV) * (n - torsionalForce) -
               n * n * v0 * (n - forceAboutU) - n * n * u0 * (n - forceAboutV);
    };
    // The cubic is −i0²·Nu·Nv·NT < 0 at N = 0 and ≥ 0 at the smallest of the
    // three uncoupled forces (each coupling term is ≤ 0 there, with the
    // factor of the other sign): the smallest root lies between, alone.
    double low = 0, high = std::min({forceAboutU, forceAboutV, torsionalForce});
    if (cubic(high) < 0) return high;  // only by rounding
    // The tolerance is relative to the upper bound, so it suits forces of any size; the step count
    // only bounds the loop. With the root near the upper bound about 44 halvings are enough.
    for (int step = 0; step < 200 && high - low > 1e-13 * high; ++step) {
        const double middle = (low + high) / 2;
        (cubic(middle) < 0 ? low : high) = middle;
    }
    return (low + high) / 2;
}

double flexuralTorsionalPairForce(double flexuralForce, double torsionalForce, double shearCentreOffset,
                                  double polarRadiusSquared) {
    // The result is the smaller root of beta·N² − (sum)·N + product = 0. With forces 100 and 200
    // and beta 0.75 it is (300 − √30000) / 1.5, about 84.5, below both. Without an offset beta is
    // 1 and the smaller force comes back. The squared offset must stay below the squared polar
    // radius, or beta is no longer positive.
    const double beta = 1 - shearCentreOffset * shearCentreOffset / polarRadiusSquared;
    const double sum = flexuralForce + torsionalForce;
    return (sum - std::sqrt(sum * sum - 4 * beta * flexuralForce * torsionalForce)) / (2 * beta);
}

double equivalentMomentFactor(const SpanLoading& loading) {
    // EN 1993-1-1 Table B.3, members without sway between unloaded or
    // pinned ends: αh = Mh/Ms = 0 for the transverse loads.
    switch (loading.shape) {
        case MomentShape::Uniform: return 1;
        // Equal end moments (ratio 1) give 1, as for a uniform moment; the floor of 0.4 takes over
        // from a ratio of −0.5 downwards.
        case MomentShape::Linear: return std::max(0.4, 0.6 + 0.4 * loading.endMomentRatio);
        case MomentShape::UniformLoad: return 0.95;
        case MomentShape::MidspanPointLoad: return 0.90;
    }
    return 1;
}

InteractionFactors interactionFactors(const InteractionCase& c) {
    const double ny = c.axialForce / c.flexuralResistanceY;
    const double nz = c.axialForce / c.flexuralResistanceZ;
    const double ly = c.slendernessY, lz = c.slendernessZ;
    InteractionFactors k;
    if (c.elasticClass) {
        // Table B.1, class 3 and 4.
        k.kyy = c.momentFactorY * std::min(1 + 0.6 * ly * ny, 1 + 0.6 * ny);
        // Each second term of min is the first one at slenderness 1, so the factor stops growing
        // with slenderness from there on.
        k.kzz = c.momentFactorZ * std::min(1 + 0.6 * lz * nz, 1 + 0.6 * nz);
        k.kyz = k.kzz;
        k.kzy = 0.8 * k.kyy;
    } else {
        // Table B.1, class 1 and 2.
        k.kyy = c.momentFactorY * std::min(1 + (ly - 0.2) * ny, 1 + 0.8 * ny);
        // The cap for other than hollow sections is also met at slenderness 1, where 2 · 1 − 0.6 =
        // 1.4. Below 0.3 the term is negative and kzz falls under the moment factor.
        k.kzz = c.hollowSection ? c.momentFactorZ * std::min(1 + (lz - 0.2) * nz, 1 + 0.8 * nz)
                                : c.momentFactorZ * std::min(1 + (2 * lz - 0.6) * nz, 1 + 1.4 * nz);
        k.kyz = 0.6 * k.kzz;
        k.kzy = 0.6 * k.kyy;
    }
    // Replaces only kzy and so must come after the branches above. The divisor lt needs a
    // momentFactorLT above 0.25; the lowest value from equivalentMomentFactor, 0.4, leaves 0.15.
    if (c.torsionallySusceptible) {
        // Table B.2: kzy of members susceptible to torsional deformations.
        const double lt = c.momentFactorLT - 0.25;
        if (c.elasticClass) {
            k.kzy = std::max(1 - 0.05 * lz * nz / lt, 1 - 0.05 * nz / lt);
        } else if (lz >= 0.4) {
            k.kzy = std::max(1 - 0.1 * lz * nz / lt, 1 - 0.1 * nz / lt);
        } else {
            // For stocky members 0.6 + lz sets an upper limit: 0.8 at a slenderness of 0.2. It
            // reaches 1 at 0.4, where the other branch takes over.
            k.kzy = std::min(0.6 + lz, 1 - 0.1 * lz * nz / lt);
        }
    }
    return k;
}

// The moments enter by magnitude, so their effects add up whatever their signs, while the axial
// force keeps its sign, compression being positive. The ratios are returned as they are, not
// compared with 1.
InteractionUtilisation interactionUtilisation(const InteractionCase& c, const InteractionFactors& k, double momentY,
                                              double lateralTorsionalResistanceY, double momentZ, double resistanceZ) {
    const double my = std::abs(momentY) / lateralTorsionalResistanceY;
    const double mz = std::abs(momentZ) / resistanceZ;
    return {.aboutY = c.axialForce / c.flexuralResistanceY + k.kyy * my + k.kyz * mz,
            .aboutZ = c.axialForce / c.flexuralResistanceZ + k.kzy * my + k.kzz * mz};
}

}  // namespace lomi::member
