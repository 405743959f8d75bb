// Storing profiles, the index rebuild and the check of the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalogue_files.h"
#include "catalogue/check.h"
#include "catalogue/store.h"
#include "catalogue/tests/catalogue_fixture.h"
#include "codec/byte_codec.h"

namespace lomi::catalogue {
namespace {

using section::Property;
using testing::CatalogueTest;
using testing::makeProfile;

// Exercises storing, the index rebuild and the check on catalogue files written to a drive, mostly
// by comparing their bytes. Profiles of types 1 to 3, 4 to 6 and 7 to 9 go to p2, p3 and p4, and
// the indexes are derived from the records of these three together. A store therefore has to
// append records, raise the counts and rewrite the indexes, or take back what it did. The later
// tests force failures at chosen file operations through a Faults object and compare the files
// with a copy made beforehand. An empty list from checkCatalogueFiles() means that records and
// indexes agree.
std::uint16_t countOf(const std::vector<std::uint8_t>& bytes) { return codec::ByteReader(bytes).u16(0); }

// An index without entries is just its 2-byte count, not an empty file.
TEST_F(CatalogueTest, EmptyCatalogueGivesEmptyIndexesThatCheckAccepts) {
    for (const PropertyIndex& index : propertyIndexes())
        EXPECT_EQ(fileBytes(index.path), (std::vector<std::uint8_t>{0, 0})) << index.path;
    EXPECT_EQ(fileBytes(nameIndexPath), (std::vector<std::uint8_t>{0, 0}));
    EXPECT_TRUE(checkCatalogueFiles(drive).empty());
}

TEST_F(CatalogueTest, StoringIntoP3AppendsAtTheNextRecordAndCountsIt) {
    store({makeProfile("I1", 4), makeProfile("I2", 5)});
    store({makeProfile("I3", 6, {{Property::A, 3000}})});
    const auto p3 = fileBytes("\\varno\\p3.shp");
    // The header takes 4 bytes and a p3 record 202: 130 for the profile and 72 for its dimension
    // block. Record k starts at 4 + k * 202, so the third is at 408 and the file ends at 610.
    ASSERT_EQ(p3.size(), 4u + 3 * 202);
    EXPECT_EQ(countOf(p3), 3);
    section::ProfileRecord third;
    ASSERT_EQ(section::decodeRecord(std::span(p3).subspan(408), third), section::RecordStatus::Ok);
    EXPECT_EQ(section::recordName(third), "I3");
    EXPECT_EQ(third.properties[Property::A], 3000);
    // The dimension block follows the 130 bytes of the profile, here at 538, and runs to the end
    // of the file.
    const auto dimensions = decodeDimensionBlock(section::Family::P3, std::span(p3).subspan(408 + 130, 72));
    ASSERT_TRUE(dimensions);
    EXPECT_EQ(dimensions->values[8], 9.0);
    // Each entry of p3 points at 4 + k * 202.
    std::vector<std::uint32_t> offsets;
    for (const PropertyEntry& entry : propertyEntries("\\varno\\a.ndx")) offsets.push_back(entry.recordOffset);
    // The index is in order of value, not of storing, so the offsets are sorted before they are
    // compared.
    std::sort(offsets.begin(), offsets.end());
    EXPECT_EQ(offsets, (std::vector<std::uint32_t>{4, 206, 408}));
}

TEST_F(CatalogueTest, IndexesSortAllThreeFilesByValueAndStoringTwiceGivesTwoEntries) {
    // 1.0000001 and 1 differ only in their lowest bit.
    store({makeProfile("BOX", 8, {{Property::Iu, 5e8f}}), makeProfile("ANGLE", 1, {{Property::Iu, 2e6f}}),
           makeProfile("I", 4, {{Property::Iu, 7e7f}}), makeProfile("NEXT", 5, {{Property::Iu, 1.0000001f}}),
           makeProfile("ONE", 5, {{Property::Iu, 1.0f}})});
    // The same profile again is no replacement: both entries of 2e6 have to appear below.
    store({makeProfile("ANGLE", 1, {{Property::Iu, 2e6f}})});
    std::vector<std::pair<float, int>> got;
    // The file number shows which catalogue file an entry came from: 0 for p2, 1 for p3 and 2 for
    // p4. The offset is left out, so the order of the two equal entries is not laid down here.
    for (const PropertyEntry& entry : propertyEntries("\\varno\\iu.ndx"))
        got.emplace_back(entry.value, entry.fileNumber);
    EXPECT_EQ(got, (std::vector<std::pair<float, int>>{
                       {1.0f, 1}, {1.0000001f, 1}, {2e6f, 0}, {2e6f, 0}, {7e7f, 1}, {5e8f, 2}}));
    EXPECT_TRUE(checkCatalogueFiles(drive).empty());
}

// A NaN compares false with everything, so a plain less-than is no valid order for sorting once
// one is present. Two NaNs stored among numbers show that they are gathered at the end, while
// minus infinity still comes first.
TEST_F(CatalogueTest, NaNValuesSortAfterEveryNumber) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    store({makeProfile("A", 1, {{Property::H, nan}}), makeProfile("B", 1, {{Property::H, 5}}),
           makeProfile("C", 1, {{Property::H, -std::numeric_limits<float>::infinity()}}),
           makeProfile("D", 1, {{Property::H, nan}}), makeProfile("E", 1, {{Property::H, 1}})});
    const auto entries = propertyEntries("\\varno\\h.ndx");
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].value, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(entries[1].value, 1);
    EXPECT_EQ(entries[2].value, 5);
    // A NaN is not equal to itself, so EXPECT_EQ could not be used here.
    EXPECT_TRUE(std::isnan(entries[3].value) && std::isnan(entries[4].value));
}

