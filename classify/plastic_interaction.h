// Axial force combined with bending about both principal axes, checked on
// the actual plates and welds of a section.
//
// Classes 1 and 2 (EN 1993-1-1 6.2.9.1(1)): the fully plastic stress block.
// A straight neutral axis divides the section; every element yields in
// compression on one side and in tension on the other, each at its own
// design strength (a plate may have its own fy, a web under M+V the reduced
// (1 - rho) fy). The axis is found by its angle and its offset together: the
// offset makes the block carry NEd, the angle turns its moment about the
// gross centroid into the direction of (Mu,Ed, Mv,Ed). An axis parallel to
// one principal axis is not in equilibrium for a T, a channel or a
// mono-symmetric I bent about its axis of symmetry, so both are searched.
// The block of each element cut by a line is exact (a convex polygon clipped
// by a half-plane), the offset is solved exactly for a fixed angle (the axial
// force is a quadratic of the offset between the corners of the elements)
// and the angle by a bracketed root search, because the block's moment turns
// monotonically with the axis.
//
// Class 3 (6.2.9.2): the elastic stress at the corners of the plates.
// Class 4 (6.2.9.3, (6.44)): the effective section's area and moduli.
//
// Signs: NEd compression positive; a positive Mu compresses the +v side, a
// positive Mv the +u side; stresses compression positive.
//
// Pure computation, sized for a sizing search: nothing allocated, a few
// microseconds a check.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "section/profile.h"

namespace lomi::classify {

// The design strength (fy / gammaM0, N/mm^2) of each element of an outline,
// in its order: the plates, then the welds.
struct ElementStrengths {
    std::array<double, section::maxPlates> plates{};
    std::array<double, section::maxWelds> welds{};
};

// Where the principal axes lie in the outline's coordinates: u at the angle
// alpha (radians, counter-clockwise from x) through the gross centroid, v a
// right angle further.
struct PrincipalAxes {
    double xg = 0, yg = 0, alpha = 0;
};

// The gross centroid and principal axes of a computed record.
PrincipalAxes principalAxesOf(const section::ProfileRecord& record);

// The elements of a section as convex polygons in principal coordinates
// (u, v) about the gross centroid, each with its design strength; elements
// of no area are left out. Built once per candidate.
struct PlasticSection {
    struct Element {
        std::array<double, 4> u{}, v{};  // corners, counter-clockwise
        std::uint8_t corners = 0;        // 4 for a plate, 3 for a weld
        std::uint8_t plate = 0;          // its index among the outline's plates, or 255 for a weld
        double strength = 0;             // N/mm^2
        double area = 0;                 // mm^2
        double firstU = 0, firstV = 0;   // integrals of u and v over it, mm^3
    };
    static constexpr std::uint8_t weld = 255;
    static constexpr std::size_t maxElements = section::maxPlates + section::maxWelds;

    std::array<Element, maxElements> elements{};
    std::size_t count = 0;
    PrincipalAxes axes;
    double squashLoad = 0;  // N: every element yielding in compression
    double area = 0;        // mm^2
    double weakest = 0;     // the lowest design strength of its elements, N/mm^2
};

PlasticSection plasticSection(const section::SectionOutline& outline, const PrincipalAxes& axes,
                              const ElementStrengths& strengths);

// A plastic neutral axis: the line n . (u, v) = offset with the unit normal
// n = (sin angle, cos angle); the side the normal points to is compressed.
// (angle 0: a line parallel to u, the +v side compressed.)
struct NeutralAxis {
    double angle = 0;   // radians
    double offset = 0;  // mm
};

// The resultants of the fully plastic block of one neutral axis: N
// (compression positive) and the moments about the gross centroid.
// A point of the outline in principal coordinates about the gross centroid.
struct PrincipalPoint {
    double u = 0, v = 0;  // mm
};
PrincipalPoint principalPoint(const PrincipalAxes& axes, double x, double y);

// The share of the straight segment from a to b that the block of `axis`
// compresses (Table 5.2's alpha of a part whose width c it is).
double compressedShare(const NeutralAxis& axis, const PrincipalPoint& a, const PrincipalPoint& b);

struct StressResultants {
    double N = 0, Mu = 0, Mv = 0;  // N, N mm
};

StressResultants plasticBlock(const PlasticSection& section, const NeutralAxis& axis);

// For one angle, the offset whose block carries NEd (|NEd| at most the squash
// load).
double offsetCarrying(const PlasticSection& section, double angle, double NEd);

struct PlasticInteraction {
    // False when no block carries NEd with the moment asked: |NEd| beyond
    // the squash load, or no block with a moment in that direction
    // (utilisation infinite); or, where the strengths differ (a web reduced
    // for shear) and NEd is large, a moment below the least such a block has
    // (utilisation leastMRd / |MEd|).
    bool carried = false;
    NeutralAxis axis;        // the block found
    StressResultants block;  // its resultants
    double MRd = 0;          // the largest plastic moment in the asked direction, N mm
    double leastMRd = 0;     // the least one when every block carrying NEd has a moment that way (else 0)
    double utilisation = 0;  // |MEd| / MRd
};

// The exact plastic interaction of classes 1 and 2 for NEd with the moments
// MuEd, MvEd (both zero: the block of NEd alone, utilisation 0).
PlasticInteraction plasticInteraction(const PlasticSection& section, double NEd, double MuEd, double MvEd);

// The elastic stress at a point (u, v) of the section, compression positive:
// NEd / A + Mu v / Iu + Mv u / Iv.
struct ElasticSection {
    double A = 0, Iu = 0, Iv = 0;  // mm^2, mm^4
};
double elasticStress(const ElasticSection& section, double NEd, double MuEd, double MvEd, double u, double v);

// Class 3 (6.2.9.2): the largest |stress| at a corner of the plates over the
// design strength of that plate (the welds lie within the plates' corners).
double elasticInteraction(const PlasticSection& section, const ElasticSection& elastic, double NEd, double MuEd,
                          double MvEd);

// What (6.44) reads of an effective section, each modulus for the sign of the
// moment: [0] for a positive moment, [1] for a negative one.
struct EffectiveInteractionSection {
    double Aeff = 0;                         // mm^2 (A when NEd is a tension)
    double eNu = 0, eNv = 0;                 // shift of the centroid of Aeff from the gross one, along u and v, mm
    std::array<double, 2> WeffU{}, WeffV{};  // mm^3
    double strength = 0;                     // fy / gammaM0, N/mm^2
};

struct EffectiveInteraction {
    double MuTotal = 0, MvTotal = 0;  // MEd + NEd eN, N mm
    double utilisation = 0;
};

// Class 4 (6.44): NEd / (Aeff fyd) + |Mu + dMu| / (Weff,u fyd) + |Mv + dMv| / (Weff,v fyd),
// with Weff of the sign of each total moment. A compression NEd at the gross
// centroid bends the effective section about its own centroid, which lies
// eN away: dMu = -NEd eNv, dMv = -NEd eNu (a shift towards +v makes the -v
// side more compressed). A tension NEd shifts nothing and is added as |NEd|
// / (A fyd), which bounds both the tension and the compression fibres.
// The totals alone (utilisation 0): which sign's Weff each reads.
EffectiveInteraction shiftedMoments(const EffectiveInteractionSection& section, double NEd, double MuEd, double MvEd);

EffectiveInteraction effectiveInteraction(const EffectiveInteractionSection& section, double NEd, double MuEd,
                                          double MvEd);

}  // namespace lomi::classify
