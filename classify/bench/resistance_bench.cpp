// The cost of one profile's resistances, as a sizing search pays it: a
// plate girder whose web is class 4 in compression and in bending about u
// (three effective sections), and a compact T (no effective section).
#include <benchmark/benchmark.h>

#include "classify/resistance.h"
#include "section/dimension_rules.h"
#include "section/families.h"

namespace {

using lomi::section::Dimension;

struct Sample {
    lomi::section::ProfileType type;
    lomi::section::DimensionSet dimensions;
    lomi::section::ProfileRecord record;
};

Sample sample(lomi::section::ProfileType type, std::initializer_list<std::pair<Dimension, double>> values) {
    Sample s{type, lomi::section::makeDimensionSet(lomi::section::familyOf(type)), {}};
    for (auto [d, v] : values) s.dimensions.set(d, v);
    lomi::section::applyDerivedDimensions(type, s.dimensions);
    s.dimensions.set(Dimension::Throat, lomi::section::defaultWeldThroat(s.dimensions));
    lomi::section::SectionOutline outline;
    if (lomi::section::computeProfile(s.dimensions, type, s.record, outline) != lomi::section::statusOk) std::abort();
    return s;
}

void run(benchmark::State& state, const Sample& s) {
    for (auto _ : state) {
        const lomi::classify::Resistance r = lomi::classify::resistance(s.type, s.dimensions, s.record, 355);
        benchmark::DoNotOptimize(r.Mu.McRd);
    }
}

void slenderGirder(benchmark::State& state) {
    static const Sample s = sample(4, {{Dimension::B, 300},
                                       {Dimension::F, 15},
                                       {Dimension::C, 300},
                                       {Dimension::S, 15},
                                       {Dimension::H, 1000},
                                       {Dimension::T, 6}});
    run(state, s);
}
BENCHMARK(slenderGirder);

void compactT(benchmark::State& state) {
    static const Sample s =
        sample(2, {{Dimension::B, 200}, {Dimension::F, 20}, {Dimension::H, 100}, {Dimension::T, 10}});
    run(state, s);
}
BENCHMARK(compactT);

}  // namespace

BENCHMARK_MAIN();