// The byte 0x80 is negative as a signed char and would come first; unsigned it is 128 and follows
// 'z', which is 122. Shorter names are filled with zeros, so a name comes before a longer one that
// begins with it.
TEST_F(CatalogueTest, NameIndexComparesAllTwentyBytesUnsigned) {
    const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    // Names alike in their first 8 or 16 bytes are stored against their order.
    store({makeProfile("ABC", 1), makeProfile("\x80XL", 4), makeProfile("AB", 7), makeProfile("zeta", 2),
           makeProfile(twenty, 5), makeProfile("ABCDEFGHIJKLMNOPQRS", 1), makeProfile("ABCDEFGH9", 1),
           makeProfile("ABCDEFGH1", 1), makeProfile("ABCDEFGHIJKLMNOPQRSZ", 1),
           makeProfile("ABCDEFGHIJKLMNOPQRSA", 1)});
    std::vector<std::string> names;
    for (const NameEntry& entry : nameEntries()) {
        const auto* text = reinterpret_cast<const char*>(entry.name.data());
        // The search stops at the first zero or, for a name that fills its 20 bytes, at the end of
        // the field.
        names.emplace_back(text, std::find(entry.name.begin(), entry.name.end(), 0) - entry.name.begin());
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"AB", "ABC", "ABCDEFGH1", "ABCDEFGH9", "ABCDEFGHIJKLMNOPQRS",
                                        "ABCDEFGHIJKLMNOPQRSA", twenty, "ABCDEFGHIJKLMNOPQRSZ", "zeta", "\x80XL"}));
    // The 20-character name fills its field without a terminator.
    const auto p3 = fileBytes("\\varno\\p3.shp");
    // Of these profiles p3 receives the one of type 4 and then the one of type 5, so the
    // 20-character name is in its second record, at 4 + 202 = 206.
    EXPECT_EQ(std::string(p3.begin() + 4 + 202, p3.begin() + 4 + 202 + 20), twenty);
    EXPECT_EQ(p3[4 + 202 + 20], 5);  // the type follows at once
}

