// Speed of the catalogue through the emulated DOS file layer: storing one
// profile with the index rebuild, the rebuild alone, the I/O floor of the
// rebuild (the same reads and the same temporary-file writes, flushes and
// renames without building or sorting anything), and a search's first step
// and full scan, at 1 000, 10 000 and 65 535 stored profiles.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "catalogue/catalogue_files.h"
#include "catalogue/search_engine.h"
#include "catalogue/store.h"
#include "catalogue/tests/empty_catalogue.h"
#include "graphics/platform/dos_files.h"

namespace {

using namespace lomi;
using catalogue::StoredProfile;

StoredProfile randomProfile(std::mt19937& random, int number) {
    StoredProfile profile;
    const auto type = static_cast<section::ProfileType>(1 + random() % 9);
    profile.record.type = type;
    section::setRecordName(profile.record, "P" + std::to_string(random() % 100000) + "-" + std::to_string(number));
    std::uniform_real_distribution<float> value(1, 1e8f);
    for (float& v : profile.record.properties.values) v = value(random);
    profile.dimensions = section::makeDimensionSet(section::familyOf(type));
    for (std::size_t i = 0; i < section::dimensionCount(profile.dimensions.family); ++i)
        profile.dimensions.values[i] = 10.0 * static_cast<double>(i + 1);
    return profile;
}

// A drive with a catalogue of `count` random profiles, made once per count
// and removed at exit.
class Catalogue {
public:
    explicit Catalogue(std::size_t count)
        : root_(std::filesystem::temp_directory_path() /
                ("lomi-catalogue-bench-" + std::to_string(getpid()) + "-" + std::to_string(count))),
          drive_(root_) {
        if (!catalogue::testing::writeEmptyCatalogue(drive_)) std::abort();
        std::mt19937 random(7);
        std::vector<StoredProfile> profiles;
        for (std::size_t i = 0; i + 1 < count; ++i) profiles.push_back(randomProfile(random, static_cast<int>(i)));
        if (catalogue::appendProfiles(drive_, profiles) != catalogue::appendStored) std::abort();
        extra_ = randomProfile(random, -1);
        extra_.record.type = 2;
        extra_.dimensions = section::makeDimensionSet(section::Family::P2);
        p2Header_ = header(0);
    }
    ~Catalogue() {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }

    const platform::DosDrive& drive() const { return drive_; }
    const StoredProfile& extra() const { return extra_; }
    // Takes the last store back: p2's count as it was (the indexes still
    // hold the profile until the next rebuild).
    void forgetLastStore() const {
        platform::DosFile file;
        const auto bytes = catalogue::encodeCatalogueHeader(p2Header_);
        if (!file.open(drive_, catalogue::catalogueFilePath(0), "r+b") ||
            file.write(bytes.data(), bytes.size()) != bytes.size() || !file.close())
            std::abort();
    }

private:
    catalogue::CatalogueHeader header(std::size_t f) const {
        platform::DosFile file;
        std::array<std::uint8_t, 4> bytes{};
        if (!file.open(drive_, catalogue::catalogueFilePath(f), "rb") || file.read(bytes.data(), 4) != 4) std::abort();
        (void)file.close();  // read only
        return *catalogue::decodeCatalogueHeader(bytes);
    }

    std::filesystem::path root_;
    platform::DosDrive drive_;
    StoredProfile extra_;
    catalogue::CatalogueHeader p2Header_;
};

// One profile short of the count, so that storing one more reaches it.
const Catalogue& catalogueOf(std::size_t count) {
    static std::map<std::size_t, std::unique_ptr<Catalogue>> made;
    auto& entry = made[count];
    if (!entry) entry = std::make_unique<Catalogue>(count);
    return *entry;
}

void StoreAndRebuild(benchmark::State& state) {
    const Catalogue& c = catalogueOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        if (catalogue::appendProfile(c.drive(), c.extra()) != catalogue::appendStored) state.SkipWithError("store");
        state.PauseTiming();
        c.forgetLastStore();
        state.ResumeTiming();
    }
    // The indexes back in step with the catalogue for the searches.
    if (catalogue::rebuildIndexes(c.drive()) != catalogue::rebuildOk) state.SkipWithError("rebuild");
}

