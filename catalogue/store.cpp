#include "catalogue/store.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "catalogue/catalogue_files.h"
#include "catalogue/check.h"
#include "codec/byte_codec.h"

namespace lomi::catalogue {

namespace {

using platform::DosDrive;
using platform::DosFile;
using platform::LockMode;
using platform::LockStatus;

// The file operations that can fail, each asked of the fault seam first.
class Files {
public:
    Files(const DosDrive& drive, const FileFaults& faults) : drive_(drive), faults_(faults) {}

    const DosDrive& drive() const { return drive_; }

    bool open(DosFile& file, std::string_view path, std::string_view mode) const {
        return allowed(FileStep::Open, path) && file.open(drive_, path, mode);
    }
    bool write(DosFile& file, std::string_view path, std::span<const std::uint8_t> bytes) const {
        return allowed(FileStep::Write, path) && file.write(bytes.data(), bytes.size()) == bytes.size();
    }
    bool flush(DosFile& file, std::string_view path) const {
        return allowed(FileStep::Flush, path) && file.flushToDisk();
    }
    // The file is closed whatever the answer.
    bool close(DosFile& file, std::string_view path) const {
        const bool closed = file.close();
        return allowed(FileStep::Close, path) && closed;
    }
    bool rename(std::string_view from, std::string_view to) const {
        if (!allowed(FileStep::Rename, to)) return false;
        std::error_code error;
        std::filesystem::rename(drive_.hostPath(from), drive_.hostPath(to), error);
        return !error;
    }
    bool truncate(std::string_view path, std::uint64_t length) const {
        if (!allowed(FileStep::Truncate, path)) return false;
        std::error_code error;
        std::filesystem::resize_file(drive_.hostPath(path), length, error);
        return !error;
    }

    // Writes a whole file beside `path`, puts it on the disk and renames it
    // over `path`; the old file stays as it was when anything fails.
    bool replaceWhole(std::string_view path, std::span<const std::uint8_t> bytes) const {
        DosFile file;
        if (!allowed(FileStep::Open, path) || file.openReplacing(drive_, path, "wb")) return false;
        if (!write(file, path, bytes) || !allowed(FileStep::Flush, path) || !allowed(FileStep::Rename, path)) {
            file.discard();
            return false;
        }
        return file.commit() && file.close();
    }

private:
    bool allowed(FileStep step, std::string_view path) const { return !faults_ || faults_({step, path}); }