TEST_F(CatalogueTest, FilesOver64KiBAreAppendedAtTheirEnd) {
    std::vector<StoredProfile> boxes;
    for (int k = 0; k < 310; ++k) boxes.push_back(makeProfile("BOX" + std::to_string(k), 9, {{Property::A, float(k)}}));
    store(boxes);
    // The 310 boxes already fill the file to 67 584 bytes, so this append starts at a position
    // that 16 bits cannot hold. Its value is above those of the boxes, which puts it last in the
    // index.
    store({makeProfile("LAST", 7, {{Property::A, 1e6f}})});
    const auto p4 = fileBytes("\\varno\\p4.shp");
    ASSERT_EQ(p4.size(), 4u + 311 * 218);
    EXPECT_EQ(countOf(p4), 311);
    const auto entries = propertyEntries("\\varno\\a.ndx");
    ASSERT_EQ(entries.size(), 311u);
    EXPECT_EQ(entries.back().recordOffset, 4u + 310 * 218);  // 67 584, past 64 KiB
    EXPECT_TRUE(checkCatalogueFiles(drive).empty());
}

// A catalogue file of N blank records of the family's first type, made
// without computing them.
void fakeCount(const platform::DosDrive& drive, std::size_t file, std::uint16_t count) {
    const std::size_t block = dimensionBlockSize(familyOfFile(file));
    // The offset of the record after the last is also the length of the file, so this makes room
    // for the header and N records, filled with zeros.
    std::vector<std::uint8_t> bytes(recordOffset(count, block));
    const auto header = encodeCatalogueHeader({count, static_cast<std::uint16_t>(block)});
    std::copy(header.begin(), header.end(), bytes.begin());
    // The type byte follows the name: 1 for p2, 4 for p3 and 7 for p4. With a type of another
    // family the file would count as damaged.
    for (std::size_t k = 0; k < count; ++k) bytes[recordOffset(k, block) + section::nameLength] = 1 + 3 * file;
    // The file is replaced whole, so a count of 0 makes it empty again. The indexes are left as
    // they were.
    std::FILE* out = std::fopen(drive.hostPath(catalogueFilePath(file)).c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
    ASSERT_EQ(std::fclose(out), 0);
}

// Two numbers have to fit 16 bits: the N of each file and T, the sum of all three, which the
// indexes carry as their count. In the second case p3 would go from 0 to 1, but T from 65 535 to
// 65 536. In the third, one profile would still fit and the batch of two does not.
TEST_F(CatalogueTest, CountsPastTheirSixteenBitsAreRefusedAndChangeNothing) {
    struct Case {
        const char* what;
        std::size_t fakedFile;
        std::uint16_t fakedCount;
        section::ProfileType storedType;
    };
    for (const Case& c : {Case{"N of p2 at 65535", 0, 65535, 2}, Case{"T at 65535 by p2, storing into p3", 0, 65535, 5},
                          Case{"T at 65535 with a batch", 2, 65534, 1}}) {
        SCOPED_TRACE(c.what);
        fakeCount(drive, c.fakedFile, c.fakedCount);
        // The copy is of the file the batch would go into, which need not be the one with the
        // faked count.
        const auto before = fileBytes(catalogueFilePath(
            section::isProfileType(c.storedType) ? fileNumberOf(section::familyOf(c.storedType)) : 0));
        std::vector<StoredProfile> batch{makeProfile("X", c.storedType)};
        if (c.fakedCount == 65534) batch.push_back(makeProfile("Y", c.storedType));
        EXPECT_EQ(appendProfiles(drive, batch), appendCatalogueFailed);
        EXPECT_EQ(fileBytes(catalogueFilePath(fileNumberOf(section::familyOf(c.storedType)))), before);
        // Emptied again, or this file's count would add to T in the next case.
        fakeCount(drive, c.fakedFile, 0);
    }
    // One below the limit is stored: the indexes hold 65 535 entries.
    fakeCount(drive, 0, 65534);
    EXPECT_EQ(appendProfiles(drive, std::vector{makeProfile("LAST", 4)}), appendStored);
    // The indexes were not touched by fakeCount(), so a count of 65 534 + 1 shows that the store
    // builds them from the catalogue files, not from their old entries.
    EXPECT_EQ(countOf(fileBytes(nameIndexPath)), 65535);
}

// The header is N and then E, the size of the dimension block, which must be 72 in p3. In the last
// case two records need 4 + 2 * 202 = 408 bytes and the file has 7.
TEST_F(CatalogueTest, DamagedCatalogueFilesAreNotAppendedTo) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> p3;
    };
    const std::vector<Case> cases = {
        {"missing", {}},
        {"E of p2", {0, 0, 48, 0}},
        {"E of 0", {0, 0, 0, 0}},
        {"shorter than its header", {0, 0, 72}},
        {"shorter than its N records", {2, 0, 72, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty list stands for the missing file.
        if (c.p3.empty())
            std::filesystem::remove(drive.hostPath("\\varno\\p3.shp"));
        else
            writeFileBytes("\\varno\\p3.shp", c.p3);
        EXPECT_EQ(appendProfile(drive, makeProfile("I", 4)), appendCatalogueFailed);
        // The refused store must not create the missing file, nor mend or lengthen a damaged one.
        if (c.p3.empty())
            EXPECT_FALSE(std::filesystem::exists(drive.hostPath("\\varno\\p3.shp")));
        else
            EXPECT_EQ(fileBytes("\\varno\\p3.shp"), c.p3);
        EXPECT_EQ(rebuildIndexes(drive), rebuildFailed);
        EXPECT_FALSE(checkCatalogueFiles(drive).empty());
    }
}

TEST_F(CatalogueTest, ARecordOfAnotherFamilyFailsTheRebuildAndTheCheck) {
    store({makeProfile("T", 2)});
    auto p2 = fileBytes("\\varno\\p2.shp");
    // The 4 bytes of the header and the 20 of the name come before the type of the first record.
    p2[4 + 20] = 5;  // an I in the file of angles and Ts
    writeFileBytes("\\varno\\p2.shp", p2);
    EXPECT_EQ(rebuildIndexes(drive), rebuildFailed);
    const auto faults = checkCatalogueFiles(drive);
    // Exactly one fault: the record is reported, without further faults for the index entries that
    // point at it.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("p2.shp"), std::string::npos);
}

// After the count, a property entry takes 10 bytes, with the record offset at 0, the file number
// at 4 and the value at 6. A name entry also starts with the offset and has its name at 4. The
// positions in the cases are built from these, as 2 + 10 + 6 for the value of the second entry.
TEST_F(CatalogueTest, CheckNamesEachFaultOfTheIndexes) {
    store({makeProfile("A", 1, {{Property::A, 1}}), makeProfile("B", 4, {{Property::A, 2}})});
    struct Case {
        const char* what;
        const char* file;
        std::size_t at;
        std::vector<std::uint8_t> bytes;  // written at `at`
        const char* fault;
    };
    // The two name entries, B's before A's.
    std::vector<std::uint8_t> swappedNames(2 * nameEntrySize);
    for (std::size_t j = 0; j < 2; ++j) {
        // Both profiles are the first record of their file, at offset 4: B in file 1 and A in file
        // 0. The entries are thus true to their records, and their order is the one thing wrong.
        NameEntry entry{4, {}, static_cast<std::uint8_t>(1 - j)};
        entry.name[0] = static_cast<std::uint8_t>('B' - j);
        encodeNameEntry(entry, std::span(swappedNames).subspan(j * nameEntrySize).first<nameEntrySize>());
    }
    const std::vector<Case> cases = {
        {"file number 7", "\\varno\\a.ndx", 2 + 4, {7}, "file number 7"},
        {"offset off a record boundary", "\\varno\\a.ndx", 2, {5, 0, 0, 0}, "record offset 5"},
        {"value not the record's", "\\varno\\a.ndx", 2 + 6, {0, 0, 0x40, 0x40}, "value"},
        {"values out of order", "\\varno\\a.ndx", 2 + 10 + 6, {0, 0, 0, 0}, "order"},
        {"name not the record's", "\\varno\\name.ndx", 2 + 4, {'Z'}, "name"},
        {"names out of order", "\\varno\\name.ndx", 2, swappedNames, "out of name order"},
        {"T larger than the file", "\\varno\\iu.ndx", 0, {3, 0}, "bytes"},
        {"count other than the sum of N", "\\varno\\iv.ndx", 0, {1, 0}, "bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the damage of the case before, so that the faults found belong to this one.
        ASSERT_EQ(rebuildIndexes(drive), rebuildOk);
        auto bytes = fileBytes(c.file);
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + c.at);
        writeFileBytes(c.file, bytes);
        const auto faults = checkCatalogueFiles(drive);
        ASSERT_FALSE(faults.empty());
        // One changed value can cause several faults, for example a wrong value that also breaks
        // the order, so it is enough that one of them names the file and the expected fault.
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [&](const std::string& fault) {
            return fault.starts_with(std::string(c.file) + ":") && fault.find(c.fault) != std::string::npos;
        })) << faults[0];
    }
    std::filesystem::remove(drive.hostPath("\\varno\\sp.ndx"));
    writeFileBytes("\\varno\\wu.ndx", {});
    const auto faults = checkCatalogueFiles(drive);
    // The last case has left iv.ndx damaged, so the two faults are looked for in the list and its
    // length is not tested.
    EXPECT_NE(std::find(faults.begin(), faults.end(), "\\varno\\sp.ndx: missing"), faults.end());
    EXPECT_NE(std::find(faults.begin(), faults.end(), "\\varno\\wu.ndx: shorter than its 2-byte count"), faults.end());
}

