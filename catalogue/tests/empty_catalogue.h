// An empty catalogue on a scratch drive, for the tests and the benchmarks.
#pragma once

#include <filesystem>
#include <system_error>

#include "catalogue/catalogue_files.h"
#include "graphics/platform/dos_files.h"

namespace lomi::catalogue::testing {

// Writes the three catalogue files with no profiles (N = 0, each family's
// E) into \varno of the drive, made when missing; the index files are left
// as they are. False when a file cannot be written.
[[nodiscard]] inline bool writeEmptyCatalogue(const platform::DosDrive& drive) {
    std::error_code error;
    std::filesystem::create_directories(drive.root() / "varno", error);
    for (std::size_t f = 0; f < catalogueFileCount; ++f) {
        const auto header = encodeCatalogueHeader({0, static_cast<std::uint16_t>(dimensionBlockSize(familyOfFile(f)))});
        platform::DosFile file;
        if (!file.open(drive, catalogueFilePath(f), "wb") ||
            file.write(header.data(), header.size()) != header.size() || !file.close())
            return false;
    }
    return true;
}

}  // namespace lomi::catalogue::testing