    const DosDrive& drive_;
    const FileFaults& faults_;
};

// Removes the temporary index files, whoever left them; a file that cannot
// be removed stays for check to report.
void removeTemporaries(const DosDrive& drive) {
    for (std::size_t i = 0; i < indexFileCount; ++i) {
        std::error_code error;
        std::filesystem::remove(drive.hostPath(temporaryIndexPath(indexFilePath(i))), error);
    }
}

// Property values as unsigned keys in index order: negative numbers below
// positive ones, NaN above every number.
std::uint32_t sortKey(float value) {
    if (value != value) return 0xFFFFFFFFu;
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

// Sorts `order` by `keys` (both permuted), equal keys keeping their order:
// three counting passes of eleven bits.
void radixSort(std::vector<std::uint32_t>& keys, std::vector<std::uint32_t>& order,
               std::vector<std::uint32_t>& scratchKeys, std::vector<std::uint32_t>& scratchOrder) {
    constexpr int digitBits = 11, passes = 3;
    constexpr std::uint32_t digitMask = (1u << digitBits) - 1;
    std::vector<std::uint32_t> counts(passes << digitBits);
    for (std::uint32_t key : keys)
        for (int pass = 0; pass < passes; ++pass)
            ++counts[(pass << digitBits) + ((key >> (digitBits * pass)) & digitMask)];
    for (int pass = 0; pass < passes; ++pass) {
        std::uint32_t* start = counts.data() + (pass << digitBits);
        const int shift = digitBits * pass;
        if (keys.empty() || start[(keys[0] >> shift) & digitMask] == keys.size()) continue;  // one digit only
        std::uint32_t sum = 0;
        for (std::uint32_t d = 0; d <= digitMask; ++d) sum += std::exchange(start[d], sum);
        for (std::size_t j = 0; j < keys.size(); ++j) {
            const std::uint32_t at = start[(keys[j] >> shift) & digitMask]++;
            scratchKeys[at] = keys[j];
            scratchOrder[at] = order[j];
        }
        keys.swap(scratchKeys);
        order.swap(scratchOrder);
    }
}

// A name as three big-endian numbers, so that comparing them compares the
// 20 bytes as unsigned bytes; the profile number breaks ties.
struct NameKey {
    std::uint64_t first = 0, second = 0;
    std::uint32_t last = 0, profile = 0;
    auto operator<=>(const NameKey&) const = default;
};

NameKey nameKey(std::span<const std::uint8_t> name, std::uint32_t profile) {
    auto bigEndian = [&](std::size_t from, std::size_t count) {
        std::uint64_t value = 0;
        for (std::size_t i = from; i < from + count; ++i) value = value << 8 | name[i];
        return value;
    };
    return {bigEndian(0, 8), bigEndian(8, 8), static_cast<std::uint32_t>(bigEndian(16, 4)), profile};
}

// What the thirteen indexes copy from the records, gathered in one pass in
// file order p2, p3, p4: where each record lies, its name and the twelve
// values.
struct Gathered {
    std::size_t total = 0;
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint8_t> fileNumbers;
    std::vector<NameKey> names;
    std::vector<std::uint32_t> values;  // the values' bits, index by index
};

Gathered gather(const Catalogues& profiles) {
    Gathered g;
    const std::size_t total = g.total = profiles.total;
    g.offsets.resize(total);
    g.fileNumbers.resize(total);
    g.names.resize(total);
    g.values.resize(propertyIndexCount * total);
    const auto indexes = propertyIndexes();
    std::size_t p = 0;
    for (std::size_t f = 0; f < catalogueFileCount; ++f) {
        const CatalogueContents& contents = profiles.contents[f];
        for (std::size_t k = 0; k < contents.count(); ++k, ++p) {
            codec::ByteReader record(contents.recordBytes(k));
            g.offsets[p] = contents.offsetOf(k);
            g.fileNumbers[p] = static_cast<std::uint8_t>(f);
            g.names[p] = nameKey(record.bytes(0, section::nameLength), static_cast<std::uint32_t>(p));
            for (std::size_t i = 0; i < propertyIndexCount; ++i)
                g.values[i * total + p] = record.u32(propertyValueOffset(indexes[i].property));
        }
    }
    return g;
}

std::vector<std::uint8_t> propertyIndexBytes(const Gathered& g, std::size_t index) {
    const std::size_t total = g.total;
    std::vector<std::uint8_t> bytes(indexHeaderSize + total * propertyEntrySize);
    const auto header = encodeIndexHeader(static_cast<std::uint16_t>(total));
    std::copy(header.begin(), header.end(), bytes.begin());
    std::vector<std::uint32_t> keys(total), order(total), scratchKeys(total), scratchOrder(total);
    const std::uint32_t* bits = g.values.data() + index * total;
    for (std::size_t j = 0; j < total; ++j) {
        keys[j] = sortKey(std::bit_cast<float>(bits[j]));
        order[j] = static_cast<std::uint32_t>(j);
    }
    radixSort(keys, order, scratchKeys, scratchOrder);
    for (std::size_t j = 0; j < total; ++j) {
        const std::uint32_t q = order[j];
        // The record's value bit for bit: a NaN keeps its payload.
        encodePropertyEntry(
            {g.offsets[q], g.fileNumbers[q], std::bit_cast<float>(bits[q])},
            std::span(bytes).subspan(indexHeaderSize + j * propertyEntrySize).first<propertyEntrySize>());
    }
    return bytes;
}

std::vector<std::uint8_t> nameIndexBytes(const Gathered& g, const Catalogues& profiles) {
    const std::size_t total = g.total;
    std::vector<NameKey> names = g.names;
    std::sort(names.begin(), names.end());
    std::vector<std::uint8_t> bytes(indexHeaderSize + total * nameEntrySize);
    const auto header = encodeIndexHeader(static_cast<std::uint16_t>(total));
    std::copy(header.begin(), header.end(), bytes.begin());
    for (std::size_t j = 0; j < total; ++j) {
        const std::uint32_t q = names[j].profile;
        NameEntry entry{g.offsets[q], {}, g.fileNumbers[q]};
        const auto name = profiles.contents[g.fileNumbers[q]].bytes.subspan(g.offsets[q], section::nameLength);
        std::copy(name.begin(), name.end(), entry.name.begin());
        encodeNameEntry(entry, std::span(bytes).subspan(indexHeaderSize + j * nameEntrySize).first<nameEntrySize>());
    }
    return bytes;
}

// Builds index `index`, writes it whole to its temporary file, puts it on
// the disk and renames it over the index file.
bool replaceIndex(const Files& files, const Gathered& g, const Catalogues& profiles, std::size_t index) {
    try {
        const std::vector<std::uint8_t> bytes =
            index < propertyIndexCount ? propertyIndexBytes(g, index) : nameIndexBytes(g, profiles);
        const std::string temporary = temporaryIndexPath(indexFilePath(index));
        DosFile file;
        if (!files.open(file, temporary, "wb")) return false;
        const bool onDisk = files.write(file, temporary, bytes) && files.flush(file, temporary);
        return files.close(file, temporary) && onDisk && files.rename(temporary, indexFilePath(index));
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Runs task(0) ... task(count - 1) on up to `count` threads; the calling
// thread takes part, and does them all when no thread can be started.
template <typename Task>
void inParallel(std::size_t count, const Task& task) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) task(i);
    };
    const std::size_t helpers = std::min<std::size_t>(count, std::max(1u, std::thread::hardware_concurrency())) - 1;
    std::vector<std::thread> threads;
    try {
        for (std::size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
    } catch (const std::exception&) {  // std::system_error, std::bad_alloc: fewer helpers
    }
    work();
    for (std::thread& thread : threads) thread.join();
}

struct Rebuild {
    bool ok = false;
    bool replacedAny = false;  // some index files hold the new state
};

// The thirteen indexes are built, written and renamed into place side by
// side; a failure leaves each index file whole, old or new.
// `known`: the catalogue files as they are on the disk, when the caller has
// them (a store that has just written them); otherwise they are read.
Rebuild rebuild(const Files& files, const Catalogues* known = nullptr) {
    removeTemporaries(files.drive());
    Catalogues read;
    if (!known && !readCatalogues(files.drive(), read).empty()) return {};
    const Catalogues& profiles = known ? *known : read;
    if (profiles.total > maxProfiles) return {};
    std::optional<Gathered> gathered;
    try {
        gathered = gather(profiles);
    } catch (const std::bad_alloc&) {
        return {};
    }
    std::array<bool, indexFileCount> replaced{};
    inParallel(indexFileCount, [&](std::size_t i) { replaced[i] = replaceIndex(files, *gathered, profiles, i); });
    const bool ok = std::find(replaced.begin(), replaced.end(), false) == replaced.end();
    if (!ok) removeTemporaries(files.drive());
    return {ok, std::find(replaced.begin(), replaced.end(), true) != replaced.end()};
}

// A catalogue file as it was before a store.
struct Before {
    CatalogueHeader header;
    std::uint64_t length = 0;
    bool touched = false;  // the store has written to it
};

// Puts a catalogue file back to its count, then to its length (bytes past
// the last counted record are harmless meanwhile).
bool restore(const Files& files, std::size_t f, const Before& before) {
    const std::string_view path = catalogueFilePath(f);
    DosFile file;
    if (!files.open(file, path, "r+b")) return false;
    const auto header = encodeCatalogueHeader(before.header);
    const bool restored = file.seek(0) && files.write(file, path, std::span(header).first(2)) &&
                          files.flush(file, path) && files.truncate(path, before.length) && files.flush(file, path);
    return files.close(file, path) && restored;
}

// The count N a catalogue file holds now, read back.
std::optional<std::size_t> countNow(const DosDrive& drive, std::size_t f) {
    DosFile file;
    std::array<std::uint8_t, catalogueHeaderSize> bytes{};
    if (!file.open(drive, catalogueFilePath(f), "rb") || file.read(bytes.data(), bytes.size()) != bytes.size())
        return std::nullopt;
    (void)file.close();  // read only
    const std::optional<CatalogueHeader> header = decodeCatalogueHeader(bytes);
    if (!header) return std::nullopt;
    return header->count;
}

// Takes a failed store back: every catalogue file written to is put back
// as it was, and the indexes are rebuilt when any were replaced (or when a
// file could not be put back, so that they show what it holds).
StoreOutcome takeBack(const Files& files, std::array<DosFile, catalogueFileCount>& open,
                      const std::array<Before, catalogueFileCount>& before,
                      const std::array<std::vector<const StoredProfile*>, catalogueFileCount>& added,
                      bool indexesReplaced) {
    StoreOutcome outcome;
    bool anyKept = false, allKept = true;
    for (std::size_t f = 0; f < catalogueFileCount; ++f) {
        (void)open[f].close();  // the store has failed either way; the file is put back below
        if (!before[f].touched) {
            if (!added[f].empty()) allKept = false;
            continue;
        }
        if (restore(files, f, before[f])) {
            allKept = false;
            continue;
        }
        const std::optional<std::size_t> count = countNow(files.drive(), f);
        if (!count || *count < before[f].header.count || *count > before[f].header.count + added[f].size()) {
            outcome.unknown[f] = true;
            anyKept = true;
            allKept = false;
            continue;
        }
        outcome.kept[f] = *count - before[f].header.count;
        anyKept = anyKept || outcome.kept[f] > 0;
        allKept = allKept && outcome.kept[f] == added[f].size();
    }
    if (indexesReplaced || anyKept) outcome.indexesStale = !rebuild(files).ok;
    if (!anyKept)
        outcome.result = appendCatalogueFailed;
    else
        outcome.result = allKept && !outcome.indexesStale ? appendStored : appendIndexesFailed;
    return outcome;
}

// Why a record of a family's catalogue file cannot be kept; empty when it
// checks. `bytes` are the record and its dimension block.
std::string recordFault(section::Family family, std::span<const std::uint8_t> bytes) {
    if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; })) return "zero-filled";
    const std::uint8_t type = bytes[section::nameLength];
    if (!section::isProfileType(type)) return "type " + std::to_string(type) + " is no profile type";
    if (section::familyOf(type) != family)
        return "type " + std::to_string(type) + " belongs to " +
               std::string(section::familyName(section::familyOf(type)));
    section::ProfileRecord record;
    if (section::decodeRecord(bytes, record) != section::RecordStatus::Ok) return "the record cannot be read";
    const auto dimensions = decodeDimensionBlock(family, bytes.subspan(section::recordSize));
    if (!dimensions) return "the dimension block cannot be read";
    for (std::size_t i = 0; i < section::dimensionCount(family); ++i)
        if (!std::isfinite(dimensions->values[i]) || dimensions->values[i] < 0)
            return "dimension " + std::to_string(i + 1) + " is no length";
    return {};
}