// The sixteen files of the catalogue by DOS path.
using Files = std::map<std::string, std::vector<std::uint8_t>>;

// Begins with one profile in each catalogue file, so T is 3, and with A values of 1 to 3. The
// batch adds four more with A from 4 to 7. A test copies the files first and writes the copy back
// after each run, which lets many failures start from the same state.
class FailingStore : public CatalogueTest {
protected:
    FailingStore() {
        store({makeProfile("A", 1, {{Property::A, 1}}), makeProfile("B", 4, {{Property::A, 2}}),
               makeProfile("C", 8, {{Property::A, 3}})});
    }
    Files files() const {
        Files all;
        for (std::size_t f = 0; f < catalogueFileCount; ++f)
            all[std::string(catalogueFilePath(f))] = fileBytes(catalogueFilePath(f));
        for (std::size_t i = 0; i < indexFileCount; ++i)
            all[std::string(indexFilePath(i))] = fileBytes(indexFilePath(i));
        return all;
    }
    // Replaces the contents of the files in the copy. Other files, such as temporary ones left
    // over, are not removed.
    void writeFiles(const Files& all) const {
        for (const auto& [path, bytes] : all) writeFileBytes(path, bytes);
    }

    // A batch of all three families, two of them in p2.
    const std::vector<StoredProfile> batch = {
        makeProfile("D", 2, {{Property::A, 4}}), makeProfile("E", 5, {{Property::A, 5}}),
        makeProfile("F", 9, {{Property::A, 6}}), makeProfile("G", 3, {{Property::A, 7}})};
};

