#include "section/dimension_rules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lomi::section {

namespace {

using D = Dimension;

constexpr D kType1[] = {D::B, D::F, D::H, D::T};
constexpr D kType3[] = {D::B, D::F, D::H, D::T, D::W};
constexpr D kType4[] = {D::B, D::F, D::C, D::S, D::H, D::T};
constexpr D kType5[] = {D::B, D::F, D::H, D::T};
constexpr D kType6[] = {D::B, D::F, D::C, D::S, D::H, D::T, D::W, D::X};
constexpr D kType7[] = {D::B, D::F, D::S, D::H, D::T};
constexpr D kType8[] = {D::B, D::F, D::C, D::S, D::H, D::T, D::Z};
constexpr D kType9[] = {D::B, D::F, D::C, D::S, D::H, D::T, D::L, D::W, D::X, D::Z};

constexpr D kDerived1[] = {D::W};
constexpr D kDerived4[] = {D::W, D::X};
constexpr D kDerived5[] = {D::C, D::S, D::W, D::X};
constexpr D kDerived7[] = {D::L, D::C, D::W, D::X, D::Z};
constexpr D kDerived8[] = {D::L, D::W, D::X};

constexpr unsigned familyBit(Family family) { return 1u << static_cast<unsigned>(family); }
constexpr unsigned kP2 = familyBit(Family::P2), kP3 = familyBit(Family::P3), kP4 = familyBit(Family::P4);

// "subject <= fraction * reference", in the order the editor tries them.
struct ValueCheck {
    D subject;
    D reference;
    double fraction;
    int message;
    unsigned families;
    ProfileType exceptType;  // 0: every type of the families
    std::string_view condition;
};

constexpr ValueCheck kValueChecks[] = {
    {D::T, D::H, 0.25, 25, kP2 | kP3 | kP4, 0, "T <= H/4"},
    {D::L, D::H, 0.25, 28, kP4, 0, "L <= H/4"},
    {D::T, D::B, 1.0, 23, kP2 | kP3 | kP4, 0, "T <= B"},
    {D::F, D::B, 0.25, 24, kP2 | kP3 | kP4, 0, "F <= B/4"},
    {D::S, D::C, 0.25, 26, kP3, 0, "S <= C/4"},
    {D::T, D::C, 1.0, 27, kP3, 5, "T <= C"},
    {D::T, D::C, 1.0, 27, kP4, 7, "T <= C"},
    {D::L, D::B, 1.0, 29, kP4, 0, "L <= B"},
    {D::L, D::C, 1.0, 30, kP4, 0, "L <= C"},
};

// "slack >= 0" for every inequality of a geometry condition.
struct GeometryCheck {
    std::string_view condition;
    double (*slack)(const DimensionSet&);
};

double g(const DimensionSet& d, D dimension) { return d.get(dimension); }

constexpr GeometryCheck kOpenTopCheck{"B - T >= W",
                                      [](const DimensionSet& d) { return g(d, D::B) - g(d, D::T) - g(d, D::W); }};
constexpr GeometryCheck kOpenBottomCheck{"C - T >= X",
                                         [](const DimensionSet& d) { return g(d, D::C) - g(d, D::T) - g(d, D::X); }};

constexpr GeometryCheck kType3Geometry[] = {kOpenTopCheck};
constexpr GeometryCheck kType6Geometry[] = {kOpenTopCheck, kOpenBottomCheck};
constexpr GeometryCheck kBoxGeometry[] = {
    {"B - L - Z - T >= W",
     [](const DimensionSet& d) { return g(d, D::B) - g(d, D::L) - g(d, D::Z) - g(d, D::T) - g(d, D::W); }},
    {"C - L - Z - T >= X",
     [](const DimensionSet& d) { return g(d, D::C) - g(d, D::L) - g(d, D::Z) - g(d, D::T) - g(d, D::X); }},
    {"B - L - T >= Z", [](const DimensionSet& d) { return g(d, D::B) - g(d, D::L) - g(d, D::T) - g(d, D::Z); }},
    {"C - L - T >= Z", [](const DimensionSet& d) { return g(d, D::C) - g(d, D::L) - g(d, D::T) - g(d, D::Z); }},
};

std::span<const GeometryCheck> geometryChecks(ProfileType type) {
    switch (type) {
        case 3: return kType3Geometry;
        case 6: return kType6Geometry;
        case 7:
        case 8:
        case 9: return kBoxGeometry;
        default: return {};
    }
}

}  // namespace

