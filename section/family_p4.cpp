#include <cassert>

#include "section/analysis.h"
#include "section/families.h"
#include "section/family_common.h"
#include "section/midline.h"

namespace lomi::section {

using namespace detail;

namespace {

// Symmetric box; the neutral axis for Wplx lies in the top flange, the webs
// or the bottom flange, placed by the plates alone.
void storeBoxPlasticModuli(const DimensionLetters& d, ProfileType type, SectionProperties& out) {
    const double H = single(d.H), T = single(d.T), L = single(d.L);
    const double B = single(d.B), F = single(d.F);
    const double C = single(d.C), S = single(d.S), Z = single(d.Z);
    const double a = single(d.throat);
    const double A0 = (L + T) * H + S * C + F * B;
    const double e = sqrtOfTwo * a / 3;
    const double Aw = type == 7 ? 0.0 : 4 * a * a;  // a type-7 box has no welds

    out.store(Property::Wply, (F * B * B + S * C * C) / 4 + (Z / 2 + T + e) * Aw + (Z + T) * T * H);
    double wplx;
    if (B * F >= A0 / 2) {
        const double depth = A0 / (2 * B);
        const double g = F - depth;
        wplx = g * g * B / 2 + (g + H + S / 2) * S * C + (2 * g + H) * T * H + depth * A0 / 4 + (g + e) * Aw / 2 +
               (g + H - e) * Aw / 2;
    } else if (A0 / 2 <= 2 * T * H + F * B) {
        const double y = (A0 / 2 - F * B) / (2 * T);
        wplx = (H - y + S / 2) * S * C + (H - y) * (H - y) * T + (F / 2 + y) * F * B + y * y * T + (y - e) * Aw / 2 +
               (H - e - y) * Aw / 2;
    } else {
        const double height = A0 / (2 * C);
        const double g = S - height;
        wplx = g * g * C / 2 + (g + H + F / 2) * F * B + (2 * g + H) * T * H + height * A0 / 4 + (g + e) * Aw / 2 +
               (g + H - e) * Aw / 2;
    }
    out.store(Property::Wplx, wplx);
}

// The boxes of types 7 and 8 with a bottom flange are symmetric about the
// vertical axis through the centroid: their shear centre lies on it, at the
// height of the closed cell's, from its shear flow with zero twist on the
// plates' midlines (section/midline.h). The open-section method below put it
// on the thin flange's side of the centroid. A type-9 box typed with a
// type 8's webs is a type 8 and is treated as one, as for the plastic moduli.
bool hasClosedCellShearCentre(ProfileType type, const DimensionLetters& d, double tolerance) {
    return d.S != 0 && plasticCase(d, tolerance, type) == PlasticCase::SymmetricBox;
}

// The other boxes are treated as open sections: the horizontal shear-centre
// position is the centroid's, the vertical one comes from the sectorial
// products of the right web and the bottom flange about a pole where the
// left web meets the top flange. Type 9 keeps this estimate: its webs may
// stand anywhere (off the axis of symmetry the closed cell's shear centre
// would need its horizontal position too), and the screens do not show it.
// Returns ycT, the height above the centroid.
double openSectionShearCentreHeight(const DimensionLetters& d, const PrincipalFrame& frame, double iu, double iv) {
    const double H = d.H, T = d.T, L = d.L;
    const double F = d.F, C = d.C, S = d.S, X = d.X;
    const double Z = d.Z;
    const double ca = frame.ca, sa = frame.sa;
    const double hm = (S + F) / 2 + H;
    const double bm = (T + L) / 2 + Z;

    const double poleX = X + T / 2, poleY = S + H + F / 2;
    const double uP = frame.u(poleX, poleY), vP = frame.v(poleX, poleY);

    const double webX = X + T + Z + L / 2, webY = S / 2;
    const double u1 = frame.u(webX, webY), w1 = frame.v(webX, webY);
    const double jv1 = -L * bm * hm * hm * (w1 / 2 + ca * hm / 3);
    const double ju1 = -L * bm * hm * hm * (u1 / 2 + sa * hm / 3);

    const double u2 = frame.u(C, S / 2), w2 = frame.v(C, S / 2);
    const double jv2 = S * hm * C * C * (w2 / 2 + sa * C / 3);
    const double ju2 = S * hm * C * C * (u2 / 2 - ca * C / 3);

    const double uC = uP - (jv1 + jv2) / iu;
    const double vC = vP + (ju1 + ju2) / iv;
    return uC * sa + vC * ca;
}

int storeP4ShearCentre(const DimensionSet& dimensions, ProfileType type, double tolerance, SectionProperties& out) {
    const DimensionLetters d = lettersOf(dimensions);
    const PrincipalFrame frame(out);
    const double iu = out[Property::Iu], iv = out[Property::Iv];
    if (iu <= 0 || iv <= 0) return statusNoShearCentre;
    const SectorialProperties cell = hasClosedCellShearCentre(type, d, tolerance)
                                         ? sectorialProperties(midlineModel(dimensions))
                                         : SectorialProperties{};
    double ycT = cell.found ? cell.shearCentre.y - frame.yg : openSectionShearCentreHeight(d, frame, iu, iv);
    if (nearlyEqual(d.C, d.B, tolerance) && nearlyEqual(d.S, d.F, tolerance)) ycT = 0;  // flanges alike

    out.store(Property::xcT, 0);
    out.store(Property::ycT, ycT);
    out.store(Property::XcT, frame.xg);
    out.store(Property::YcT, frame.yg + out[Property::ycT]);
    return statusOk;
}

}  // namespace

int computeP4(const DimensionSet& d, ProfileType type, ProfileRecord& record, SectionOutline& outline) {
    assert(d.family == Family::P4 && familyOf(type) == Family::P4);
    const DimensionLetters v = lettersOf(d);
    const double H = v.H, T = v.T, L = v.L, B = v.B;
    const double F = v.F, C = v.C, S = v.S, Z = v.Z;
    const double a = v.throat;
    const double hm = (S + F) / 2 + H;
    const double bm = (T + L) / 2 + Z;
    const bool closed = S != 0;
    SectionProperties& out = record.properties;

    out.store(Property::H, S + F + H);
    record.type = type;
    out.store(Property::Ob, closed ? bm * hm : 0.0);
    if (closed) {
        out.store(Property::Sl, 2 * (weldSurface(2, a) - Z - T - L + B + C + S + F + H));
        // Bredt's formula for one closed cell, with the enclosed area as stored.
        const double ob = out[Property::Ob];
        out.store(Property::It, 4 * ob * ob / (hm * (T + L) / (T * L) + bm * (1 / S + 1 / F)));
    } else {
        // Open section: the outer faces and the bottom ends of both webs.
        out.store(Property::Sl, 2 * (weldSurface(1, a) + 2 * H + B + F));
        out.store(Property::It, (T * T * T * H + L * L * L * H + F * F * F * B) / 3);
    }

    buildSectionOutline(d, outline);
    // Without an area or an extent the properties that follow would be made
    // from the record's old values: the profile is not computed.
    if (analyseSection(outline, record) != statusOk) return statusDegenerateSection;

    out.store(Property::Wplx, 0);
    out.store(Property::Wply, 0);
    const double tolerance = comparisonTolerance(d);
    if (plasticCase(v, tolerance, type) == PlasticCase::SymmetricBox) storeBoxPlasticModuli(v, type, out);
    return storeP4ShearCentre(d, type, tolerance, out);
}

}  // namespace lomi::section