struct Operation {
    FileStep step;
    std::string path;
    // Gives both the equality that finds a failing operation and the order that lets an operation
    // be a key of std::map.
    auto operator<=>(const Operation&) const = default;
};

// Fails the operations given, each at its given occurrence (0 the first
// time it is asked for), and records every operation asked for.
class Faults {
public:
    // Without arguments nothing fails and the object merely records.
    explicit Faults(std::vector<std::pair<Operation, int>> failing = {}) : failing_(std::move(failing)) {}
    // The function returned holds a pointer to this object, which must therefore outlive the store
    // or rebuild it is passed to. Returning false makes the operation fail, true lets it go ahead.
    FileFaults seam() {
        return [this](const FileOperation& asked) {
            // The lock keeps the list and the counts together if operations are asked for from
            // several threads.
            const std::lock_guard lock(mutex_);
            const Operation operation{asked.step, std::string(asked.path)};
            asked_.push_back(operation);
            // Counted for each step and path separately, so an occurrence means the same whatever
            // is done to other files in between. The first time gives 0. Operations that are made
            // to fail are counted and recorded too.
            const int occurrence = seen_[operation]++;
            for (const auto& [failing, at] : failing_)
                if (failing == operation && (at < 0 || at == occurrence)) return false;
            return true;
        };
    }
    // Each operation with its occurrence.
    std::vector<std::pair<Operation, int>> asked() const {
        std::map<Operation, int> seen;
        std::vector<std::pair<Operation, int>> result;
        for (const Operation& operation : asked_) result.emplace_back(operation, seen[operation]++);
        return result;
    }

private:
    std::vector<std::pair<Operation, int>> failing_;  // occurrence -1: every time
    std::mutex mutex_;
    std::vector<Operation> asked_;
    std::map<Operation, int> seen_;
};

