// The section constants a member check reads besides the 27 properties:
// the warping constant, the thin-walled torsion constant, the Wagner
// coefficients, the shear centre in the principal axes, the polar radius of
// gyration about it and its distances from the top and the bottom faces.
//
// Pure: from the dimensions and the computed record (its centroid,
// principal axes, Iu, Iv, iu, iv and shear centre, as the screens show
// them); nothing is stored in the record, so catalogue records keep their
// layout. The principal axes are the record's: u at the angle alpha from x,
// v a right angle further (upwards when alpha = 0).
#pragma once

#include "section/profile.h"

namespace lomi::section {

struct MemberConstants {
    // Iw, mm⁶: the midline model's sectorial integration about its shear
    // centre (section/midline.h) plus each plate's warping across its own
    // thickness, so that a T or an angle has its small Iw.
    double warpingConstant = 0;
    // It, mm⁴, thin-walled: open sections Σ b·t³/3 over the plates, welds
    // ignored (they would add stiffness: leaving them out is on the safe
    // side); a box with a bottom flange Bredt's 4A²/∮ds/t of its midline cell
    // plus Σ b·t³/3 of the flange outstands beyond the webs' outer faces.
    // The record's It (one of the 27) stays as the listing shows it.
    double torsionConstant = 0;
    // zj, mm, for bending about u with the +v side compressed:
    // v0 − ∫v(u² + v²)dA / (2·Iu) over the plates and welds about the
    // centroid. Positive when the larger flange is the compressed one (the
    // sign of the ECCS tables); a moment compressing the −v side takes it
    // negated. 0 for sections symmetric about u.
    double wagnerU = 0;
    // zj, mm, for bending about v with the +u side compressed:
    // u0 − ∫u(u² + v²)dA / (2·Iv); 0 for sections symmetric about v.
    double wagnerV = 0;
    // u0, v0, mm: the record's shear centre relative to the centroid.
    double shearCentreU = 0, shearCentreV = 0;
    // i0² = iu² + iv² + u0² + v0², mm².
    double polarRadiusSquared = 0;
    // Vertical distances, mm, from the shear centre up to the top face of
    // the top flange and down to the underside of the section (the bottom
    // flange's outer face; a T's or an open box's web feet): the heights of
    // loads applied there.
    double shearCentreToTop = 0;
    double shearCentreToBottom = 0;
};

// The constants of a profile computed with statusOk into `record`.
MemberConstants memberConstants(const DimensionSet& dimensions, const ProfileRecord& record);

}  // namespace lomi::section