std::span<const Dimension> enteredDimensions(ProfileType type) {
    switch (type) {
        case 1:
        case 2: return kType1;
        case 3: return kType3;
        case 4: return kType4;
        case 5: return kType5;
        case 6: return kType6;
        case 7: return kType7;
        case 8: return kType8;
        case 9: return kType9;
        default: return {};
    }
}

std::span<const Dimension> derivedDimensions(ProfileType type) {
    switch (type) {
        case 1:
        case 2: return kDerived1;
        case 4: return kDerived4;
        case 5: return kDerived5;
        case 7: return kDerived7;
        case 8: return kDerived8;
        default: return {};
    }
}

int promptCode(Family family, Dimension dimension) {
    // Codes follow the full prompt list of the family's free-est type.
    const std::span<const Dimension> all =
        family == Family::P2
            ? std::span<const Dimension>(kType3)
            : (family == Family::P3 ? std::span<const Dimension>(kType6) : std::span<const Dimension>(kType9));
    const auto found = std::find(all.begin(), all.end(), dimension);
    return found == all.end() ? 0 : static_cast<int>(found - all.begin()) + 1;
}

bool acceptsZero(Family family, Dimension dimension) {
    switch (family) {
        case Family::P2: return false;
        case Family::P3: return dimension == D::W || dimension == D::X;
        case Family::P4: return dimension == D::C || dimension == D::S || dimension == D::W || dimension == D::X;
    }
    return false;
}

int namePromptMessage(Family family) {
    switch (family) {
        case Family::P2: return 16;
        case Family::P3: return 5;
        case Family::P4: return 17;
    }
    return 0;
}

bool asksWeld(ProfileType type) { return type != 7; }

RuleResult checkValue(ProfileType type, Dimension dimension, double value, const DimensionSet& working) {
    const Family family = familyOf(type);
    if (acceptsZero(family, dimension) ? value < 0 : value <= 0)
        return {kMessageNotPositive, acceptsZero(family, dimension) ? ">= 0" : "> 0"};
    for (const ValueCheck& check : kValueChecks) {
        if (check.subject != dimension || !(check.families & familyBit(family)) || check.exceptType == type) continue;
        const double reference = working.get(check.reference);
        const double tolerance = 1e-9 * std::max(std::fabs(value), std::fabs(reference));
        if (value - check.fraction * reference > tolerance) return {check.message, check.condition};
    }
    return {};
}

void applyDerivedDimensions(ProfileType type, DimensionSet& d) {
    const double B = d.get(D::B), T = d.get(D::T), C = d.get(D::C), Z = d.get(D::Z);
    switch (type) {
        case 1: d.set(D::W, 0); break;
        case 2: d.set(D::W, (B - T) / 2); break;
        case 4:
            d.set(D::W, (B - T) / 2);
            d.set(D::X, (C - T) / 2);
            break;
        case 5:
            d.set(D::C, B);
            d.set(D::S, d.get(D::F));
            d.set(D::W, 0);
            d.set(D::X, 0);
            break;
        case 7:
            d.set(D::L, T);
            d.set(D::C, B);
            d.set(D::W, 0);
            d.set(D::X, 0);
            d.set(D::Z, B - 2 * T);
            break;
        case 8:
            d.set(D::L, T);
            d.set(D::W, (B - 2 * T - Z) / 2);
            d.set(D::X, (C - 2 * T - Z) / 2);
            break;
        default: break;
    }
}

RuleResult checkGeometry(ProfileType type, const DimensionSet& working) {
    const int message = familyOf(type) == Family::P4 ? kMessageBoxGeometry : kMessageOpenGeometry;
    const double tolerance = comparisonTolerance(working);
    for (const GeometryCheck& check : geometryChecks(type))
        if (check.slack(working) < -tolerance) return {message, check.condition};
    return {};
}

}  // namespace lomi::section
