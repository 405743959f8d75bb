#include "catalogue/store.h"

#include <algorithm>
#include <array>
#include <bit>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "catalogue/catalogue_files.h"
#include "catalogue/check.h"
#include "codec/byte_codec.h"

namespace lomi::catalogue {

namespace {

using platform::DosDrive;
using platform::DosFile;

// Writes the bytes to the temporary file beside `path`, puts them on the
// disk and renames the temporary file over `path`.
bool replaceFile(const DosDrive& drive, std::string_view path, std::span<const std::uint8_t> bytes,
                 std::size_t indexNumber, const BeforeRename& beforeRename) {
    const std::string temporary = temporaryIndexPath(path);
    DosFile file;
    if (!file.open(drive, temporary, "wb")) return false;
    const bool written = file.write(bytes.data(), bytes.size()) == bytes.size();
    const bool onDisk = written && file.flushToDisk();
    if (!file.close() || !onDisk) return false;
    if (beforeRename && !beforeRename(indexNumber)) return false;
    std::error_code error;
    std::filesystem::rename(drive.hostPath(temporary), drive.hostPath(path), error);
    return !error;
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

}  // namespace

std::string temporaryIndexPath(std::string_view indexPath) {
    std::string temporary(indexPath.substr(0, indexPath.rfind('.')));
    temporary += ".$$$";
    return temporary;
}

int rebuildIndexes(const DosDrive& drive, const BeforeRename& beforeRename) {
    Catalogues profiles;
    if (!readCatalogues(drive, profiles).empty() || profiles.total > maxProfiles) return rebuildFailed;
    const std::size_t total = profiles.total;

    // One pass over the records, in file order p2, p3, p4, gathers what the
    // thirteen indexes copy: where each record lies, its name and the
    // twelve values.
    std::vector<std::uint32_t> offsets(total);
    std::vector<std::uint8_t> fileNumbers(total);
    std::vector<NameKey> names(total);
    std::vector<std::uint32_t> values(propertyIndexCount * total);  // the values' bits, index by index
    const auto indexes = propertyIndexes();
    std::size_t p = 0;
    for (std::size_t f = 0; f < catalogueFileCount; ++f) {
        const CatalogueContents& contents = profiles.contents[f];
        for (std::size_t k = 0; k < contents.count(); ++k, ++p) {
            codec::ByteReader record(contents.recordBytes(k));
            offsets[p] = contents.offsetOf(k);
            fileNumbers[p] = static_cast<std::uint8_t>(f);
            names[p] = nameKey(record.bytes(0, section::nameLength), static_cast<std::uint32_t>(p));
            for (std::size_t i = 0; i < propertyIndexCount; ++i)
                values[i * total + p] = record.u32(propertyValueOffset(indexes[i].property));
        }
    }

    std::vector<std::uint8_t> bytes(indexHeaderSize + total * propertyEntrySize);
    const auto header = encodeIndexHeader(static_cast<std::uint16_t>(total));
    std::copy(header.begin(), header.end(), bytes.begin());
    std::vector<std::uint32_t> keys(total), order(total), scratchKeys(total), scratchOrder(total);
    for (std::size_t i = 0; i < propertyIndexCount; ++i) {
        const std::uint32_t* bits = values.data() + i * total;
        for (std::size_t j = 0; j < total; ++j) {
            keys[j] = sortKey(std::bit_cast<float>(bits[j]));
            order[j] = static_cast<std::uint32_t>(j);
        }
        radixSort(keys, order, scratchKeys, scratchOrder);
        for (std::size_t j = 0; j < total; ++j) {
            const std::uint32_t q = order[j];
            // The record's value bit for bit: a NaN keeps its payload.
            encodePropertyEntry(
                {offsets[q], fileNumbers[q], std::bit_cast<float>(bits[q])},
                std::span(bytes).subspan(indexHeaderSize + j * propertyEntrySize).first<propertyEntrySize>());
        }
        if (!replaceFile(drive, indexes[i].path, bytes, i, beforeRename)) return rebuildFailed;
    }

    std::sort(names.begin(), names.end());
    bytes.assign(indexHeaderSize + total * nameEntrySize, 0);
    std::copy(header.begin(), header.end(), bytes.begin());
    for (std::size_t j = 0; j < total; ++j) {
        const std::uint32_t q = names[j].profile;
        NameEntry entry{offsets[q], {}, fileNumbers[q]};
        const auto name = profiles.contents[fileNumbers[q]].bytes.subspan(offsets[q], section::nameLength);
        std::copy(name.begin(), name.end(), entry.name.begin());
        encodeNameEntry(entry, std::span(bytes).subspan(indexHeaderSize + j * nameEntrySize).first<nameEntrySize>());
    }
    if (!replaceFile(drive, nameIndexPath, bytes, propertyIndexCount, beforeRename)) return rebuildFailed;
    return rebuildOk;
}

int appendProfiles(const DosDrive& drive, std::span<const StoredProfile> profiles, const BeforeRename& beforeRename) {
    std::array<std::vector<const StoredProfile*>, catalogueFileCount> added;
    for (const StoredProfile& profile : profiles) {
        if (!section::isProfileType(profile.record.type)) return appendCatalogueFailed;
        const section::Family family = section::familyOf(profile.record.type);
        if (profile.dimensions.family != family) return appendCatalogueFailed;
        added[fileNumberOf(family)].push_back(&profile);
    }

    // Every file is checked before any is written, so that a refusal leaves
    // all of them as they were.
    std::array<DosFile, catalogueFileCount> files;
    std::array<CatalogueHeader, catalogueFileCount> headers{};
    std::size_t total = 0;
    for (std::size_t f = 0; f < catalogueFileCount; ++f) {
        const bool writing = !added[f].empty();
        DosFile& file = files[f];
        if (!file.open(drive, catalogueFilePath(f), writing ? "r+b" : "rb")) {
            if (writing) return appendCatalogueFailed;
            continue;  // the rebuild will report it
        }
        std::array<std::uint8_t, catalogueHeaderSize> bytes{};
        const bool read = file.read(bytes.data(), bytes.size()) == bytes.size();
        const std::optional<CatalogueHeader> header = decodeCatalogueHeader(bytes);
        if (!read || !header) {
            if (writing) return appendCatalogueFailed;
            continue;
        }
        headers[f] = *header;
        total += header->count;
        if (!writing) continue;
        if (header->dimensionBlock != dimensionBlockSize(familyOfFile(f))) return appendCatalogueFailed;
        if (file.length() < static_cast<std::int64_t>(recordOffset(header->count, header->dimensionBlock)))
            return appendCatalogueFailed;
        if (header->count + added[f].size() > maxProfiles) return appendCatalogueFailed;
    }
    if (total + profiles.size() > maxProfiles) return appendCatalogueFailed;

    // When a later file of a batch fails, the files already stored keep
    // their profiles and the indexes are rebuilt to show them.
    bool anyStored = false;
    auto failed = [&] {
        for (DosFile& file : files) (void)file.close();  // nothing more was written to them
        if (anyStored) (void)rebuildIndexes(drive);      // the store has failed either way
        return appendCatalogueFailed;
    };
    for (std::size_t f = 0; f < catalogueFileCount; ++f) {
        if (added[f].empty()) continue;
        DosFile& file = files[f];
        const std::size_t block = headers[f].dimensionBlock;
        const std::size_t size = catalogueRecordSize(block);
        std::vector<std::uint8_t> bytes(added[f].size() * size);
        for (std::size_t k = 0; k < added[f].size(); ++k) {
            const auto record = std::span(bytes).subspan(k * size, size);
            section::encodeRecord(added[f][k]->record, record.first<section::recordSize>());
            encodeDimensionBlock(added[f][k]->dimensions, record.subspan(section::recordSize));
        }
        // The records reach the disk before the count that makes them part
        // of the file.
        if (!file.seek(static_cast<std::int64_t>(recordOffset(headers[f].count, block))) ||
            file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flushToDisk())
            return failed();
        CatalogueHeader header = headers[f];
        header.count = static_cast<std::uint16_t>(header.count + added[f].size());
        const auto count = encodeCatalogueHeader(header);
        if (!file.seek(0) || file.write(count.data(), 2) != 2 || !file.flushToDisk() || !file.close()) return failed();
        anyStored = true;
    }
    for (DosFile& file : files) (void)file.close();  // the files only read
    return rebuildIndexes(drive, beforeRename) == rebuildOk ? appendStored : appendIndexesFailed;
}

int appendProfile(const DosDrive& drive, const StoredProfile& profile) {
    return appendProfiles(drive, std::span(&profile, 1));
}

}  // namespace lomi::catalogue
