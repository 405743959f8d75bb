// Helpers shared by the section tests: building dimension sets by label and
// running a computation.
#pragma once

#include <initializer_list>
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

}  // namespace lomi::section::testing
