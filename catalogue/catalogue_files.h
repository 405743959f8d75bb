// The catalogue on the drive: three catalogue files, one per family, holding
// the stored profiles, and thirteen index files, each sorting every stored
// profile by one property or by name.
//
// Catalogue file: N (u16), E (u16, the size of the dimension block of the
// family: 48, 72 or 88), then N times a 130-byte profile record followed by
// its E-byte dimension block (the family's dimensions as doubles in storage
// order). Record k starts at 4 + k * (130 + E).
//
// Property index: T (u16), then T entries of 10 bytes: record offset (u32),
// catalogue file number (u8: 0 p2, 1 p3, 2 p4), a zero byte, the property's
// value (f32, a copy of the record's). Ascending by value.
//
// Name index: T (u16), then T entries of 26 bytes: record offset (u32), the
// 20 name bytes, catalogue file number (u8), a zero byte. Ascending by the
// 20 name bytes as unsigned bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/platform/dos_files.h"
#include "graphics/platform/host_lock.h"
#include "section/profile.h"

namespace lomi::catalogue {

inline constexpr std::size_t catalogueHeaderSize = 4;
inline constexpr std::size_t indexHeaderSize = 2;
inline constexpr std::size_t propertyEntrySize = 10;
inline constexpr std::size_t nameEntrySize = 26;
inline constexpr std::size_t catalogueFileCount = 3;
inline constexpr std::size_t propertyIndexCount = 12;
inline constexpr std::size_t indexFileCount = propertyIndexCount + 1;
// N and T are 16-bit counts.
inline constexpr std::size_t maxProfiles = 65535;

enum class ReadStatus { Ok, Missing, Unreadable };

// A file of the drive read whole into `bytes`.
[[nodiscard]] ReadStatus readWholeFile(const platform::DosDrive& drive, std::string_view path,
                                       std::vector<std::uint8_t>& bytes);

// ---------------------------------------------------------------------------
// The lock of the catalogue

// One lock file in \varno stands for all sixteen files: whoever changes any
// of them (a store, a rebuild, taking a failed store back, a repair, removing
// temporary index files) holds it exclusively from the first read to the
// last write; whoever reads them (a list, a search step, a check) holds it
// shared while reading. Two processes on one drive then see each other's
// stores whole or not at all.
inline constexpr std::string_view lockFilePath = "\\varno\\lomi.lck";

// Takes the lock of the drive's catalogue in `lock`. Failed: the lock file
// can be neither made nor opened (no \varno, or a folder nobody may write).
[[nodiscard]] platform::LockStatus lockCatalogue(const platform::DosDrive& drive, platform::LockMode mode,
                                                 const platform::LockPatience& patience, platform::HostFileLock& lock);

// ---------------------------------------------------------------------------
// Catalogue files

// "\varno\p2.shp", "\varno\p3.shp", "\varno\p4.shp" by file number.
std::string_view catalogueFilePath(std::size_t fileNumber);

// The file number of a family (0 for P2, 1 for P3, 2 for P4) and back.
inline constexpr std::size_t fileNumberOf(section::Family family) { return static_cast<std::size_t>(family); }
inline constexpr section::Family familyOfFile(std::size_t fileNumber) {
    return static_cast<section::Family>(fileNumber);
}

// The only valid E of a family's file: 8 bytes a dimension (48, 72, 88).
std::size_t dimensionBlockSize(section::Family family);

inline constexpr std::size_t catalogueRecordSize(std::size_t dimensionBlock) {
    return section::recordSize + dimensionBlock;
}
inline constexpr std::uint64_t recordOffset(std::size_t k, std::size_t dimensionBlock) {
    return catalogueHeaderSize + static_cast<std::uint64_t>(k) * catalogueRecordSize(dimensionBlock);
}

struct CatalogueHeader {
    std::uint16_t count = 0;           // N
    std::uint16_t dimensionBlock = 0;  // E
};

std::array<std::uint8_t, catalogueHeaderSize> encodeCatalogueHeader(const CatalogueHeader& header);
// Empty when fewer than four bytes are given.
std::optional<CatalogueHeader> decodeCatalogueHeader(std::span<const std::uint8_t> bytes);

// A family's dimensions as its dimension block (8 bytes a value).
void encodeDimensionBlock(const section::DimensionSet& dimensions, std::span<std::uint8_t> block);
// The dimensions of `family` from a block of exactly its size; empty otherwise.
std::optional<section::DimensionSet> decodeDimensionBlock(section::Family family, std::span<const std::uint8_t> block);

// One catalogue file read whole and checked: E is the family's, the file
// holds all N records, and every record's type belongs to the family.
struct CatalogueContents {
    section::Family family = section::Family::P2;
    CatalogueHeader header;
    std::span<const std::uint8_t> bytes;  // the whole file