const char* stepName(FileStep step) {
    switch (step) {
        case FileStep::Open: return "open";
        case FileStep::Write: return "write";
        case FileStep::Flush: return "flush";
        case FileStep::Close: return "close";
        case FileStep::Rename: return "rename";
        case FileStep::Truncate: return "truncate";
    }
    return "?";
}

// A first run without faults lists the operations of a successful store; the batch is then stored
// once for each of them, with that one failing. The operations of taking back do not occur in a
// successful run, so they succeed here. The next test makes those fail.
TEST_F(FailingStore, ABatchFailingAtAnyOfItsFileOperationsStoresNothing) {
    const Files before = files();
    Faults recorder;
    ASSERT_EQ(appendProfiles(drive, batch, recorder.seam()), appendStored);
    const auto operations = recorder.asked();
    // Five operations for each of the 3 catalogue files and each of the 13 indexes make 80, and so
    // 80 failing runs. A step added to the store changes this number.
    ASSERT_EQ(operations.size(), 3u * 5 + indexFileCount * 5);  // records, counts; each index written and renamed
    writeFiles(before);

    for (const auto& [operation, occurrence] : operations) {
        SCOPED_TRACE(std::string(stepName(operation.step)) + " " + operation.path + " #" + std::to_string(occurrence));
        Faults faults({{operation, occurrence}});
        const StoreOutcome outcome = storeProfiles(drive, batch, faults.seam());
        EXPECT_EQ(outcome.result, appendCatalogueFailed);
        EXPECT_FALSE(outcome.indexesStale);
        // The comparison covers the lengths too, so records left behind beyond a count that was
        // put back would show.
        EXPECT_TRUE(files() == before);
        const auto faultsFound = checkCatalogueFiles(drive);  // temporary files left would be faults
        EXPECT_TRUE(faultsFound.empty()) << faultsFound.front();
        // Puts the files back even when this run left them changed, so one failure does not spread
        // to the runs after it.
        writeFiles(before);
    }
}

