/*
 * Translates between the bytes of the catalogue and index files and the structs used in memory,
 * and keeps the fixed tables of their paths. A reader takes the lock, loads a catalogue file with
 * readWholeFile and passes the bytes to checkCatalogue, whose result then gives access to single
 * records. An index entry is decoded separately, and recordNumberAt ties its offset back to a
 * record of the checked file. Nothing here holds state between calls. Encoders and decoders share
 * literal byte offsets, so a layout change must be made on both sides.
 */
#include "catalogue/catalogue_files.h"

#include <algorithm>
#include <cassert>

#include "codec/byte_codec.h"

namespace lomi::catalogue {

namespace {

using section::Family;
using section::Property;

constexpr std::array<std::string_view, catalogueFileCount> cataloguePaths = {"\\varno\\p2.shp", "\\varno\\p3.shp",
                                                                             "\\varno\\p4.shp"};

// The position in this table is the index's number, used by indexFilePath and propertyIndexNumber,
// so reordering the rows renumbers the indexes. Paths differ before the extension, which keeps
// their temporary files apart.
constexpr std::array<PropertyIndex, propertyIndexCount> propertyIndexTable = {{
    {"\\varno\\a.ndx", Property::A},
    {"\\varno\\iu.ndx", Property::Iu},
    {"\\varno\\iv.ndx", Property::Iv},
    {"\\varno\\liu.ndx", Property::iu},
    {"\\varno\\liv.ndx", Property::iv},
    {"\\varno\\it.ndx", Property::It},
    {"\\varno\\wu.ndx", Property::Wu},
    {"\\varno\\wv.ndx", Property::Wv},
    {"\\varno\\p.ndx", Property::p},
    {"\\varno\\h.ndx", Property::H},
    {"\\varno\\sl.ndx", Property::Sl},
    {"\\varno\\sp.ndx", Property::Sp},
}};

constexpr std::size_t typeOffset = section::nameLength;

}  // namespace

// Any failed open counts as Missing, whatever the cause. After Unreadable, `bytes` may already
// have been resized or partly filled, so its content means nothing.
ReadStatus readWholeFile(const platform::DosDrive& drive, std::string_view path, std::vector<std::uint8_t>& bytes) {
    platform::DosFile file;
    if (!file.open(drive, path, "rb")) return ReadStatus::Missing;
    const std::int64_t length = file.length();
    // Tested before the cast, because a negative length would turn into a huge unsigned size for
    // the resize.
    if (length < 0) return ReadStatus::Unreadable;
    bytes.resize(static_cast<std::size_t>(length));
    if (file.read(bytes.data(), bytes.size()) != bytes.size() || !file.close()) return ReadStatus::Unreadable;
    return ReadStatus::Ok;
}

// The lock lives in the caller's `lock` object, which has to outlast the reads or writes it
// covers.
platform::LockStatus lockCatalogue(const platform::DosDrive& drive, platform::LockMode mode,
                                   const platform::LockPatience& patience, platform::HostFileLock& lock) {
    return lock.acquire(drive.hostPath(lockFilePath), mode, patience);
}

std::string_view catalogueFilePath(std::size_t fileNumber) {
    assert(fileNumber < catalogueFileCount);
    return cataloguePaths[fileNumber];
}

std::size_t dimensionBlockSize(Family family) { return section::dimensionCount(family) * sizeof(double); }

std::array<std::uint8_t, catalogueHeaderSize> encodeCatalogueHeader(const CatalogueHeader& header) {
    std::array<std::uint8_t, catalogueHeaderSize> bytes{};
    codec::ByteWriter writer(bytes);
    writer.u16(0, header.count);
    writer.u16(2, header.dimensionBlock);
    return bytes;
}

std::optional<CatalogueHeader> decodeCatalogueHeader(std::span<const std::uint8_t> bytes) {
    codec::ByteReader reader(bytes);
    CatalogueHeader header{reader.u16(0), reader.u16(2)};
    if (!reader.ok()) return std::nullopt;
    return header;
}

// `block` needs room for 8 bytes per dimension of the set's own family; the assertion checks this
// in debug builds only.
void encodeDimensionBlock(const section::DimensionSet& dimensions, std::span<std::uint8_t> block) {
    codec::ByteWriter writer(block);
    const std::size_t count = section::dimensionCount(dimensions.family);
    for (std::size_t i = 0; i < count; ++i) writer.f64(8 * i, dimensions.values[i]);
    assert(writer.ok());
}

std::optional<section::DimensionSet> decodeDimensionBlock(Family family, std::span<const std::uint8_t> block) {
    // With the exact size established here, the reads below cannot run out: six dimensions need 48
    // bytes, and the last value starts at 40.
    if (block.size() != dimensionBlockSize(family)) return std::nullopt;
    codec::ByteReader reader(block);
    section::DimensionSet dimensions = section::makeDimensionSet(family);
    const std::size_t count = section::dimensionCount(family);
    for (std::size_t i = 0; i < count; ++i) dimensions.values[i] = reader.f64(8 * i);
    return dimensions;
}

// The checks run from cheap to costly, and each relies on the one before. `contents` is assigned
// only on success and then views the caller's buffer, which must neither be resized nor freed
// while it is in use.
CatalogueFault checkCatalogue(Family family, std::span<const std::uint8_t> bytes, CatalogueContents& contents,
                              std::size_t* faultyRecord) {
    const std::optional<CatalogueHeader> header = decodeCatalogueHeader(bytes);
    if (!header) return CatalogueFault::TooShort;
    if (header->dimensionBlock != dimensionBlockSize(family)) return CatalogueFault::WrongBlockSize;
    // Bytes past the last counted record are allowed: an append that failed
    // before its count was written leaves them, and the next append
    // overwrites them.
    if (recordOffset(header->count, header->dimensionBlock) > bytes.size()) return CatalogueFault::Truncated;
    CatalogueContents checked{family, *header, bytes};
    for (std::size_t k = 0; k < checked.count(); ++k) {
        // In bounds because of the length check above. With E = 48 a record takes 178 bytes, so
        // record 2 starts at 4 + 2 * 178 = 360 and its type is at 380.
        const std::uint8_t type = bytes[checked.offsetOf(k) + typeOffset];
        if (!section::isProfileType(type) || section::familyOf(type) != family) {
            if (faultyRecord) *faultyRecord = k;
            return CatalogueFault::BadType;
        }
    }
    contents = checked;
    return CatalogueFault::None;
}

// The wording is a fragment meant to follow a path and colon. The final return is reached only by
// a value outside the enumeration.
std::string_view describe(CatalogueFault fault) {
    switch (fault) {
        case CatalogueFault::None: return "consistent";
        case CatalogueFault::TooShort: return "shorter than its 4-byte header";
        case CatalogueFault::WrongBlockSize: return "dimension block size E is not the family's";
        case CatalogueFault::Truncated: return "shorter than its N records";
        case CatalogueFault::BadType: return "a record's type is not of the file's family";
    }
    return "unknown fault";
}

std::span<const PropertyIndex, propertyIndexCount> propertyIndexes() { return propertyIndexTable; }

std::string_view indexFilePath(std::size_t index) {
    assert(index < indexFileCount);
    return index < propertyIndexCount ? propertyIndexTable[index].path : nameIndexPath;
}

// Cuts at the last dot, so \varno\a.ndx gives \varno\a.$$$ in the same folder, where a rename can
// put it in place.
std::string temporaryIndexPath(std::string_view indexPath) {
    std::string temporary(indexPath.substr(0, indexPath.rfind('.')));
    temporary += ".$$$";
    return temporary;
}

std::size_t propertyIndexNumber(Property property) {
    for (std::size_t i = 0; i < propertyIndexCount; ++i)
        if (propertyIndexTable[i].property == property) return i;
    // This value is also the name index's number, so test for it before calling indexFilePath,
    // which would answer with the name index.
    return propertyIndexCount;
}

void encodePropertyEntry(const PropertyEntry& entry, std::span<std::uint8_t, propertyEntrySize> bytes) {
    codec::ByteWriter writer(bytes);
    writer.u32(0, entry.recordOffset);
    writer.u8(4, entry.fileNumber);
    // The filler byte is written explicitly so that nothing left in the caller's buffer reaches
    // the file; decoding skips it.
    writer.u8(5, 0);
    writer.f32(6, entry.value);
}

PropertyEntry decodePropertyEntry(std::span<const std::uint8_t, propertyEntrySize> bytes) {
    codec::ByteReader reader(bytes);
    return {reader.u32(0), reader.u8(4), reader.f32(6)};
}

void encodeNameEntry(const NameEntry& entry, std::span<std::uint8_t, nameEntrySize> bytes) {
    codec::ByteWriter writer(bytes);
    writer.u32(0, entry.recordOffset);
    writer.bytes(4, entry.name);
    writer.u8(24, entry.fileNumber);
    writer.u8(25, 0);
}

NameEntry decodeNameEntry(std::span<const std::uint8_t, nameEntrySize> bytes) {
    codec::ByteReader reader(bytes);
    NameEntry entry;
    entry.recordOffset = reader.u32(0);
    const auto name = reader.bytes(4, section::nameLength);
    std::copy(name.begin(), name.end(), entry.name.begin());
    entry.fileNumber = reader.u8(24);
    return entry;
}

std::array<std::uint8_t, indexHeaderSize> encodeIndexHeader(std::uint16_t count) {
    std::array<std::uint8_t, indexHeaderSize> bytes{};
    codec::ByteWriter(bytes).u16(0, count);
    return bytes;
}

bool nameBefore(std::span<const std::uint8_t, section::nameLength> a,
                std::span<const std::uint8_t, section::nameLength> b) {
    // Unsigned comparison puts a byte such as 0xE4 after every ASCII letter; signed characters
    // would put it before them. Equal names yield false in both directions.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

// With E = 48, offset 360 gives 356 / 178 = record 2, while 361 leaves a remainder of 1 and is
// refused.
std::optional<std::size_t> recordNumberAt(std::uint32_t offset, std::size_t count, std::size_t dimensionBlock) {
    if (offset < catalogueHeaderSize) return std::nullopt;
    const std::uint64_t relative = offset - catalogueHeaderSize;
    const std::size_t size = catalogueRecordSize(dimensionBlock);
    if (relative % size != 0) return std::nullopt;
    const std::uint64_t k = relative / size;
    // Refuses an offset on a record boundary at or past the end of the counted records: with N =
    // 2, offset 360 names nothing.
    if (k >= count) return std::nullopt;
    return static_cast<std::size_t>(k);
}

}  // namespace lomi::catalogue
