// Speed of the family computations and of the calculator's batch mode.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "section/calculator/calculator.h"
#include "section/dimension_rules.h"
#include "section/families.h"

namespace {

using namespace lomi::section;
using D = Dimension;

DimensionSet sample(ProfileType type, double scale) {
    DimensionSet d = makeDimensionSet(familyOf(type));
    const auto put = [&](D dimension, double value) {
        if (d.has(dimension)) d.set(dimension, value * scale);
    };
    put(D::B, 300);
    put(D::F, 20);
    put(D::C, 260);
    put(D::S, 16);
    put(D::H, 600);
    put(D::T, 12);
    put(D::L, 14);
    put(D::W, 40);
    put(D::X, 30);
    put(D::Z, 180);
    applyDerivedDimensions(type, d);
    d.set(D::Throat, defaultWeldThroat(d));
    return d;
}

void computeFamily(benchmark::State& state, ProfileType type) {
    DimensionSet sets[8];
    for (int i = 0; i < 8; ++i) sets[i] = sample(type, 1.0 + 0.01 * i);
    ProfileRecord record;
    SectionOutline outline;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(computeProfile(sets[i++ & 7], type, record, outline));
        benchmark::DoNotOptimize(record);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_ComputeP2(benchmark::State& state) { computeFamily(state, 3); }
void BM_ComputeP3(benchmark::State& state) { computeFamily(state, 6); }
void BM_ComputeP4(benchmark::State& state) { computeFamily(state, 9); }
BENCHMARK(BM_ComputeP2);
BENCHMARK(BM_ComputeP3);
BENCHMARK(BM_ComputeP4);

// Lines for every type with varying sizes, as a user's file might hold.
std::string generatedProfiles(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        const ProfileType type = static_cast<ProfileType>(1 + i % 9);
        const DimensionSet d = sample(type, 1.0 + 0.001 * (i % 500));
        text += std::to_string(type);
        for (Dimension dimension : enteredDimensions(type)) {
            text += ' ';
            text += screenLabel(dimension);
            text += '=';
            text += std::to_string(d.get(dimension));
        }
        text += '\n';
    }
    return text;
}

void BM_CalculateLine(benchmark::State& state) {
    const std::string line = "6 B=300.5 F=20 C=260 S=16 H=600 T=12 W=40 X=30 sl=8";
    std::string json, error;
    for (auto _ : state) {
        json.clear();
        benchmark::DoNotOptimize(lomi::section::calculator::calculateLine(line, json, error));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_CalculateLine);

void BM_Batch(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string input = generatedProfiles(count);
    std::size_t written = 0;
    for (auto _ : state) {
        std::istringstream in(input);
        std::ostringstream out, err;
        benchmark::DoNotOptimize(lomi::section::calculator::runBatch(in, out, err));
        written = out.str().size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
}
BENCHMARK(BM_Batch)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