TEST_F(FailingStore, AFailureThatCannotBeTakenBackSaysWhatIsStored) {
    const Files before = files();
    struct Case {
        const char* what;
        std::vector<std::pair<Operation, int>> failing;
        int result;
        // How many profiles of the batch the count of each catalogue file still includes
        // afterwards, in the order p2, p3, p4.
        std::array<std::size_t, catalogueFileCount> kept;
        // Whether the indexes no longer match the catalogue files and need a rebuild.
        bool indexesStale;
        std::vector<StoredProfile> profiles = {};  // the fixture's batch when empty
    };
    // For a catalogue file, write 0 is the records, write 1 the raised count and write 2 the old
    // count put back. In the first case p2 has its new count when p3's fails and cannot get the
    // old one back, so it keeps D and G: kept is 2, 0, 0. The indexes are then made to agree with
    // that, which is why they are not stale although the result reports a failure.
    const std::vector<Case> cases = {
        {"p3's count fails, and so does putting p2's back",
         {{{FileStep::Write, "\\varno\\p3.shp"}, 1}, {{FileStep::Write, "\\varno\\p2.shp"}, 2}},
         appendIndexesFailed,
         {2, 0, 0},
         false},
        {"p4's count fails, and p2's and p3's cannot be truncated: their counts are put back",
         {{{FileStep::Write, "\\varno\\p4.shp"}, 1},
          {{FileStep::Truncate, "\\varno\\p2.shp"}, -1},
          {{FileStep::Truncate, "\\varno\\p3.shp"}, -1}},
         appendCatalogueFailed,
         {0, 0, 0},
         false},
        // After the indexes fail, p2's count is put back but not its length,
        // and p3's count not at all: p2 keeps nothing, p3 its one profile, so
        // the batch is not all kept, whatever file comes last.
        {"a batch of p2 and p3: an index fails, and neither file can be put back",
         {{{FileStep::Rename, "\\varno\\iu.ndx"}, 0},
          {{FileStep::Truncate, "\\varno\\p2.shp"}, -1},
          {{FileStep::Write, "\\varno\\p3.shp"}, 2}},
         appendIndexesFailed,
         {0, 1, 0},
         false,
         {makeProfile("D", 2, {{Property::A, 4}}), makeProfile("E", 5, {{Property::A, 5}})}},
        {"iu.ndx cannot be renamed, and a.ndx not be written again",
         {{{FileStep::Rename, "\\varno\\iu.ndx"}, 0}, {{FileStep::Open, "\\varno\\a.$$$"}, 1}},
         appendCatalogueFailed,
         {0, 0, 0},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Faults faults(c.failing);
        const StoreOutcome outcome = storeProfiles(drive, c.profiles.empty() ? batch : c.profiles, faults.seam());
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.kept, c.kept);
        EXPECT_EQ(outcome.indexesStale, c.indexesStale);
        // The counts on disk must bear out what the outcome says was kept.
        for (std::size_t f = 0; f < catalogueFileCount; ++f)
            EXPECT_EQ(countOf(fileBytes(catalogueFilePath(f))),
                      countOf(before.at(std::string(catalogueFilePath(f)))) + c.kept[f]);
        if (c.indexesStale) {
            // a.ndx, renamed before iu.ndx failed and not written again, holds the batch.
            for (std::size_t i = 0; i < indexFileCount; ++i)
                EXPECT_EQ(countOf(fileBytes(indexFilePath(i))), i == 0 ? 7 : 3) << indexFilePath(i);
            EXPECT_FALSE(checkCatalogueFiles(drive).empty());
            // The catalogue files themselves are whole, so a rebuild is enough to repair this.
            EXPECT_EQ(rebuildIndexes(drive), rebuildOk);
        }
        // Holds also where a file could not be truncated: records beyond N are ignored by the
        // rebuild and are no fault to the check.
        EXPECT_TRUE(checkCatalogueFiles(drive).empty());
        writeFiles(before);
    }
}

