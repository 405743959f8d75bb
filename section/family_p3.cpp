#include <cassert>

#include "section/analysis.h"
#include "section/families.h"
#include "section/family_common.h"

namespace lomi::section {

using namespace detail;

namespace {

// Symmetric I: the plastic neutral axis for Wplx lies in the top flange, the
// web or the bottom flange, placed by the plates alone.
void storeSymmetricIModuli(double H, double T, double B, double F, double C, double S, double a,
                           SectionProperties& out) {
    const double A0 = T * H + S * C + B * F;
    const double e = sqrtOfTwo * a / 3;
    const double Aw = 4 * a * a;
    out.store(Property::Wply, (T * T * H + S * C * C + B * B * F) / 4 + (T / 2 + e) * Aw);
    double wplx;
    if (B * F >= A0 / 2) {
        const double depth = A0 / (2 * B);
        const double g = F - depth;
        wplx = (g * g * B + (2 * g + H) * T * H) / 2 + (g + H + S / 2) * S * C + depth * A0 / 4 + (g + e) * Aw / 2 +
               (g + H - e) * Aw / 2;
    } else if (A0 / 2 <= T * H + B * F) {
        const double y = (A0 / 2 - B * F) / T;
        wplx = ((H - y) * (H - y) * T + y * y * T) / 2 + (H - y + S / 2) * S * C + (F / 2 + y) * B * F +
               (y - e) * Aw / 2 + (H - e - y) * Aw / 2;
    } else {
        const double height = A0 / (2 * C);
        const double g = S - height;
        wplx = (g * g * C + (2 * g + H) * T * H) / 2 + (g + H + F / 2) * B * F + height * A0 / 4 + (g + e) * Aw / 2 +
               (g + H - e) * Aw / 2;
    }
    out.store(Property::Wplx, wplx);
}

// Channel: two equal flanges at the web's outer face.
void storeChannelModuli(double H, double T, double B, double F, double C, double S, double a, SectionProperties& out) {
    const double A0 = T * H + S * C + B * F;
    const double e = sqrtOfTwo * a / 3;
    const double Aw = 2 * a * a;
    out.store(Property::Wplx, (H + F) * B * F + T * H * H / 4 + (H / 2 - e) * Aw);
    const double webLine = 2 * F + H;  // height of the outer face of the web
    if (A0 / 2 <= webLine * T) {
        const double x = A0 / (2 * webLine);
        out.store(Property::Wply,
                  ((T - x) * (T - x) + x * x) * webLine / 2 + (B + T - 2 * x) * (B - T) * F + (T - x + e) * Aw);
    } else {
        const double d = A0 / (4 * F);
        out.store(Property::Wply, ((B - d) * (B - d) + d * d) * F + (B - d - T / 2) * T * H + (B - e - d - T) * Aw);
    }
}

struct FlangeSegment {
    double k, startX, startY, length;
    bool towardsMinusX;
    double sign;
};

// Shear centre by sectorial products of the four flange parts about a pole
// on the web mid-line. Each part's sectorial coordinate is measured from the
// web, where the pole lies, which gives the L/6 term.
int storeP3ShearCentre(const DimensionLetters& d, SectionProperties& out) {
    const double H = d.H, T = d.T, B = d.B, F = d.F;
    const double C = d.C, S = d.S, W = d.W, X = d.X;
    const PrincipalFrame frame(out);

    const double hm = (S + F) / 2 + H;
    const double e2 = hm / (1 + S * C * C / (F * B * B));
    const double e1 = hm - e2;
    const double poleX = X + T / 2, poleY = S / 2 + e2;
    const double uP = frame.u(poleX, poleY), vP = frame.v(poleX, poleY);

    const double flangeTop = S + H + F / 2;
    const FlangeSegment segments[4] = {
        {F * e1, X - W + B, flangeTop, B - W - T / 2, true, +1},
        {F * e1, X - W, flangeTop, W + T / 2, false, -1},
        {S * e2, C, S / 2, C - X - T / 2, true, -1},
        {S * e2, 0, S / 2, X + T / 2, false, +1},
    };
    double sumV = 0, sumU = 0;
    for (const FlangeSegment& seg : segments) {
        const double du = seg.towardsMinusX ? -frame.ca : frame.ca;
        const double dv = seg.towardsMinusX ? frame.sa : -frame.sa;
        const double ua = frame.u(seg.startX, seg.startY), va = frame.v(seg.startX, seg.startY);
        const double weight = seg.sign * seg.k * seg.length * seg.length;
        sumV += weight * (va / 2 + dv * seg.length / 6);
        sumU += weight * (ua / 2 + du * seg.length / 6);
    }

    const double iu = out[Property::Iu], iv = out[Property::Iv];
    if (iu <= 0 || iv <= 0) return statusNoShearCentre;
    const double uC = uP - sumV / iu;
    const double vC = vP + sumU / iv;
    out.store(Property::xcT, uC * frame.ca - vC * frame.sa);
    out.store(Property::ycT, uC * frame.sa + vC * frame.ca);
    // The absolute coordinates add the stored relative ones to the centroid.
    out.store(Property::XcT, frame.xg + out[Property::xcT]);
    out.store(Property::YcT, frame.yg + out[Property::ycT]);
    return statusOk;
}

}  // namespace

int computeP3(const DimensionSet& d, ProfileType type, ProfileRecord& record, SectionOutline& outline) {
    assert(d.family == Family::P3 && familyOf(type) == Family::P3);
    const DimensionLetters v = lettersOf(d);
    const double H = v.H, T = v.T, B = v.B, F = v.F;
    const double C = v.C, S = v.S, a = v.throat;
    const int surfaceWelds = type == 5 ? 2 : 4;
    SectionProperties& out = record.properties;

    out.store(Property::Ob, 0);
    out.store(Property::Sl, 2 * ((C - T) + B + S + F + H) + weldSurface(surfaceWelds, a));
    out.store(Property::It, (S * S * S * C + F * F * F * B + T * T * T * H) / 3);
    out.store(Property::H, S + F + H);
    record.type = type;

    buildSectionOutline(d, outline);
    // Without an area or an extent the properties that follow would be made
    // from the record's old values: the profile is not computed.
    if (analyseSection(outline, record) != statusOk) return statusDegenerateSection;

    out.store(Property::Wplx, 0);
    out.store(Property::Wply, 0);
    const PlasticCase plastic = plasticCase(v, comparisonTolerance(d), type);
    if (plastic == PlasticCase::SymmetricI || plastic == PlasticCase::Channel) {
        const auto put = plastic == PlasticCase::SymmetricI ? storeSymmetricIModuli : storeChannelModuli;
        put(single(H), single(T), single(B), single(F), single(C), single(S), single(a), out);
    }
    return storeP3ShearCentre(v, out);
}

}  // namespace lomi::section
