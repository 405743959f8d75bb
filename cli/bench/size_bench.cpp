// Speed of lomi-size: the exhaustive evaluation on one core beside a plain
// loop over the same grid, and the search of a grid of 10^8 candidates on
// every core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "classify/rules.h"
#include "cli/common/jobs.h"
#include "cli/common/profile_words.h"
#include "cli/size/size_cli.h"
#include "cli/size/sizing.h"
#include "section/dimension_rules.h"

namespace {

using namespace lomi::section;

lomi::cli::size::Command command(std::vector<std::string_view> arguments) {
    lomi::cli::size::Command parsed;
    std::string error;
    if (!lomi::cli::size::parseCommand(arguments, parsed, error)) throw std::runtime_error(error);
    return parsed;
}

// 4096 I sections that all pass the checks, classified for fy 355.
const std::vector<std::string_view> evaluated{"4",        "B=150:300:50", "C=150:300:50", "H=300:600:100",
                                              "--plates", "5,8,10,12",    "--min",        "Wplx=1e6",
                                              "--fy",     "355",          "--class",      "Mu=2"};

// The search's own evaluation of every candidate, on one core.
void BM_SizingExhaustive(benchmark::State& state) {
    const lomi::cli::size::Command parsed = command(evaluated);
    lomi::cli::size::Settings settings;
    settings.jobs = 1;
    settings.prune = false;
    std::uint64_t met = 0;
    for (auto _ : state) met = lomi::cli::size::search(parsed.problem, settings).met;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * parsed.problem.candidates()));
    state.counters["met"] = static_cast<double>(met);
}
BENCHMARK(BM_SizingExhaustive)->UseRealTime();

// The same grid in a plain loop: every candidate entered, checked,
// completed, computed and classified, the ones that meet the requirement
// sorted at the end.
void BM_PlainExhaustiveLoop(benchmark::State& state) {
    const lomi::cli::size::Problem problem = command(evaluated).problem;
    const std::size_t levels = problem.axes.size();
    std::size_t met = 0;
    for (auto _ : state) {
        std::vector<lomi::cli::ComputedProfile> found;
        std::vector<std::uint64_t> index(levels, 0);
        while (true) {
            lomi::cli::ComputedProfile candidate;
            candidate.type = problem.type;
            candidate.dimensions = makeDimensionSet(familyOf(problem.type));
            bool passed = true;
            for (std::size_t l = 0; l < levels && passed; ++l)
                passed = lomi::cli::checkEnteredValue(problem.type, problem.axes[l].dimension(),
                                                      problem.axes[l][index[l]], candidate.dimensions, nullptr);
            passed = passed && lomi::cli::completeChecked(problem.type, problem.leg, problem.throat,
                                                          candidate.dimensions, nullptr);
            passed = passed && lomi::cli::computeChecked(problem.type, candidate.dimensions, candidate.record, nullptr);
            if (passed) {
                const lomi::classify::Classification classes =
                    lomi::classify::classify(problem.type, candidate.dimensions, candidate.record, *problem.fy);
                if (classes.classified() && classes.of(lomi::classify::Action::Mu).section() <= 2 &&
                    candidate.record.properties[Property::Wplx] >= problem.requirements[0].bound)
                    found.push_back(candidate);
            }
            std::size_t l = levels;
            while (l > 0 && ++index[l - 1] == problem.axes[l - 1].size()) index[--l] = 0;
            if (l == 0) break;
        }
        std::sort(found.begin(), found.end(), lomi::cli::size::ranksBefore);
        met = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * problem.candidates()));
    state.counters["met"] = static_cast<double>(met);
}
BENCHMARK(BM_PlainExhaustiveLoop)->UseRealTime();

// The README's grid: 104 984 576 candidate I sections, the default plates,
// a plastic modulus and a class for bending, on every core.
void BM_SizingGridOf10To8(benchmark::State& state) {
    const lomi::cli::size::Command parsed = command(
        {"4", "B=150:600:25", "C=150:600:25", "H=300:1000:10", "--min", "Wplx=3e6", "--fy", "355", "--class", "Mu=2"});
    lomi::cli::size::Settings settings;
    settings.jobs = lomi::cli::defaultJobs();
    for (auto _ : state) benchmark::DoNotOptimize(lomi::cli::size::search(parsed.problem, settings).best.data());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * parsed.problem.candidates()));
    state.counters["jobs"] = settings.jobs;
}
BENCHMARK(BM_SizingGridOf10To8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
