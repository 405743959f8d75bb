/*
 * Keeps the input rules in constant tables, with small functions that look them up by type or
 * family and hold no state. A caller asks for enteredDimensions, passes each typed value through
 * checkValue and stores it in its own working set, then runs applyDerivedDimensions and finally
 * checkGeometry. That order matters, because the checks read values that the earlier steps put
 * into the set. A check stops at the first failure and returns its message number and condition.
 */
#include "section/dimension_rules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lomi::section {

namespace {

using D = Dimension;

// The order within a list also serves checkValue, which compares with dimensions already entered:
// references such as H and B must stand before T.
constexpr D type1[] = {D::B, D::F, D::H, D::T};
constexpr D type3[] = {D::B, D::F, D::H, D::T, D::W};
constexpr D type4[] = {D::B, D::F, D::C, D::S, D::H, D::T};
constexpr D type5[] = {D::B, D::F, D::H, D::T};
constexpr D type6[] = {D::B, D::F, D::C, D::S, D::H, D::T, D::W, D::X};
constexpr D type7[] = {D::B, D::F, D::S, D::H, D::T};
constexpr D type8[] = {D::B, D::F, D::C, D::S, D::H, D::T, D::Z};
constexpr D type9[] = {D::B, D::F, D::C, D::S, D::H, D::T, D::L, D::W, D::X, D::Z};

// Each list must name the same dimensions that applyDerivedDimensions sets for the type; types 3,
// 6 and 9 have none.
constexpr D derived1[] = {D::W};
constexpr D derived4[] = {D::W, D::X};
constexpr D derived5[] = {D::C, D::S, D::W, D::X};
constexpr D derived7[] = {D::L, D::C, D::W, D::X, D::Z};
constexpr D derived8[] = {D::L, D::W, D::X};

constexpr unsigned familyBit(Family family) { return 1u << static_cast<unsigned>(family); }
constexpr unsigned p2Bit = familyBit(Family::P2), p3Bit = familyBit(Family::P3), p4Bit = familyBit(Family::P4);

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

// The first failing row wins, so the order decides the message: with H = 200 and B = 100, T = 120
// breaks both T <= 50 and T <= 100 and reports 25, not 23. Types 5 and 7 skip T <= C because their
// C is derived only after T is typed.
constexpr ValueCheck valueChecks[] = {
    {D::T, D::H, 0.25, 25, p2Bit | p3Bit | p4Bit, 0, "T <= H/4"},
    {D::L, D::H, 0.25, 28, p4Bit, 0, "L <= H/4"},
    {D::T, D::B, 1.0, 23, p2Bit | p3Bit | p4Bit, 0, "T <= B"},
    {D::F, D::B, 0.25, 24, p2Bit | p3Bit | p4Bit, 0, "F <= B/4"},
    {D::S, D::C, 0.25, 26, p3Bit, 0, "S <= C/4"},
    {D::T, D::C, 1.0, 27, p3Bit, 5, "T <= C"},
    {D::T, D::C, 1.0, 27, p4Bit, 7, "T <= C"},
    {D::L, D::B, 1.0, 29, p4Bit, 0, "L <= B"},
    {D::L, D::C, 1.0, 30, p4Bit, 0, "L <= C"},
};

// "slack >= 0" for every inequality of a geometry condition.
struct GeometryCheck {
    std::string_view condition;
    double (*slack)(const DimensionSet&);
};

double g(const DimensionSet& d, D dimension) { return d.get(dimension); }

constexpr GeometryCheck openTopCheck{"B - T >= W",
                                     [](const DimensionSet& d) { return g(d, D::B) - g(d, D::T) - g(d, D::W); }};
constexpr GeometryCheck openBottomCheck{"C - T >= X",
                                        [](const DimensionSet& d) { return g(d, D::C) - g(d, D::T) - g(d, D::X); }};

constexpr GeometryCheck type3Geometry[] = {openTopCheck};
constexpr GeometryCheck type6Geometry[] = {openTopCheck, openBottomCheck};
// The first two rows keep W + L + Z + T within B and X + L + Z + T within C: with B = 200, L = T =
// 10 and Z = 100, W may be at most 80.
constexpr GeometryCheck boxGeometry[] = {
    {"B - L - Z - T >= W",
     [](const DimensionSet& d) { return g(d, D::B) - g(d, D::L) - g(d, D::Z) - g(d, D::T) - g(d, D::W); }},
    {"C - L - Z - T >= X",
     [](const DimensionSet& d) { return g(d, D::C) - g(d, D::L) - g(d, D::Z) - g(d, D::T) - g(d, D::X); }},
    {"B - L - T >= Z", [](const DimensionSet& d) { return g(d, D::B) - g(d, D::L) - g(d, D::T) - g(d, D::Z); }},
    {"C - L - T >= Z", [](const DimensionSet& d) { return g(d, D::C) - g(d, D::L) - g(d, D::T) - g(d, D::Z); }},
};

std::span<const GeometryCheck> geometryChecks(ProfileType type) {
    switch (type) {
        case 3: return type3Geometry;
        case 6: return type6Geometry;
        case 7:
        case 8:
        case 9: return boxGeometry;
        default: return {};
    }
}

}  // namespace

