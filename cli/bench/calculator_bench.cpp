// Speed of the calculator: one line, and the batch mode end to end.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "cli/calculator/calculator.h"
#include "section/bench/sample_profiles.h"

namespace {

using namespace lomi::section;
using bench::sample;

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
