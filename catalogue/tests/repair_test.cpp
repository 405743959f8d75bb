// Salvaging a damaged catalogue file, and the store's refusal of one.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "catalogue/catalogue_files.h"
#include "catalogue/check.h"
#include "catalogue/store.h"
#include "catalogue/tests/catalogue_fixture.h"
#include "codec/byte_codec.h"

namespace lomi::catalogue {
namespace {

using testing::CatalogueTest;
using testing::makeProfile;

// The layout the offsets below rely on: a 4-byte header with the u16 count at 0 and the u16 E at
// 2, then the records end to end, record k starting at 4 + 202 k. Three records make a file of 610
// bytes.
constexpr std::string_view p3Path = "\\varno\\p3.shp";
constexpr std::size_t p3Record = 202;  // 130 + E = 72

// The store order fixes the positions: I0, I1 and I2 become records 0, 1 and 2 of p3, because T
// goes to p2 and takes no place between them. The expected dropped positions depend on this.
class Repair : public CatalogueTest {
protected:
    // p3 holds I0, I1, I2; p2 holds one T, which no damage touches.
    Repair() { store({makeProfile("I0", 4), makeProfile("I1", 5), makeProfile("T", 2), makeProfile("I2", 6)}); }

    // Walks as many records as the header counts, in steps of the p3 record size, so it suits only
    // p3 and only once its count agrees with its length.
    std::vector<std::string> namesIn(std::string_view path) const {
        const auto bytes = fileBytes(path);
        std::vector<std::string> names;
        const std::size_t count = codec::ByteReader(bytes).u16(0);
        for (std::size_t k = 0; k < count; ++k) {
            section::ProfileRecord record;
            EXPECT_EQ(section::decodeRecord(std::span(bytes).subspan(4 + k * p3Record), record),
                      section::RecordStatus::Ok);
            names.emplace_back(section::recordName(record));
        }
        return names;
    }
};

// Changes the two count bytes in place and leaves the length alone, so that header and contents
// can be made to disagree.
void setCount(std::vector<std::uint8_t>& file, std::uint16_t count) { codec::ByteWriter(file).u16(0, count); }

TEST_F(Repair, KeepsTheRecordsThatCheckAndListsTheOthersByPosition) {
    // `damage` edits a copy of the sound p3; `kept` lists names in file order; `dropped` holds
    // ranges of record positions from 0, both ends included, with neighbours lost for the same
    // reason in one range.
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        std::vector<std::string> kept;
        std::vector<DroppedRecords> dropped;
    };
    const std::vector<Case> cases = {
        {"a count past zero-filled records",
         [](auto& p3) {
             p3.resize(4 + 150 * p3Record, 0);
             setCount(p3, 150);
         },
         {"I0", "I1", "I2"},
         {{3, 149, "zero-filled"}}},
        {"a count past the end of the file",
         [](auto& p3) { setCount(p3, 10); },
         {"I0", "I1", "I2"},
         {{3, 9, "past the end of the file"}}},
        {"a record of another family",
         [](auto& p3) { p3[4 + p3Record + 20] = 2; },
         {"I0", "I2"},
         {{1, 1, "type 2 belongs to P2"}}},
        {"a record of no type",
         [](auto& p3) { p3[4 + 20] = 77; },
         {"I1", "I2"},
         {{0, 0, "type 77 is no profile type"}}},
        {"a dimension that is no length",
         [](auto& p3) {
             // Byte 546: record 2 starts at 408, its dimensions 130 further on, and 8 skips the
             // first f64. The reason counts dimensions from 1, hence "dimension 2".
             codec::ByteWriter(p3).f64(4 + 2 * p3Record + 130 + 8, std::numeric_limits<double>::quiet_NaN());
         },
         {"I0", "I1"},
         {{2, 2, "dimension 2 is no length"}}},
        {"the E of another family", [](auto& p3) { codec::ByteWriter(p3).u16(2, 48); }, {"I0", "I1", "I2"}, {}},
    };
    // Each case damages a fresh copy of these bytes, so no damage carries over into the next.
    const auto sound = fileBytes(p3Path);
    const auto p2 = fileBytes("\\varno\\p2.shp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto damaged = sound;
        c.damage(damaged);
        writeFileBytes(p3Path, damaged);
        ASSERT_FALSE(checkCatalogueFiles(drive).empty());

        const RepairOutcome outcome = repairCatalogue(drive);
        EXPECT_FALSE(outcome.busy);
        EXPECT_TRUE(outcome.written);
        EXPECT_TRUE(outcome.rebuilt);
        // The outcome lists files by catalogue file index: 0 is p2, 1 is p3.
        const RepairedFile& p3 = outcome.files[1];
        EXPECT_TRUE(p3.rewritten);
        EXPECT_EQ(p3.kept, c.kept.size());
        // Must stop the test on a mismatch, as the loop below indexes both lists by the same i.
        ASSERT_EQ(p3.dropped.size(), c.dropped.size());
        for (std::size_t i = 0; i < c.dropped.size(); ++i) {
            EXPECT_EQ(p3.dropped[i].first, c.dropped[i].first);
            EXPECT_EQ(p3.dropped[i].last, c.dropped[i].last);
            EXPECT_EQ(p3.dropped[i].why, c.dropped[i].why);
        }
        EXPECT_FALSE(outcome.files[0].rewritten);
        EXPECT_EQ(fileBytes("\\varno\\p2.shp"), p2);
        EXPECT_EQ(namesIn(p3Path), c.kept);
        // Kept records close up and nothing trails them: two kept give 4 + 2 * 202 = 408 bytes.
        EXPECT_EQ(fileBytes(p3Path).size(), 4 + c.kept.size() * p3Record);
        EXPECT_TRUE(checkCatalogueFiles(drive).empty());
        // The catalogue takes stores again.
        EXPECT_EQ(appendProfile(drive, makeProfile("AFTER", 4)), appendStored);
        writeFileBytes(p3Path, sound);
    }
}

TEST_F(Repair, LeavesASoundCatalogueAsItIsAndMendsItsIndexes) {
    const auto p3 = fileBytes(p3Path);
    // Emptying one index file leaves the profiles sound, so only the rebuild has work to do.
    writeFileBytes("\\varno\\iu.ndx", {});
    const RepairOutcome outcome = repairCatalogue(drive);
    EXPECT_TRUE(outcome.rebuilt);
    for (const RepairedFile& file : outcome.files) {
        EXPECT_FALSE(file.rewritten);
        EXPECT_TRUE(file.dropped.empty());
    }
    // Records are counted as kept even when the file is not rewritten.
    EXPECT_EQ(outcome.files[1].kept, 3u);
    EXPECT_EQ(fileBytes(p3Path), p3);
    EXPECT_TRUE(checkCatalogueFiles(drive).empty());
}

TEST_F(Repair, AFailedWriteLeavesTheDamagedFileAsItWas) {
    auto damaged = fileBytes(p3Path);
    setCount(damaged, 9);
    writeFileBytes(p3Path, damaged);
    // Returning false makes a step fail. Here the new contents get written but cannot take the old
    // file's place, which must therefore still hold the damaged bytes.
    const RepairOutcome outcome =
        repairCatalogue(drive, [](const FileOperation& operation) { return operation.step != FileStep::Rename; });
    EXPECT_FALSE(outcome.written);
    EXPECT_FALSE(outcome.files[1].rewritten);
    EXPECT_EQ(fileBytes(p3Path), damaged);
    for (const auto& entry : std::filesystem::directory_iterator(drive.hostPath("\\varno")))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();  // the new file went again
}

// A store into a sound file is refused too when another catalogue file is
// damaged, naming it: the rebuild could not read it.
TEST_F(Repair, AStoreRefusesADamagedCatalogueAndNamesTheFile) {
    auto damaged = fileBytes(p3Path);
    // Nine records announced where three are present, which is reported as Truncated below.
    setCount(damaged, 9);
    writeFileBytes(p3Path, damaged);
    const auto p2 = fileBytes("\\varno\\p2.shp");
    // Type 1 belongs to p2, so the store itself would not touch the damaged p3.
    const StoreOutcome outcome = storeProfiles(drive, std::vector{makeProfile("L", 1)});
    EXPECT_EQ(outcome.result, appendCatalogueFailed);
    ASSERT_EQ(outcome.damaged.size(), 1u);
    EXPECT_EQ(outcome.damaged[0].fileNumber, 1u);
    EXPECT_EQ(outcome.damaged[0].fault, CatalogueFault::Truncated);
    EXPECT_EQ(fileBytes("\\varno\\p2.shp"), p2);
    EXPECT_EQ(fileBytes(p3Path), damaged);
}

}  // namespace
}  // namespace lomi::catalogue