std::span<const Dimension> enteredDimensions(ProfileType type) {
    switch (type) {
        case 1:
        case 2: return type1;
        case 3: return type3;
        case 4: return type4;
        case 5: return type5;
        case 6: return type6;
        case 7: return type7;
        case 8: return type8;
        case 9: return type9;
        default: return {};
    }
}

std::span<const Dimension> derivedDimensions(ProfileType type) {
    switch (type) {
        case 1:
        case 2: return derived1;
        case 4: return derived4;
        case 5: return derived5;
        case 7: return derived7;
        case 8: return derived8;
        default: return {};
    }
}

// The code is the one-based position in the family's longest list, not in the type's own prompts:
// Z is the seventh prompt of type 8 but has code 10 from type9. Reordering type3, type6 or type9
// therefore changes the codes.
int promptCode(Family family, Dimension dimension) {
    // Codes follow the full prompt list of the family's free-est type.
    const std::span<const Dimension> all =
        family == Family::P2
            ? std::span<const Dimension>(type3)
            : (family == Family::P3 ? std::span<const Dimension>(type6) : std::span<const Dimension>(type9));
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

namespace {

// Zero is left to the callers' sign tests. The range is written as a negated test so that NaN,
// which fails both comparisons, counts as outside.
bool outsideLengthRange(double value) { return value != 0 && !(value >= smallestLength && value <= largestLength); }

}  // namespace

RuleResult checkValue(ProfileType type, Dimension dimension, double value, const DimensionSet& working) {
    const Family family = familyOf(type);
    if (acceptsZero(family, dimension) ? value < 0 : value <= 0)
        return {messageNotPositive, acceptsZero(family, dimension) ? ">= 0" : "> 0"};
    if (outsideLengthRange(value)) return {messageOutOfRange, lengthRangeText};
    for (const ValueCheck& check : valueChecks) {
        if (check.subject != dimension || !(check.families & familyBit(family)) || check.exceptType == type) continue;
        const double reference = working.get(check.reference);
        // The tolerance scales with the larger operand before the fraction is applied: for T <=
        // H/4 with H = 200 it is 2e-7, so T = 50.0000001 passes and 50.000001 is refused.
        const double tolerance = 1e-9 * std::max(std::fabs(value), std::fabs(reference));
        if (value - check.fraction * reference > tolerance) return {check.message, check.condition};
    }
    return {};
}

RuleResult checkWeld(double value) {
    if (value < 0) return {messageNotPositive, ">= 0"};
    if (outsideLengthRange(value)) return {messageOutOfRange, lengthRangeText};
    return {};
}

void applyDerivedDimensions(ProfileType type, DimensionSet& d) {
    // C and Z carry meaning here only for types that enter them; the cases for types 5 and 7
    // overwrite C without using the value read.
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
            // Splits the remaining width evenly: B = 200, T = 10 and Z = 100 give W = (200 - 20 -
            // 100) / 2 = 40.
            d.set(D::W, (B - 2 * T - Z) / 2);
            d.set(D::X, (C - 2 * T - Z) / 2);
            break;
        default: break;
    }
}

RuleResult checkGeometry(ProfileType type, const DimensionSet& working) {
    const int message = familyOf(type) == Family::P4 ? messageBoxGeometry : messageOpenGeometry;
    const double tolerance = comparisonTolerance(working);
    // Types 1, 2, 4 and 5 have no rows: their derived W and X meet the open conditions once
    // checkValue has held T to B and, for type 4, to C. The slack may dip below zero by the
    // tolerance, since a typed W equal to B - T can round to a tiny negative.
    for (const GeometryCheck& check : geometryChecks(type))
        if (check.slack(working) < -tolerance) return {message, check.condition};
    return {};
}

}  // namespace lomi::section
