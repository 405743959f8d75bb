#include "section/families.h"

#include <bit>
#include <cstdint>

#include "section/family_common.h"
#include "section/geometry.h"

namespace lomi::section {

using namespace detail;
using D = Dimension;

namespace detail {

// The symmetry tests compare the dimensions as entered, within the
// comparison tolerance, so that binary rounding of derived values cannot
// take the plastic moduli away from a symmetric section.
PlasticCase plasticCase(const DimensionLetters& d, double tolerance, ProfileType type) {
    const double B = d.B, T = d.T, C = d.C, Z = d.Z;
    const double W = d.W, X = d.X;
    switch (type) {
        case 2: return PlasticCase::SymmetricT;
        case 3: return nearlyEqual(W, (B - T) / 2, tolerance) ? PlasticCase::SymmetricT : PlasticCase::None;
        case 4: return PlasticCase::SymmetricI;
        case 5: return PlasticCase::Channel;
        case 6:
            if (nearlyEqual(W, (B - T) / 2, tolerance) && nearlyEqual(X, (C - T) / 2, tolerance))
                return PlasticCase::SymmetricI;
            if (nearlyEqual(W, 0, tolerance) && nearlyEqual(X, 0, tolerance) && nearlyEqual(d.S, d.F, tolerance) &&
                nearlyEqual(C, B, tolerance))
                return PlasticCase::Channel;
            return PlasticCase::None;
        case 7:
        case 8: return PlasticCase::SymmetricBox;
        case 9:
            return nearlyEqual(d.L, T, tolerance) && nearlyEqual(W, (B - 2 * T - Z) / 2, tolerance) &&
                           nearlyEqual(X, (C - 2 * T - Z) / 2, tolerance)
                       ? PlasticCase::SymmetricBox
                       : PlasticCase::None;
        default: return PlasticCase::None;
    }
}

}  // namespace detail

namespace {

// A float is infinite or NaN when its exponent bits are all ones; adding one
// to such an exponent carries into the sign bit, which no finite value's does.
// One OR over all values then tests them without a branch each.
bool allFinite(const SectionProperties& properties) {
    std::uint32_t carries = 0;
    for (float value : properties.values) carries |= (std::bit_cast<std::uint32_t>(value) & 0x7f800000u) + 0x00800000u;
    return (carries & 0x80000000u) == 0;
}

}  // namespace

void buildSectionOutline(const DimensionSet& dimensions, SectionOutline& outline) {
    buildOutline(profileGeometry(dimensions, GeometryPrecision::Single), outline);
}

bool hasPlasticModuli(const DimensionSet& dimensions, ProfileType type) {
    return plasticCase(lettersOf(dimensions), comparisonTolerance(dimensions), type) != PlasticCase::None;
}

bool showsPlasticModuli(ProfileType type) { return type == 2 || type == 4 || type == 5 || type == 7 || type == 8; }

bool showsShearCentre(ProfileType type, const DimensionSet& dimensions) {
    if (type <= 6) return true;
    return type != 9 && dimensions.get(D::S) != 0;
}

int computeProfile(const DimensionSet& dimensions, ProfileType type, ProfileRecord& record, SectionOutline& outline) {
    if (!isProfileType(type) || familyOf(type) != dimensions.family) return statusWrongFamily;
    int status = statusWrongFamily;
    switch (dimensions.family) {
        case Family::P2: status = computeP2(dimensions, type, record, outline); break;
        case Family::P3: status = computeP3(dimensions, type, record, outline); break;
        case Family::P4: status = computeP4(dimensions, type, record, outline); break;
    }
    if (status != statusOk) return status;
    return allFinite(record.properties) ? statusOk : statusNotFinite;
}

}  // namespace lomi::section
