// Speed of the calculator: one line, and the batch mode end to end.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include "cli/common/jobs.h"
#include "cli/section/section_cli.h"
#include "section/bench/sample_profiles.h"

// Every allocation of the process is counted, so that the benchmarks can say
// how many a line takes.
namespace {
std::atomic<std::int64_t> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
// GCC takes the replaced pair for a mismatch when it sees both bodies.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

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

// Output that is counted and dropped, as a pipe to a fast reader takes it.
class CountingBuffer : public std::streambuf {
public:
    std::size_t count = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize n) override {
        count += static_cast<std::size_t>(n);
        return n;
    }
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) ++count;
        return c;
    }
};

void BM_CalculateLine(benchmark::State& state) {
    const std::string line = "6 B=300.5 F=20 C=260 S=16 H=600 T=12 W=40 X=30 sl=8";
    std::string json, error;
    json.reserve(4096);
    const std::int64_t before = allocations.load();
    for (auto _ : state) {
        json.clear();
        benchmark::DoNotOptimize(lomi::cli::section::calculateLine(line, json, error));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["allocations_a_line"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CalculateLine);

// The batch on 1 and on every core (range 1: the jobs, 0 for one a core).
void BM_Batch(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const unsigned jobs = state.range(1) == 0 ? lomi::cli::defaultJobs() : static_cast<unsigned>(state.range(1));
    const std::string input = generatedProfiles(count);
    std::size_t written = 0;
    for (auto _ : state) {
        std::istringstream in(input);
        CountingBuffer buffer;
        std::ostream out(&buffer);
        std::ostringstream err;
        benchmark::DoNotOptimize(lomi::cli::section::runBatch(in, out, err, {}, jobs));
        written = buffer.count;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
    state.counters["jobs"] = jobs;
}
BENCHMARK(BM_Batch)->ArgNames({"profiles", "jobs"})->Args({100000, 1})->Args({100000, 0})->UseRealTime();

}  // namespace

// "--write-profiles N" prints the first N generated lines instead, the input
// against which two builds' batch output is compared byte for byte.
int main(int argc, char** argv) {
    constexpr std::string_view writeProfiles = "--write-profiles";
    if (argc == 3 && argv[1] == writeProfiles) {
        const std::string text = generatedProfiles(std::atoi(argv[2]));
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
