// Helpers shared by the section tests: building dimension sets by label and
// running a computation.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <utility>

#include "section/dimension_rules.h"
#include "section/families.h"
#include "section/profile.h"

namespace lomi::section::testing {

using D = Dimension;
using P = Property;

// A set of the type's family with the given values and, unless given, the
// type's derived dimensions applied.
inline DimensionSet dimensionsOf(ProfileType type, std::initializer_list<std::pair<Dimension, double>> values) {
    DimensionSet set = makeDimensionSet(familyOf(type));
    for (const auto& [dimension, value] : values) set.set(dimension, value);
    applyDerivedDimensions(type, set);
    return set;
}

struct Computed {
    int status = -1;
    ProfileRecord record;
    SectionOutline outline;
    float operator[](Property property) const { return record.properties[property]; }
};

inline Computed compute(ProfileType type, const DimensionSet& dimensions) {
    Computed c;
    c.status = computeProfile(dimensions, type, c.record, c.outline);
    return c;
}

// A profile as the editors leave it, for the tests of what is built on a
// computed section (classes, checks, reports).
struct ComputedSection {
    ProfileType type = 0;
    DimensionSet dimensions;
    ProfileRecord record;
    SectionOutline outline;
};

// The profile of the type with the given dimensions, its derived ones and
// the weld throat (the default weld unless given), computed; a computation
// that fails fails the test.
inline ComputedSection computedSection(ProfileType type, std::initializer_list<std::pair<Dimension, double>> values,
                                       std::optional<double> throat = std::nullopt) {
    ComputedSection p{.type = type, .dimensions = dimensionsOf(type, values), .record = {}, .outline = {}};
    p.dimensions.set(Dimension::Throat, throat.value_or(defaultWeldThroat(p.dimensions)));
    EXPECT_EQ(computeProfile(p.dimensions, type, p.record, p.outline), statusOk);
    return p;
}

}  // namespace lomi::section::testing
