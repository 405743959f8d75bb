// The cost of one exact N+M check, as a sizing search pays it: the section
// built once from its outline, then the plastic block of a mono-symmetric I
// under N with bi-axial bending (both the angle and the offset searched), and
// of the doubly symmetric I bent about u (the first angle is the answer).
#include <benchmark/benchmark.h>

#include "classify/plastic_interaction.h"
#include "section/dimension_rules.h"
#include "section/families.h"

namespace {

using lomi::section::Dimension;

struct Sample {
    lomi::section::ProfileRecord record;
    lomi::section::SectionOutline outline;
};

Sample sample(lomi::section::ProfileType type, std::initializer_list<std::pair<Dimension, double>> values) {
    lomi::section::DimensionSet dimensions = lomi::section::makeDimensionSet(lomi::section::familyOf(type));
    for (auto [d, v] : values) dimensions.set(d, v);
    lomi::section::applyDerivedDimensions(type, dimensions);
    dimensions.set(Dimension::Throat, lomi::section::defaultWeldThroat(dimensions));
    Sample s;
    if (lomi::section::computeProfile(dimensions, type, s.record, s.outline) != lomi::section::statusOk) std::abort();
    return s;
}

void run(benchmark::State& state, const Sample& s, double n, double MuEd, double MvEd) {
    lomi::classify::ElementStrengths strengths;
    strengths.plates.fill(355);
    strengths.welds.fill(355);
    for (auto _ : state) {
        const lomi::classify::PlasticSection section =
            lomi::classify::plasticSection(s.outline, lomi::classify::principalAxesOf(s.record), strengths);
        const lomi::classify::PlasticInteraction r =
            lomi::classify::plasticInteraction(section, n * section.squashLoad, MuEd, MvEd);
        benchmark::DoNotOptimize(r.utilisation);
    }
}

void monoSymmetricBiaxial(benchmark::State& state) {
    static const Sample s = sample(4, {{Dimension::B, 400},
                                       {Dimension::F, 25},
                                       {Dimension::C, 250},
                                       {Dimension::S, 15},
                                       {Dimension::H, 600},
                                       {Dimension::T, 10}});
    run(state, s, 0.3, 500e6, 80e6);
}
BENCHMARK(monoSymmetricBiaxial);

void doublySymmetricAboutU(benchmark::State& state) {
    static const Sample s = sample(4, {{Dimension::B, 300},
                                       {Dimension::F, 20},
                                       {Dimension::C, 300},
                                       {Dimension::S, 20},
                                       {Dimension::H, 400},
                                       {Dimension::T, 16}});
    run(state, s, 0.5, 640e6, 0);
}
BENCHMARK(doublySymmetricAboutU);

}  // namespace

BENCHMARK_MAIN();