// One index that fails does not stop the others. With p2's count set to 0, T falls from 3 to 2, so
// a count of 3 marks the old index and 2 a new one. Each is written to a temporary file and then
// renamed, so the old one stays until its successor is complete.
TEST_F(FailingStore, ARebuildThatFailsLeavesEachIndexWholeOldOrNew) {
    const Files before = files();  // T = 3
    for (const std::string temporary : {"\\varno\\name.$$$", "\\varno\\liu.$$$"}) {
        SCOPED_TRACE(temporary);
        // A changed catalogue: p2's one profile taken back.
        auto p2 = before.at("\\varno\\p2.shp");
        // The low byte of the count, from 1 to 0. The record stays in the file but no longer
        // counts.
        p2[0] = 0;
        writeFileBytes("\\varno\\p2.shp", p2);
        Faults faults({{{FileStep::Close, temporary}, -1}});
        EXPECT_EQ(rebuildIndexes(drive, faults.seam()), rebuildFailed);
        for (std::size_t i = 0; i < indexFileCount; ++i) {
            const bool failed = temporaryIndexPath(indexFilePath(i)) == temporary;
            // The old index is still there and whole, not missing or half written.
            EXPECT_EQ(countOf(fileBytes(indexFilePath(i))), failed ? 3 : 2) << indexFilePath(i);
        }
        EXPECT_FALSE(std::filesystem::exists(drive.hostPath(temporary)));
        // The same rebuild without the fault brings the remaining index up to date.
        EXPECT_EQ(rebuildIndexes(drive), rebuildOk);
        EXPECT_TRUE(checkCatalogueFiles(drive).empty());
        writeFiles(before);
    }
}

TEST_F(CatalogueTest, LeftOverTemporaryIndexFilesAreFaultsUntilTheNextStoreOrRebuild) {
    // The plus turns each lambda into a plain function pointer; without it the two would have
    // different types and could not share one list.
    for (auto next :
         {+[](const platform::DosDrive& d) { return rebuildIndexes(d) == rebuildOk; },
          +[](const platform::DosDrive& d) { return appendProfile(d, makeProfile("X", 1)) == appendStored; }}) {
        writeFileBytes("\\varno\\a.$$$", {0, 0});
        // One file holds a valid empty index and the other nothing at all: being there is the
        // fault, whatever the contents.
        writeFileBytes("\\varno\\name.$$$", {});
        const auto faults = checkCatalogueFiles(drive);
        ASSERT_EQ(faults.size(), 2u);
        EXPECT_TRUE(faults[0].starts_with("\\varno\\a.$$$: a temporary index file left over")) << faults[0];
        EXPECT_TRUE(faults[1].starts_with("\\varno\\name.$$$: ")) << faults[1];
        EXPECT_TRUE(next(drive));
        EXPECT_TRUE(checkCatalogueFiles(drive).empty());
    }
}

// The failure here comes from the file system and not from a Faults object, so the store also
// meets a temporary path that it cannot clear away.
TEST_F(CatalogueTest, AnIndexThatCannotBeWrittenTakesTheStoreBack) {
    // A temporary path that is a directory, and one that cannot be removed.
    const auto blocked = drive.hostPath(temporaryIndexPath("\\varno\\wu.ndx"));
    std::filesystem::create_directories(blocked / "inside");
    EXPECT_EQ(appendProfile(drive, makeProfile("A", 1)), appendCatalogueFailed);
    // Back to the 4 bytes of the header, with N at 0 and E at 48: the appended record has been cut
    // off, not merely left uncounted.
    EXPECT_EQ(fileBytes("\\varno\\p2.shp"), (std::vector<std::uint8_t>{0, 0, 48, 0}));
    EXPECT_EQ(fileBytes("\\varno\\wu.ndx"), (std::vector<std::uint8_t>{0, 0}));
    const auto faults = checkCatalogueFiles(drive);
    EXPECT_EQ(faults.size(), 1u);  // the directory; no temporary file of the store is left
    std::filesystem::remove_all(blocked);
}

}  // namespace
}  // namespace lomi::catalogue
