// The widest list of the program: one row of 27 reals of the listing.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "graphics/format.h"

namespace {

void rowOf27Reals(benchmark::State& state) {
    std::vector<lomi::graphics::FormatValue> row;
    for (int i = 0; i < 27; ++i) row.emplace_back(1234.5678 * (i + 1));
    // 27 fields of width 10 need 270 characters plus the terminator, 271 of the 300, so no pass
    // ends early with bufferTooSmall.
    std::array<char, 300> out{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(lomi::graphics::formattedWrite(out, "27E10.3", row));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(rowOf27Reals);

void nameAndValue(benchmark::State& state) {
    std::array<char, 64> out{};
    for (auto _ : state) {
        // The list is parsed again on every pass, so its blanks are timed along with the 10 + 1 +
        // 10 characters written.
        benchmark::DoNotOptimize(lomi::graphics::formattedWrite(out, "A10, 1X, E10.3", {"HEA 200", 53.8}));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(nameAndValue);

}  // namespace