void Rebuild(benchmark::State& state) {
    const Catalogue& c = catalogueOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        if (catalogue::rebuildIndexes(c.drive()) != catalogue::rebuildOk) state.SkipWithError("rebuild");
}

// What no rebuild can save: reading the three catalogue files whole and
// writing the thirteen index files' bytes to temporary files, flushed to
// disk and renamed into place, one after the other (the rebuild does its
// thirteen side by side, so it may come in under this).
void IoFloor(benchmark::State& state) {
    const Catalogue& c = catalogueOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::size_t total = 0;
        for (std::size_t f = 0; f < catalogue::catalogueFileCount; ++f) {
            platform::DosFile file;
            if (!file.open(c.drive(), catalogue::catalogueFilePath(f), "rb")) state.SkipWithError("open");
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.length()));
            if (file.read(bytes.data(), bytes.size()) != bytes.size() || !file.close()) state.SkipWithError("read");
            total += catalogue::decodeCatalogueHeader(bytes)->count;
            benchmark::DoNotOptimize(bytes.data());
        }
        std::vector<std::uint8_t> property(2 + 10 * total), name(2 + 26 * total);
        for (std::size_t i = 0; i < catalogue::indexFileCount; ++i) {
            const bool byName = i == catalogue::propertyIndexCount;
            const std::string_view path = byName ? catalogue::nameIndexPath : catalogue::propertyIndexes()[i].path;
            const auto& bytes = byName ? name : property;
            const std::string temporary = catalogue::temporaryIndexPath(path);
            platform::DosFile file;
            if (!file.open(c.drive(), temporary, "wb") || file.write(bytes.data(), bytes.size()) != bytes.size() ||
                !file.flushToDisk() || !file.close())
                state.SkipWithError("write");
            std::error_code error;
            std::filesystem::rename(c.drive().hostPath(temporary), c.drive().hostPath(path), error);
        }
        // Put the real indexes back for the searches.
        state.PauseTiming();
        if (catalogue::rebuildIndexes(c.drive()) != catalogue::rebuildOk) state.SkipWithError("rebuild");
        state.ResumeTiming();
    }
}

// Opening a search and finding its first match: a lower bound in the
// middle of the Iu index, so the bisection does its full work.
void FirstStep(benchmark::State& state) {
    const Catalogue& c = catalogueOf(static_cast<std::size_t>(state.range(0)));
    catalogue::SearchCriteria criteria;
    criteria.lowerBound(catalogue::CriterionRow::Iu) = 5e7;
    criteria.primaryKey = 2;
    catalogue::SearchEngine search(c.drive());
    for (auto _ : state) {
        search.begin(criteria);
        if (search.step(catalogue::SearchDirection::Next) != catalogue::SearchResult::Found)
            state.SkipWithError("nothing found");
        if (!search.close()) state.SkipWithError("close");
    }
}

// Every stored profile, one step at a time.
void FullScan(benchmark::State& state) {
    const Catalogue& c = catalogueOf(static_cast<std::size_t>(state.range(0)));
    catalogue::SearchEngine search(c.drive());
    std::size_t found = 0;
    for (auto _ : state) {
        search.begin(catalogue::SearchCriteria{});
        found = 0;
        while (search.step(catalogue::SearchDirection::Next) == catalogue::SearchResult::Found) ++found;
        if (!search.close()) state.SkipWithError("close");
    }
    state.counters["profiles"] = static_cast<double>(found);
    state.counters["per profile"] = benchmark::Counter(
        static_cast<double>(found), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

constexpr std::array<long, 3> counts = {1000, 10000, 65535};

void sizes(benchmark::internal::Benchmark* b) {
    for (long count : counts) b->Arg(count);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(IoFloor)->Apply(sizes);
BENCHMARK(Rebuild)->Apply(sizes);
BENCHMARK(StoreAndRebuild)->Apply(sizes);
BENCHMARK(FirstStep)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullScan)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