void noteDropped(RepairedFile& file, std::size_t k, std::string why) {
    if (!file.dropped.empty() && file.dropped.back().last + 1 == k && file.dropped.back().why == why) {
        file.dropped.back().last = k;
        return;
    }
    file.dropped.push_back({.first = k, .last = k, .why = std::move(why)});
}

// Salvages one catalogue file into `kept` (a whole file: header and records);
// false when it is sound as it is.
bool salvage(std::size_t f, const std::vector<std::uint8_t>& bytes, RepairedFile& report,
             std::vector<std::uint8_t>& kept) {
    const section::Family family = familyOfFile(f);
    const std::size_t block = dimensionBlockSize(family);
    const std::size_t size = catalogueRecordSize(block);
    const std::optional<CatalogueHeader> header = decodeCatalogueHeader(bytes);
    report.counted = header ? header->count : 0;
    // A wrong E cannot say where the records lie: the family's E can.
    const std::size_t present = bytes.size() < catalogueHeaderSize ? 0 : (bytes.size() - catalogueHeaderSize) / size;
    kept.assign(catalogueHeaderSize, 0);
    for (std::size_t k = 0; k < report.counted; ++k) {
        if (k >= present) {
            noteDropped(report, k, "past the end of the file");
            continue;
        }
        const auto record = std::span(bytes).subspan(recordOffset(k, block), size);
        std::string why = recordFault(family, record);
        if (!why.empty()) {
            noteDropped(report, k, std::move(why));
            continue;
        }
        kept.insert(kept.end(), record.begin(), record.end());
        ++report.kept;
    }
    const auto head =
        encodeCatalogueHeader({static_cast<std::uint16_t>(report.kept), static_cast<std::uint16_t>(block)});
    std::copy(head.begin(), head.end(), kept.begin());
    return !header || header->dimensionBlock != block || !report.dropped.empty();
}

