// Verifies the catalogue on a drive: every catalogue file against its size
// and its family, and every index file against the catalogue files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/catalogue_files.h"
#include "graphics/platform/dos_files.h"
#include "graphics/platform/host_lock.h"

namespace lomi::catalogue {

// The three catalogue files read whole; `contents` and `total` hold only for
// the files that were read and found sound.
struct Catalogues {
    std::array<std::vector<std::uint8_t>, catalogueFileCount> bytes;
    std::array<CatalogueContents, catalogueFileCount> contents;
    std::size_t total = 0;  // the sum of their N
};

// A catalogue file that is missing, unreadable (`read`) or damaged (`fault`;
// for BadType, `record` names the record).
struct CatalogueFileFault {
    std::size_t fileNumber = 0;
    ReadStatus read = ReadStatus::Ok;
    CatalogueFault fault = CatalogueFault::None;
    std::size_t record = 0;
};

// Reads and checks each of the three catalogue files, going on past a faulty
// one; empty when all three are sound. The caller holds the lock of the
// catalogue.
std::vector<CatalogueFileFault> readCatalogues(const platform::DosDrive& drive, Catalogues& catalogues);

// One line per fault, each beginning with the DOS path of the file; empty
// when the files are consistent. A temporary index file left over by a
// store or rebuild that was cut short is a fault too. A file that cannot be checked because
// another one is faulty is not reported again. The files are read under the
// shared lock of the catalogue; when another process keeps it past the
// patience, one line says so and nothing is checked.
std::vector<std::string> checkCatalogueFiles(const platform::DosDrive& drive,
                                             const platform::LockPatience& patience = {});

}  // namespace lomi::catalogue
