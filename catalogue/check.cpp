/*
 * Compares the catalogue files and their indexes with one another and returns one line of text per
 * fault; it repairs nothing. checkCatalogueFiles takes the shared lock, has readCatalogues load
 * and check the three catalogue files, looks for leftover temporary files, and only then runs
 * checkIndex on each index. Those index checks resolve every entry through namedRecord against the
 * catalogues already in memory, so they depend on all three having loaded without fault. An empty
 * result means that no fault was found.
 */
#include "catalogue/check.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>

#include "catalogue/catalogue_files.h"
#include "codec/byte_codec.h"

namespace lomi::catalogue {

namespace {

using platform::DosDrive;
using platform::DosFile;

std::string fault(std::string_view path, std::string_view what) {
    std::string line(path);
    line += ": ";
    line.append(what);
    return line;
}

// The record an index entry names, or a description of why it names none.
std::optional<std::span<const std::uint8_t>> namedRecord(const Catalogues& catalogues, std::uint32_t offset,
                                                         std::uint8_t fileNumber, std::vector<std::vector<bool>>& seen,
                                                         std::string& why) {
    // The number comes straight from the index file and selects an array element next, so it has
    // to be checked first.
    if (fileNumber >= catalogueFileCount) {
        why = "catalogue file number " + std::to_string(fileNumber) + " is not 0 to 2";
        return std::nullopt;
    }
    const CatalogueContents& contents = catalogues.contents[fileNumber];
    const auto k = recordNumberAt(offset, contents.count(), contents.header.dimensionBlock);
    if (!k) {
        why = "record offset " + std::to_string(offset) + " is not a record of " +
              std::string(catalogueFilePath(fileNumber));
        return std::nullopt;
    }
    // Refusing repeats makes the count meaningful: when T equals the sum of N and no entry is
    // refused, every record is indexed exactly once.
    if (seen[fileNumber][*k]) {
        why = "a second entry for record " + std::to_string(*k) + " of " + std::string(catalogueFilePath(fileNumber));
        return std::nullopt;
    }
    seen[fileNumber][*k] = true;
    return contents.recordBytes(*k);
}

// Faults in the file's size end the check, while faults in single entries are collected and the
// scan goes on. `valueOffset` is used only for property indexes; the name index passes 0.
void checkIndex(const DosDrive& drive, const Catalogues& catalogues, std::string_view path, bool byName,
                std::size_t valueOffset, std::vector<std::string>& faults) {
    std::vector<std::uint8_t> bytes;
    const ReadStatus status = readWholeFile(drive, path, bytes);
    if (status != ReadStatus::Ok) {
        faults.push_back(fault(path, status == ReadStatus::Missing ? "missing" : "cannot be read"));
        return;
    }
    codec::ByteReader reader(bytes);
    const std::size_t count = reader.u16(0);
    if (!reader.ok()) {
        faults.push_back(fault(path, "shorter than its 2-byte count"));
        return;
    }
    const std::size_t entrySize = byName ? nameEntrySize : propertyEntrySize;
    // Three entries need 2 + 3 * 10 = 32 bytes in a property index and 2 + 3 * 26 = 80 in the name
    // index. The exact match keeps the entry loop inside the buffer.
    const std::size_t expected = indexHeaderSize + count * entrySize;
    if (bytes.size() != expected) {
        faults.push_back(fault(path, "holds " + std::to_string(bytes.size()) + " bytes, its count T = " +
                                         std::to_string(count) + " needs " + std::to_string(expected)));
        return;
    }
    // No return here: the size agrees with T, so the entries can still be read and checked one by
    // one.
    if (count != catalogues.total)
        faults.push_back(
            fault(path, "T = " + std::to_string(count) + " is not the sum of N, " + std::to_string(catalogues.total)));

    std::vector<std::vector<bool>> seen(catalogueFileCount);
    // One flag per counted record, matching the range of record numbers that recordNumberAt can
    // return.
    for (std::size_t f = 0; f < catalogueFileCount; ++f) seen[f].assign(catalogues.contents[f].count(), false);
    std::optional<float> previousValue;
    std::optional<std::array<std::uint8_t, section::nameLength>> previousName;
    for (std::size_t j = 0; j < count; ++j) {
        const auto entryBytes = std::span<const std::uint8_t>(bytes).subspan(indexHeaderSize + j * entrySize);
        std::string why;
        const std::string entry = "entry " + std::to_string(j) + ": ";
        if (byName) {
            const NameEntry e = decodeNameEntry(entryBytes.first<nameEntrySize>());
            const auto record = namedRecord(catalogues, e.recordOffset, e.fileNumber, seen, why);
            if (!record) {
                faults.push_back(fault(path, entry + why));
            } else if (std::memcmp(record->data(), e.name.data(), section::nameLength) != 0) {
                faults.push_back(fault(path, entry + "the name is not its record's"));
            }
            // Order is judged between neighbours even if an entry names no record. Equal names
            // pass in either order.
            if (previousName && nameBefore(e.name, *previousName))
                faults.push_back(fault(path, entry + "out of name order"));
            previousName = e.name;
        } else {
            const PropertyEntry e = decodePropertyEntry(entryBytes.first<propertyEntrySize>());
            const auto record = namedRecord(catalogues, e.recordOffset, e.fileNumber, seen, why);
            if (!record) {
                faults.push_back(fault(path, entry + why));
            } else {
                // Compares the raw 32 bits rather than floats: a NaN would differ from its own
                // exact copy, and 0 and -0 would pass as the same.
                const std::uint32_t stored = codec::ByteReader(*record).u32(valueOffset);
                const std::uint32_t copied = codec::ByteReader(entryBytes).u32(6);
                if (stored != copied) faults.push_back(fault(path, entry + "the value is not its record's"));
            }
            if (previousValue && valueBefore(e.value, *previousValue))
                faults.push_back(fault(path, entry + "out of value order"));
            // Updated even after an order fault, so for 1, 9, 3, 4 only the 3 is reported.
            previousValue = e.value;
        }
    }
}

}  // namespace

// Goes on past a faulty file so that one call reports on all three. The total is added to, not
// reset, so pass a fresh `catalogues`; after a fault it covers only the files that passed.
std::vector<CatalogueFileFault> readCatalogues(const DosDrive& drive, Catalogues& catalogues) {
    std::vector<CatalogueFileFault> faults;
    for (std::size_t f = 0; f < catalogueFileCount; ++f) {
        const ReadStatus status = readWholeFile(drive, catalogueFilePath(f), catalogues.bytes[f]);
        if (status != ReadStatus::Ok) {
            faults.push_back({f, status});
            continue;
        }
        std::size_t record = 0;
        const CatalogueFault found =
            checkCatalogue(familyOfFile(f), catalogues.bytes[f], catalogues.contents[f], &record);
        if (found != CatalogueFault::None) {
            // `record` stays 0 unless the fault is BadType, the one case in which checkCatalogue
            // sets it.
            faults.push_back({f, ReadStatus::Ok, found, record});
            continue;
        }
        catalogues.total += catalogues.contents[f].count();
    }
    return faults;
}

std::vector<std::string> checkCatalogueFiles(const DosDrive& drive, const platform::LockPatience& patience) {
    std::vector<std::string> faults;
    // Declared at function level so that it outlives every read below, the indexes included;
    // otherwise a store could fall between reading the catalogues and reading their indexes.
    platform::HostFileLock lock;
    // Without a lock file (a folder nobody may write) nobody changes the files either.
    if (lockCatalogue(drive, platform::LockMode::Shared, patience, lock) == platform::LockStatus::TimedOut)
        return {fault(platform::dataFolderPath, "another process keeps the catalogue locked; nothing was checked")};
    Catalogues catalogues;
    const std::vector<CatalogueFileFault> faultyFiles = readCatalogues(drive, catalogues);
    for (const CatalogueFileFault& file : faultyFiles) {
        const std::string_view path = catalogueFilePath(file.fileNumber);
        if (file.read != ReadStatus::Ok) {
            faults.push_back(fault(path, file.read == ReadStatus::Missing ? "missing" : "cannot be read"));
            continue;
        }
        std::string what(describe(file.fault));
        if (file.fault == CatalogueFault::BadType) what += " (record " + std::to_string(file.record) + ")";
        what += "; lomi-catalogue repair keeps its sound records";
        faults.push_back(fault(path, what));
    }
    // A store or rebuild that was cut short leaves its temporary files.
    for (std::size_t i = 0; i < indexFileCount; ++i) {
        const std::string temporary = temporaryIndexPath(indexFilePath(i));
        // symlink_status does not follow links, so a dangling link under the temporary name is
        // noticed too. The error code argument keeps a failed query from throwing.
        std::error_code error;
        if (std::filesystem::symlink_status(drive.hostPath(temporary), error).type() !=
            std::filesystem::file_type::not_found)
            faults.push_back(
                fault(temporary, "a temporary index file left over (the next store or rebuild removes it)"));
    }
    // A faulty file has no checked contents to resolve entries against, so index checks would only
    // bury the real fault under one line per entry.
    if (!faultyFiles.empty()) return faults;
    // Each file may hold 65535 records by its own N, together up to 196605, but the T of an index
    // is 16 bits and cannot count them all.
    if (catalogues.total > maxProfiles)
        faults.push_back(fault(platform::dataFolderPath, "the catalogue files hold more than 65535 profiles"));

    for (const PropertyIndex& index : propertyIndexes())
        checkIndex(drive, catalogues, index.path, false, propertyValueOffset(index.property), faults);
    checkIndex(drive, catalogues, nameIndexPath, true, 0, faults);
    return faults;
}

}  // namespace lomi::catalogue
