// The cost of one critical-moment analysis of a section, both signs, with
// the span's matrices built once (as in a sizing run).
#include <benchmark/benchmark.h>

#include "member/critical_moment.h"

namespace {

void CriticalMomentOfASection(benchmark::State& state) {
    using namespace lomi::member;
    CriticalMomentAnalysis analysis({.length = 8000, .loading = {.shape = MomentShape::UniformLoad}});
    BucklingSection section{.lateralBendingStiffness = 210000 * 6.75e7,
                            .torsionalStiffness = 81000 * 7.45e5,
                            .warpingStiffness = 210000 * 1.64e13,
                            .wagnerHeight = 0,
                            .loadHeight = 500};
    for (auto _ : state) {
        section.torsionalStiffness *= 1.0000001;  // a new section every time
        benchmark::DoNotOptimize(analysis.criticalMoments(section));
    }
}
BENCHMARK(CriticalMomentOfASection);

}  // namespace

BENCHMARK_MAIN();