RepairOutcome repairLocked(const Files& files) {
    RepairOutcome outcome;
    for (std::size_t f = 0; f < catalogueFileCount; ++f) {
        RepairedFile& report = outcome.files[f];
        report.fileNumber = f;
        std::vector<std::uint8_t> bytes, kept;
        report.read = readWholeFile(files.drive(), catalogueFilePath(f), bytes);
        if (report.read != ReadStatus::Ok) {
            outcome.written = false;
            continue;
        }
        if (!salvage(f, bytes, report, kept)) continue;
        report.rewritten = files.replaceWhole(catalogueFilePath(f), kept);
        outcome.written = outcome.written && report.rewritten;
    }
    outcome.rebuilt = rebuild(files).ok;
    return outcome;
}

// Whether every index counts the profiles of the catalogue files and holds
// their entries; read under the lock.
bool indexesInStep(const DosDrive& drive) {
    std::size_t total = 0;
    bool current = true;
    for (std::size_t f = 0; f < catalogueFileCount && current; ++f) {
        const std::optional<std::size_t> count = countNow(drive, f);
        if (count)
            total += *count;
        else
            current = false;
    }
    for (std::size_t i = 0; i < indexFileCount && current; ++i) {
        DosFile file;
        std::array<std::uint8_t, indexHeaderSize> bytes{};
        if (!file.open(drive, indexFilePath(i), "rb") || file.read(bytes.data(), bytes.size()) != bytes.size()) {
            current = false;
            break;
        }
        const std::size_t count = codec::ByteReader(bytes).u16(0);
        const std::size_t entry = i < propertyIndexCount ? propertyEntrySize : nameEntrySize;
        current = count == total && file.length() == static_cast<std::int64_t>(indexHeaderSize + count * entry);
        (void)file.close();  // read only
    }
    return current;
}

