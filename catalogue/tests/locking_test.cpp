// Several processes on one catalogue: writers and readers run side by side
// as real processes (fork), and a lock held by another opener keeps every
// command waiting and then changing nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/catalogue_files.h"
#include "catalogue/check.h"
#include "catalogue/search_engine.h"
#include "catalogue/store.h"
#include "catalogue/tests/catalogue_fixture.h"

namespace lomi::catalogue {
namespace {

using platform::HostFileLock;
using platform::LockMode;
using platform::LockPatience;
using platform::LockStatus;
using testing::CatalogueTest;
using testing::makeProfile;

// Runs `work` in a child process; its answer becomes the child's exit status.
pid_t inChild(const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(work());
    return child;
}

int exitStatus(pid_t child) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The names of every stored profile, with how often each is stored.
std::map<std::string, int> storedNames(const platform::DosDrive& drive) {
    Catalogues catalogues;
    EXPECT_TRUE(readCatalogues(drive, catalogues).empty());
    std::map<std::string, int> names;
    for (const CatalogueContents& contents : catalogues.contents)
        for (std::size_t k = 0; k < contents.count(); ++k) {
            section::ProfileRecord record;
            EXPECT_EQ(section::decodeRecord(contents.recordBytes(k), record), section::RecordStatus::Ok);
            ++names[std::string(section::recordName(record))];
        }
    return names;
}

// What a reader process fails at, as its exit status.
enum ReaderFault { readerOk, staleIndexesNotMended, searchFailed, checkFailed };

int readRepeatedly(const platform::DosDrive& drive, int times) {
    for (int i = 0; i < times; ++i) {
        const IndexState indexes = rebuildIfStale(drive);
        if (indexes != IndexState::Current && indexes != IndexState::Rebuilt) return staleIndexesNotMended;
        SearchEngine search(drive);
        search.begin(SearchCriteria{});
        SearchResult result;
        while ((result = search.step(SearchDirection::Next)) == SearchResult::Found) {}
        if (result != SearchResult::NoMore || !search.close()) return searchFailed;
        if (!checkCatalogueFiles(drive).empty()) return checkFailed;
    }
    return readerOk;
}

// A batch of one writer in one round, over all three families.
std::vector<StoredProfile> batchOf(int writer, int round) {
    std::vector<StoredProfile> batch;
    for (int i = 0; i < 4; ++i) {
        const std::string name = "W" + std::to_string(writer) + "R" + std::to_string(round) + "P" + std::to_string(i);
        batch.push_back(makeProfile(name, static_cast<section::ProfileType>(1 + (writer + i) % 9),
                                    {{section::Property::A, static_cast<float>(100 * round + i)}}));
    }
    return batch;
}

struct Crowd {
    const char* what;
    int writers;
    int readers;
    int rounds;
};
void PrintTo(const Crowd& crowd, std::ostream* out) { *out << crowd.what; }

class SideBySide : public CatalogueTest, public ::testing::WithParamInterface<Crowd> {};

// Writer 0 fails its first rename each round and takes its store back while
// the others store; every store reported done is there once, the taken-back
// one not at all, and the catalogue checks after every round.
TEST_P(SideBySide, EveryStoreReportedDoneIsThereAndNoReadFails) {
    const Crowd crowd = GetParam();
    std::map<std::string, int> expected;
    for (int round = 0; round < crowd.rounds; ++round) {
        std::vector<pid_t> writers, readers;
        for (int w = 0; w < crowd.writers; ++w)
            writers.push_back(inChild([&, w] {
                int renames = 0;
                const FileFaults failFirstRename = [&](const FileOperation& operation) {
                    return operation.step != FileStep::Rename || ++renames > 1;
                };
                const StoreOutcome outcome =
                    storeProfiles(drive, batchOf(w, round), w == 0 ? failFirstRename : FileFaults{});
                if (outcome.result == appendStored) return 0;
                return outcome.result == appendCatalogueFailed && !outcome.busy && !outcome.indexesStale ? 1 : 2;
            }));
        for (int r = 0; r < crowd.readers; ++r) readers.push_back(inChild([&] { return readRepeatedly(drive, 3); }));
        for (int w = 0; w < crowd.writers; ++w) {
            const int status = exitStatus(writers[w]);
            ASSERT_EQ(status, w == 0 ? 1 : 0) << "writer " << w << " of round " << round;
            if (status == 0)
                for (const StoredProfile& profile : batchOf(w, round))
                    ++expected[std::string(section::recordName(profile.record))];
        }
        for (pid_t reader : readers) EXPECT_EQ(exitStatus(reader), readerOk) << "round " << round;
        ASSERT_TRUE(checkCatalogueFiles(drive).empty()) << "round " << round;
        ASSERT_EQ(storedNames(drive), expected) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Crowds, SideBySide,
                         ::testing::Values(Crowd{"TwoWritersTwoReaders", 2, 2, 12},
                                           Crowd{"FourWritersThreeReaders", 4, 3, 8}),
                         [](const auto& info) { return std::string(info.param.what); });

// Another opener holds the lock (in this process, through a file of its own,
// as another process would): each command waits its short patience, says
// once that it waits, and changes nothing.
TEST_F(CatalogueTest, AHeldLockKeepsEveryCommandWaitingAndThenChangesNothing) {
    store({makeProfile("KEPT", 4)});
    const auto p3 = fileBytes("\\varno\\p3.shp");
    const auto nameIndex = fileBytes(nameIndexPath);
    int waits = 0;
    const LockPatience shortPatience{.limit = std::chrono::milliseconds(30), .waiting = [&] { ++waits; }};
    struct Case {
        const char* what;
        LockMode held;
        std::function<bool()> refused;
    };
    const std::vector<Case> cases = {
        {"a store", LockMode::Shared,
         [&] {
             const StoreOutcome outcome = storeProfiles(drive, std::vector{makeProfile("NEW", 4)}, {}, shortPatience);
             return outcome.result == appendCatalogueFailed && outcome.busy;
         }},
        {"a rebuild", LockMode::Shared, [&] { return rebuildIndexes(drive, {}, shortPatience) == rebuildBusy; }},
        {"a repair", LockMode::Shared, [&] { return repairCatalogue(drive, {}, shortPatience).busy; }},
        {"a look at the indexes", LockMode::Exclusive,
         [&] { return rebuildIfStale(drive, {}, shortPatience) == IndexState::Busy; }},
        {"a search step", LockMode::Exclusive,
         [&] {
             SearchEngine search(drive, shortPatience);
             search.begin(SearchCriteria{});
             return search.step(SearchDirection::Next) == SearchResult::Error && search.busy();
         }},
        {"a check", LockMode::Exclusive,
         [&] {
             const auto faults = checkCatalogueFiles(drive, shortPatience);
             return faults.size() == 1 && faults[0].find("locked") != std::string::npos;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostFileLock other;
        ASSERT_EQ(lockCatalogue(drive, c.held, {}, other), LockStatus::Held);
        waits = 0;
        EXPECT_TRUE(c.refused());
        EXPECT_EQ(waits, 1);
        EXPECT_EQ(fileBytes("\\varno\\p3.shp"), p3);
        EXPECT_EQ(fileBytes(nameIndexPath), nameIndex);
    }
    // Readers share the lock with one another.
    HostFileLock reading;
    ASSERT_EQ(lockCatalogue(drive, LockMode::Shared, {}, reading), LockStatus::Held);
    waits = 0;
    EXPECT_TRUE(checkCatalogueFiles(drive, shortPatience).empty());
    EXPECT_EQ(rebuildIfStale(drive, {}, shortPatience), IndexState::Current);
    EXPECT_EQ(waits, 0);
}

// A writer that waits goes on once the holder lets go, and stores.
TEST_F(CatalogueTest, AWaitingStoreGoesOnWhenTheHolderLetsGo) {
    HostFileLock other;
    ASSERT_EQ(lockCatalogue(drive, LockMode::Exclusive, {}, other), LockStatus::Held);
    const pid_t writer = inChild([&] {
        other.release();  // the child's copy of the holder's file; the holder's own stays
        const StoreOutcome outcome = storeProfiles(drive, std::vector{makeProfile("LATE", 7)});
        return outcome.result == appendStored ? 0 : 1;
    });
    ::usleep(20000);
    other.release();
    EXPECT_EQ(exitStatus(writer), 0);
    EXPECT_EQ(storedNames(drive), (std::map<std::string, int>{{"LATE", 1}}));
}

}  // namespace
}  // namespace lomi::catalogue
