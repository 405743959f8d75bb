#include "catalogue/store.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "catalogue/catalogue_files.h"
#include "codec/byte_codec.h"
#include "design/current_profile.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/text_screen.h"

namespace lomi::catalogue {

namespace {

using platform::DosDrive;
using platform::DosFile;

constexpr int messageNotStored = 250;
constexpr int messageIndexesNotRebuilt = 251;
constexpr int messageNothingToStore = 252;

bool readWholeFile(const DosDrive& drive, std::string_view path, std::vector<std::uint8_t>& bytes) {
    DosFile file;
    if (!file.open(drive, path, "rb")) return false;
    const std::int64_t length = file.length();
    if (length < 0) return false;
    bytes.resize(static_cast<std::size_t>(length));
    if (file.read(bytes.data(), bytes.size()) != bytes.size()) return false;
    return file.close();
}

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

struct Profiles {
    std::array<std::vector<std::uint8_t>, catalogueFileCount> files;
    std::array<CatalogueContents, catalogueFileCount> contents;
    std::size_t total = 0;
};

bool readCatalogues(const DosDrive& drive, Profiles& profiles) {
    for (std::size_t f = 0; f < catalogueFileCount; ++f) {
        if (!readWholeFile(drive, catalogueFilePath(f), profiles.files[f])) return false;
        if (checkCatalogue(familyOfFile(f), profiles.files[f], profiles.contents[f]) != CatalogueFault::None)
            return false;
        profiles.total += profiles.contents[f].count();
    }
    return profiles.total <= maxProfiles;
}

}  // namespace

std::string temporaryIndexPath(std::string_view indexPath) {
    std::string temporary(indexPath.substr(0, indexPath.rfind('.')));
    temporary += ".$$$";
    return temporary;
}

int rebuildIndexes(const DosDrive& drive, const BeforeRename& beforeRename) {
    Profiles profiles;
    if (!readCatalogues(drive, profiles)) return rebuildFailed;
    const std::size_t total = profiles.total;

    // Every profile in file order p2, p3, p4: where its record lies.
    struct Place {
        std::uint32_t offset;
        std::uint8_t fileNumber;
        const std::uint8_t* record;
    };
    std::vector<Place> places;
    places.reserve(total);
    for (std::size_t f = 0; f < catalogueFileCount; ++f) {
        const CatalogueContents& contents = profiles.contents[f];
        for (std::size_t k = 0; k < contents.count(); ++k)
            places.push_back({contents.offsetOf(k), static_cast<std::uint8_t>(f), contents.recordBytes(k).data()});
    }

    std::vector<std::uint8_t> bytes;
    std::vector<std::uint64_t> order(total);  // sort key above, profile number below
    bytes.resize(indexHeaderSize + total * propertyEntrySize);
    const auto propertyIndexList = propertyIndexes();
    for (std::size_t i = 0; i < propertyIndexList.size(); ++i) {
        const std::size_t valueOffset = propertyValueOffset(propertyIndexList[i].property);
        std::vector<float> values(total);
        for (std::size_t j = 0; j < total; ++j) {
            values[j] = codec::ByteReader({places[j].record, section::recordSize}).f32(valueOffset);
            order[j] = std::uint64_t{sortKey(values[j])} << 32 | j;
        }
        std::sort(order.begin(), order.end());
        const auto header = encodeIndexHeader(static_cast<std::uint16_t>(total));
        std::copy(header.begin(), header.end(), bytes.begin());
        for (std::size_t j = 0; j < total; ++j) {
            const std::size_t p = order[j] & 0xFFFFFFFFu;
            encodePropertyEntry(
                {places[p].offset, places[p].fileNumber, values[p]},
                std::span(bytes).subspan(indexHeaderSize + j * propertyEntrySize).first<propertyEntrySize>());
        }
        if (!replaceFile(drive, propertyIndexList[i].path, bytes, i, beforeRename)) return rebuildFailed;
    }

    std::vector<std::uint32_t> byName(total);
    std::iota(byName.begin(), byName.end(), 0u);
    std::sort(byName.begin(), byName.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int order = std::memcmp(places[a].record, places[b].record, section::nameLength);
        return order != 0 ? order < 0 : a < b;
    });
    bytes.assign(indexHeaderSize + total * nameEntrySize, 0);
    const auto header = encodeIndexHeader(static_cast<std::uint16_t>(total));
    std::copy(header.begin(), header.end(), bytes.begin());
    for (std::size_t j = 0; j < total; ++j) {
        const Place& place = places[byName[j]];
        NameEntry entry;
        entry.recordOffset = place.offset;
        std::copy(place.record, place.record + section::nameLength, entry.name.begin());
        entry.fileNumber = place.fileNumber;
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
            return appendCatalogueFailed;
        const auto count = encodeIndexHeader(static_cast<std::uint16_t>(headers[f].count + added[f].size()));
        if (!file.seek(0) || file.write(count.data(), count.size()) != count.size() || !file.flushToDisk() ||
            !file.close())
            return appendCatalogueFailed;
    }
    for (DosFile& file : files) (void)file.close();  // the files only read
    return rebuildIndexes(drive, beforeRename) == rebuildOk ? appendStored : appendIndexesFailed;
}

int appendProfile(const DosDrive& drive, const StoredProfile& profile) {
    return appendProfiles(drive, std::span(&profile, 1));
}

int storeCurrentProfile() {
    const section::ProfileStore& store = design::profileStore();
    if (!store.hasProfile()) {
        showAttentionMessage(messageNothingToStore);
        return 0;
    }
    const section::ProfileType type = store.currentType();
    if (!section::isProfileType(type)) return 0;
    StoredProfile profile{store.record(), design::dimensionMemory().get(section::familyOf(type))};
    profile.record.type = type;
    const int result = appendProfile(platform::pc().drive(), profile);
    if (result == appendCatalogueFailed) showAttentionMessage(messageNotStored);
    if (result == appendIndexesFailed) showAttentionMessage(messageIndexesNotRebuilt);
    return result;
}

void showAttentionMessage(int message) {
    auto& screen = platform::pc();
    services::setColours(services::colours().attentionText, 0);
    screen.setTextPosition(services::wholeScreen.bottom, 1);  // clamped to the window's last row
    const int bottomRow = screen.textPosition().row;
    services::writeCentred(bottomRow, services::readMessage(message));
    (void)screen.readKey();
}

}  // namespace lomi::catalogue