StoreOutcome storeLocked(const Files& files, std::span<const StoredProfile> profiles) {
    const DosDrive& drive = files.drive();
    StoreOutcome refused;
    refused.result = appendCatalogueFailed;
    std::array<std::vector<const StoredProfile*>, catalogueFileCount> added;
    for (const StoredProfile& profile : profiles) {
        if (!section::isProfileType(profile.record.type)) return refused;
        const section::Family family = section::familyOf(profile.record.type);
        if (profile.dimensions.family != family) return refused;
        added[fileNumberOf(family)].push_back(&profile);
    }
    // Appended to, a damaged catalogue would fail in the rebuild at the end
    // or hide the new records behind bad ones: it is refused whole. The
    // files read here, with the new records, feed the rebuild.
    Catalogues catalogues;
    refused.damaged = readCatalogues(drive, catalogues);
    if (!refused.damaged.empty()) return refused;

    // Every file is checked before any is written, so that a refusal leaves
    // all of them as they were.
    std::array<DosFile, catalogueFileCount> open;
    std::array<Before, catalogueFileCount> before{};
    std::size_t total = 0;
    for (std::size_t f = 0; f < catalogueFileCount; ++f) {
        const bool writing = !added[f].empty();
        DosFile& file = open[f];
        // A file that is not written to is read by the rebuild at the end.
        if (!file.open(drive, catalogueFilePath(f), writing ? "r+b" : "rb")) return refused;
        std::array<std::uint8_t, catalogueHeaderSize> bytes{};
        const bool read = file.read(bytes.data(), bytes.size()) == bytes.size();
        const std::optional<CatalogueHeader> header = decodeCatalogueHeader(bytes);
        if (!read || !header) return refused;
        before[f].header = *header;
        total += header->count;
        if (!writing) {
            (void)file.close();  // read only
            continue;
        }
        const std::int64_t length = file.length();
        if (header->dimensionBlock != dimensionBlockSize(familyOfFile(f))) return refused;
        if (length < static_cast<std::int64_t>(recordOffset(header->count, header->dimensionBlock))) return refused;
        if (header->count + added[f].size() > maxProfiles) return refused;
        before[f].length = static_cast<std::uint64_t>(length);
    }
    if (total + profiles.size() > maxProfiles) return refused;

    // The records of every file reach the disk before any count that makes
    // them part of a file.
    for (std::size_t f = 0; f < catalogueFileCount; ++f) {
        if (added[f].empty()) continue;
        const std::string_view path = catalogueFilePath(f);
        const std::size_t block = before[f].header.dimensionBlock;
        const std::size_t size = catalogueRecordSize(block);
        std::vector<std::uint8_t> bytes(added[f].size() * size);
        for (std::size_t k = 0; k < added[f].size(); ++k) {
            const auto record = std::span(bytes).subspan(k * size, size);
            section::encodeRecord(added[f][k]->record, record.first<section::recordSize>());
            encodeDimensionBlock(added[f][k]->dimensions, record.subspan(section::recordSize));
        }
        before[f].touched = true;
        if (!open[f].seek(static_cast<std::int64_t>(recordOffset(before[f].header.count, block))) ||
            !files.write(open[f], path, bytes) || !files.flush(open[f], path))
            return takeBack(files, open, before, added, false);
        std::vector<std::uint8_t>& held = catalogues.bytes[f];
        held.resize(recordOffset(before[f].header.count, block));  // bytes past the last count are overwritten
        held.insert(held.end(), bytes.begin(), bytes.end());
    }
    for (std::size_t f = 0; f < catalogueFileCount; ++f) {
        if (added[f].empty()) continue;
        const std::string_view path = catalogueFilePath(f);
        CatalogueHeader header = before[f].header;
        header.count = static_cast<std::uint16_t>(header.count + added[f].size());
        const auto count = encodeCatalogueHeader(header);
        if (!open[f].seek(0) || !files.write(open[f], path, std::span(count).first(2)) || !files.flush(open[f], path) ||
            !files.close(open[f], path))
            return takeBack(files, open, before, added, false);
        std::copy(count.begin(), count.begin() + 2, catalogues.bytes[f].begin());
    }

    // What the files hold now, checked again as the rebuild's read would.
    catalogues.total = 0;
    bool known = true;
    for (std::size_t f = 0; f < catalogueFileCount && known; ++f) {
        known = checkCatalogue(familyOfFile(f), catalogues.bytes[f], catalogues.contents[f]) == CatalogueFault::None;
        catalogues.total += catalogues.contents[f].count();
    }
    const Rebuild rebuilt = rebuild(files, known ? &catalogues : nullptr);
    if (!rebuilt.ok) return takeBack(files, open, before, added, rebuilt.replacedAny);
    return {};
}

}  // namespace

