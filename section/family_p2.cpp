#include <cassert>

#include "section/analysis.h"
#include "section/families.h"
#include "section/family_common.h"

namespace lomi::section {

using namespace detail;

namespace {

// Symmetric T; the neutral axis is placed by the plates alone.
void storeP2PlasticModuli(const DimensionLetters& d, SectionProperties& out) {
    const double H = single(d.H), T = single(d.T);
    const double B = single(d.B), F = single(d.F);
    const double a = single(d.throat);
    const double A0 = F * B + T * H;
    const double e = sqrtOfTwo * a / 3;
    const double Aw = 2 * a * a;

    out.store(Property::Wply, (F * B * B + T * T * H) / 4 + (T / 2 + e) * Aw);
    if (A0 / 2 <= F * B) {
        const double depth = A0 / (2 * B);
        out.store(Property::Wplx, (F - depth) * (F - depth) * B / 2 + (F - depth + H / 2) * T * H + depth * A0 / 4 +
                                      (F - depth + e) * Aw);
    } else {
        const double y = (A0 / 2 - F * B) / T;
        out.store(Property::Wplx, (T * (H - y) * (H - y) + T * y * y) / 2 + (F / 2 + y) * F * B + (y - e) * Aw);
    }
}

}  // namespace

int computeP2(const DimensionSet& d, ProfileType type, ProfileRecord& record, SectionOutline& outline) {
    assert(d.family == Family::P2 && familyOf(type) == Family::P2);
    const DimensionLetters v = lettersOf(d);
    const double H = v.H, T = v.T, B = v.B, F = v.F;
    const double W = v.W, a = v.throat;
    const int surfaceWelds = type == 1 ? 1 : 2;
    SectionProperties& out = record.properties;

    out.store(Property::Ob, 0);
    out.store(Property::Sl, 2 * (F + B + H) + weldSurface(surfaceWelds, a));
    out.store(Property::It, (F * F * F * B + T * T * T * H) / 3);
    out.store(Property::H, F + H);
    record.type = type;

    buildSectionOutline(d, outline);
    // Without an area or an extent the properties that follow would be made
    // from the record's old values: the profile is not computed.
    if (analyseSection(outline, record) != statusOk) return statusDegenerateSection;

    out.store(Property::Wplx, 0);
    out.store(Property::Wply, 0);
    if (plasticCase(v, comparisonTolerance(d), type) != PlasticCase::None) storeP2PlasticModuli(v, out);

    // The flange and web mid-lines cross at the shear centre.
    out.store(Property::XcT, T / 2 + W);
    out.store(Property::YcT, F / 2 + H);
    out.store(Property::xcT, static_cast<double>(out[Property::XcT]) - out[Property::Xg]);
    out.store(Property::ycT, static_cast<double>(out[Property::YcT]) - out[Property::Yg]);
    return statusOk;
}

}  // namespace lomi::section
