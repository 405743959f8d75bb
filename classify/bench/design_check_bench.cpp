// The cost of one profile's design check, as a sizing search by the check
// pays it: a plate girder under moment and shear (class 4 in bending, its
// web buckling in shear, the welds) and a compact I at M+V by (6.30).
#include <benchmark/benchmark.h>

#include "classify/design_check.h"
#include "section/dimension_rules.h"
#include "section/families.h"

namespace {

using lomi::section::Dimension;

// The steel is stored with the section because designCheck takes both, so the timed loop has
// nothing left to prepare.
struct Sample {
    lomi::section::ProfileType type;
    lomi::section::DimensionSet dimensions;
    lomi::section::ProfileRecord record;
    lomi::classify::Steel steel;
};

// Builds a type 4 profile from its plate sizes. The order matters: the derived dimensions and then
// the throat are worked out from the values already in the set.
Sample sample(std::initializer_list<std::pair<Dimension, double>> values) {
    Sample s{4, lomi::section::makeDimensionSet(lomi::section::Family::P3), {}, {}};
    for (auto [d, v] : values) s.dimensions.set(d, v);
    lomi::section::applyDerivedDimensions(s.type, s.dimensions);
    s.dimensions.set(Dimension::Throat, lomi::section::defaultWeldThroat(s.dimensions));
    lomi::section::SectionOutline outline;
    // Fills the record, or stops the program so that no timing is taken on a profile that failed
    // to compute.
    if (lomi::section::computeProfile(s.dimensions, s.type, s.record, outline) != lomi::section::statusOk) std::abort();
    s.steel = lomi::classify::steelOfGrade(lomi::classify::Grade::S355, s.dimensions).steel;
    return s;
}

void run(benchmark::State& state, const Sample& s, const lomi::classify::Actions& actions) {
    for (auto _ : state) {
        const lomi::classify::DesignCheck c =
            lomi::classify::designCheck(s.type, s.dimensions, s.record, s.steel, actions);
        // Keeps the result observable, so the optimiser cannot drop the check being timed.
        benchmark::DoNotOptimize(c.passes);
    }
}

void slenderGirder(benchmark::State& state) {
    // Static, so repeated calls by the benchmark library reuse one sample. The web's 1000 / 6 is
    // about 167, far too slender for class 3 in bending at S355.
    static const Sample s = sample({{Dimension::B, 300},
                                    {Dimension::F, 15},
                                    {Dimension::C, 300},
                                    {Dimension::S, 15},
                                    {Dimension::H, 1000},
                                    {Dimension::T, 6}});
    run(state, s, {.MuEd = 1.7e9, .VEd = 4e5});
}
BENCHMARK(slenderGirder);

void compactIWithShear(benchmark::State& state) {
    static const Sample s = sample({{Dimension::B, 200},
                                    {Dimension::F, 15},
                                    {Dimension::C, 200},
                                    {Dimension::S, 15},
                                    {Dimension::H, 580},
                                    {Dimension::T, 12}});
    // In N mm and N. The web's plastic shear resistance is about 580 x 12 x 355 / sqrt(3) = 1430
    // kN; 1000 kN exceeds half of it, so shear reduces the moment resistance.
    run(state, s, {.MuEd = 9e8, .VEd = 1e6});
}
BENCHMARK(compactIWithShear);

}  // namespace

BENCHMARK_MAIN();