StoreOutcome storeProfiles(const DosDrive& drive, std::span<const StoredProfile> profiles, const FileFaults& faults,
                           const platform::LockPatience& patience) {
    platform::HostFileLock lock;
    const LockStatus status = lockCatalogue(drive, LockMode::Exclusive, patience, lock);
    if (status != LockStatus::Held) {
        StoreOutcome refused;
        refused.result = appendCatalogueFailed;
        refused.busy = status == LockStatus::TimedOut;
        return refused;
    }
    return storeLocked(Files(drive, faults), profiles);
}

int rebuildIndexes(const DosDrive& drive, const FileFaults& faults, const platform::LockPatience& patience) {
    platform::HostFileLock lock;
    const LockStatus status = lockCatalogue(drive, LockMode::Exclusive, patience, lock);
    if (status != LockStatus::Held) return status == LockStatus::TimedOut ? rebuildBusy : rebuildFailed;
    return rebuild(Files(drive, faults)).ok ? rebuildOk : rebuildFailed;
}

IndexState rebuildIfStale(const DosDrive& drive, const FileFaults& faults, const platform::LockPatience& patience) {
    bool rebuilt = false;
    // A store between the look and the rebuild leaves the indexes in step
    // itself; a few rounds settle any race.
    constexpr int rounds = 4;
    for (int round = 0; round < rounds; ++round) {
        platform::HostFileLock lock;
        const LockStatus shared = lockCatalogue(drive, LockMode::Shared, patience, lock);
        if (shared == LockStatus::TimedOut) return IndexState::Busy;
        if (indexesInStep(drive)) return rebuilt ? IndexState::Rebuilt : IndexState::Current;
        lock.release();
        const LockStatus exclusive = lockCatalogue(drive, LockMode::Exclusive, patience, lock);
        if (exclusive == LockStatus::TimedOut) return IndexState::Busy;
        if (exclusive == LockStatus::Failed) return IndexState::RebuildFailed;
        if (indexesInStep(drive)) continue;
        if (!rebuild(Files(drive, faults)).ok) return IndexState::RebuildFailed;
        rebuilt = true;
    }
    return IndexState::RebuildFailed;
}

RepairOutcome repairCatalogue(const DosDrive& drive, const FileFaults& faults, const platform::LockPatience& patience) {
    platform::HostFileLock lock;
    const LockStatus status = lockCatalogue(drive, LockMode::Exclusive, patience, lock);
    if (status != LockStatus::Held) {
        RepairOutcome refused;
        refused.busy = status == LockStatus::TimedOut;
        refused.written = false;
        return refused;
    }
    return repairLocked(Files(drive, faults));
}

int appendProfiles(const DosDrive& drive, std::span<const StoredProfile> profiles, const FileFaults& faults) {
    return storeProfiles(drive, profiles, faults).result;
}

int appendProfile(const DosDrive& drive, const StoredProfile& profile) {
    return appendProfiles(drive, std::span(&profile, 1));
}

}  // namespace lomi::catalogue
