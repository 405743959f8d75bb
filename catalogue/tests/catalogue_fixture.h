// A scratch drive holding an empty catalogue, and profiles made to order:
// the catalogue only reads the stored values, so the tests choose them
// freely instead of computing sections.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/catalogue_files.h"
#include "catalogue/store.h"
#include "graphics/platform/dos_files.h"
#include "section/profile.h"
#include "tests/support/temp_dir.h"

namespace lomi::catalogue::testing {

using PropertyValues = std::initializer_list<std::pair<section::Property, float>>;

// A profile of the type with the given name and property values (others 0)
// and dimensions 1, 2, 3, ... of its family.
StoredProfile makeProfile(std::string_view name, section::ProfileType type, PropertyValues values = {});

class CatalogueTest : public ::testing::Test {
protected:
    CatalogueTest();

    std::vector<std::uint8_t> fileBytes(std::string_view dosPath) const;
    void writeFileBytes(std::string_view dosPath, const std::vector<std::uint8_t>& bytes) const;
    // Stores the profiles with one append (and rebuild), expecting success.
    void store(const std::vector<StoredProfile>& profiles) const;

    std::vector<PropertyEntry> propertyEntries(std::string_view dosPath) const;
    std::vector<NameEntry> nameEntries() const;

    const test_support::TestDirectory scratch_;
    const platform::DosDrive drive{scratch_.path()};
};

}  // namespace lomi::catalogue::testing