    std::size_t count() const { return header.count; }
    std::uint32_t offsetOf(std::size_t k) const {
        return static_cast<std::uint32_t>(recordOffset(k, header.dimensionBlock));
    }
    std::span<const std::uint8_t> recordBytes(std::size_t k) const {
        return bytes.subspan(offsetOf(k), section::recordSize);
    }
};

enum class CatalogueFault { None, TooShort, WrongBlockSize, Truncated, BadType };

// Checks the file's bytes; on success `contents` refers to `bytes`. For
// BadType, `faultyRecord` names the first record whose type is not of the family.
CatalogueFault checkCatalogue(section::Family family, std::span<const std::uint8_t> bytes, CatalogueContents& contents,
                              std::size_t* faultyRecord = nullptr);

std::string_view describe(CatalogueFault fault);

// ---------------------------------------------------------------------------
// Index files

// Offset of a property's 32-bit value in the 130-byte profile record.
inline constexpr std::size_t propertyValueOffset(section::Property property) {
    return section::nameLength + 2 + 4 * static_cast<std::size_t>(property);
}

struct PropertyIndex {
    std::string_view path;  // "\varno\a.ndx" ...
    section::Property property;
};

// The twelve property indexes in rebuild order: a, iu, iv, liu, liv, it, wu,
// wv, p, h, sl, sp.
std::span<const PropertyIndex, propertyIndexCount> propertyIndexes();
inline constexpr std::string_view nameIndexPath = "\\varno\\name.ndx";

// The thirteen index files by number in rebuild order: 0-11 the property
// indexes, 12 the name index.
std::string_view indexFilePath(std::size_t index);

// The temporary file an index is written to before it is renamed into place.
std::string temporaryIndexPath(std::string_view indexPath);

// The number in rebuild order of the index sorting by a property, or
// propertyIndexCount when none does.
std::size_t propertyIndexNumber(section::Property property);

struct PropertyEntry {
    std::uint32_t recordOffset = 0;
    std::uint8_t fileNumber = 0;
    float value = 0;
};

struct NameEntry {
    std::uint32_t recordOffset = 0;
    std::array<std::uint8_t, section::nameLength> name{};
    std::uint8_t fileNumber = 0;
};

void encodePropertyEntry(const PropertyEntry& entry, std::span<std::uint8_t, propertyEntrySize> bytes);
PropertyEntry decodePropertyEntry(std::span<const std::uint8_t, propertyEntrySize> bytes);
void encodeNameEntry(const NameEntry& entry, std::span<std::uint8_t, nameEntrySize> bytes);
NameEntry decodeNameEntry(std::span<const std::uint8_t, nameEntrySize> bytes);

std::array<std::uint8_t, indexHeaderSize> encodeIndexHeader(std::uint16_t count);

// Index order of property values: ascending, NaN after every number (a
// strict weak order whatever bytes a damaged record holds).
inline bool valueBefore(float a, float b) {
    if (a != a) return false;
    if (b != b) return true;
    return a < b;
}

// Index order of names: the 20 bytes compared as unsigned bytes.
bool nameBefore(std::span<const std::uint8_t, section::nameLength> a,
                std::span<const std::uint8_t, section::nameLength> b);

// Where an index entry points, checked against the catalogue it names: the
// record offset lies on the boundary of one of the N records. Empty when it
// does not (a damaged index); `count` and `dimensionBlock` are the file's N, E.
std::optional<std::size_t> recordNumberAt(std::uint32_t recordOffset, std::size_t count, std::size_t dimensionBlock);

}  // namespace lomi::catalogue
