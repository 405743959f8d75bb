/*
 * Gives each test its own scratch drive with an empty catalogue whose indexes are already built.
 * Tests add profiles through the real append and then read the files back as raw bytes. The entry
 * readers decode the index files directly from disk, so a test sees what was written without going
 * through the search code.
 */
#include "catalogue/tests/catalogue_fixture.h"

#include "catalogue/tests/empty_catalogue.h"

#include <fstream>
#include <iterator>

namespace lomi::catalogue::testing {

StoredProfile makeProfile(std::string_view name, section::ProfileType type, PropertyValues values) {
    StoredProfile profile;
    section::setRecordName(profile.record, name);
    profile.record.type = type;
    for (const auto& [property, value] : values) profile.record.properties[property] = value;
    profile.dimensions = section::makeDimensionSet(section::familyOf(type));
    // Values count from 1, so each dimension is distinct and none is 0: one that is dropped or
    // swapped shows. The family must be set first, as it gives the count.
    for (std::size_t i = 0; i < section::dimensionCount(profile.dimensions.family); ++i)
        profile.dimensions.values[i] = static_cast<double>(i + 1);
    return profile;
}

CatalogueTest::CatalogueTest() {
    EXPECT_TRUE(writeEmptyCatalogue(drive));
    // The rebuild fails when a catalogue file is missing, so the files come first. EXPECT is used
    // because a fatal assertion cannot stand in a constructor.
    EXPECT_EQ(rebuildIndexes(drive), rebuildOk);
}

std::vector<std::uint8_t> CatalogueTest::fileBytes(std::string_view dosPath) const {
    std::ifstream in(drive.hostPath(dosPath), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void CatalogueTest::writeFileBytes(std::string_view dosPath, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(drive.hostPath(dosPath), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << dosPath;
}

void CatalogueTest::store(const std::vector<StoredProfile>& profiles) const {
    ASSERT_EQ(appendProfiles(drive, profiles), appendStored);
}

std::vector<PropertyEntry> CatalogueTest::propertyEntries(std::string_view dosPath) const {
    const auto bytes = fileBytes(dosPath);
    std::vector<PropertyEntry> entries;
    // A file no longer than the header gives no entries, and an incomplete entry at the end is
    // left out.
    for (std::size_t at = indexHeaderSize; at + propertyEntrySize <= bytes.size(); at += propertyEntrySize)
        entries.push_back(decodePropertyEntry(std::span(bytes).subspan(at).first<propertyEntrySize>()));
    return entries;
}

std::vector<NameEntry> CatalogueTest::nameEntries() const {
    const auto bytes = fileBytes(nameIndexPath);
    std::vector<NameEntry> entries;
    for (std::size_t at = indexHeaderSize; at + nameEntrySize <= bytes.size(); at += nameEntrySize)
        entries.push_back(decodeNameEntry(std::span(bytes).subspan(at).first<nameEntrySize>()));
    return entries;
}

}  // namespace lomi::catalogue::testing
