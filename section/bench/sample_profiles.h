// Sample dimensions of every type for the benchmarks: one set of plate sizes
// scaled, with the derived dimensions and the default weld.
#pragma once

#include "section/dimension_rules.h"
#include "section/families.h"

namespace lomi::section::bench {

inline DimensionSet sample(ProfileType type, double scale) {
    DimensionSet d = makeDimensionSet(familyOf(type));
    const auto put = [&](Dimension dimension, double value) {
        if (d.has(dimension)) d.set(dimension, value * scale);
    };
    put(Dimension::B, 300);
    put(Dimension::F, 20);
    put(Dimension::C, 260);
    put(Dimension::S, 16);
    put(Dimension::H, 600);
    put(Dimension::T, 12);
    put(Dimension::L, 14);
    put(Dimension::W, 40);
    put(Dimension::X, 30);
    put(Dimension::Z, 180);
    applyDerivedDimensions(type, d);
    d.set(Dimension::Throat, defaultWeldThroat(d));
    return d;
}

}  // namespace lomi::section::bench
