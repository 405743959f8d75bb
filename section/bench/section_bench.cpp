// Speed of the family computations.
#include <benchmark/benchmark.h>

#include "section/bench/sample_profiles.h"
#include "section/families.h"

namespace {

using namespace lomi::section;
using bench::sample;

// Fills eight dimension sets before the timed loop, scaled from 1.00 to 1.07 of the sample sizes,
// so the cost of building them is not measured. The record and outline are reused from one
// iteration to the next.
void computeFamily(benchmark::State& state, ProfileType type) {
    DimensionSet sets[8];
    for (int i = 0; i < 8; ++i) sets[i] = sample(type, 1.0 + 0.01 * i);
    ProfileRecord record;
    SectionOutline outline;
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask works because there are eight sets: i = 8 gives index 0 again.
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

}  // namespace

BENCHMARK_MAIN();
