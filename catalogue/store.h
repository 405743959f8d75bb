// Storing profiles in the catalogue files and rebuilding the thirteen index
// files from them.
//
// A store is whole or nothing. The records of every catalogue file are
// written and flushed to disk before any count that makes them part of a
// file. The thirteen indexes are built side by side, each written whole to
// a temporary file beside it, flushed and renamed into place, so a crash or
// a full disk leaves each file either old or new. When a write, flush,
// close or rename fails, every catalogue file is put back to its length and
// count before the store, the indexes already renamed are rebuilt from it,
// and the temporary files are removed.
//
// Each of these holds the lock of the catalogue (catalogue_files.h)
// exclusively for the whole of its work, so that stores, rebuilds and
// repairs by several processes on one drive follow one another; one that
// cannot have the lock within its patience changes nothing.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_files.h"
#include "catalogue/check.h"
#include "graphics/platform/dos_files.h"
#include "graphics/platform/host_lock.h"
#include "section/profile.h"

namespace lomi::catalogue {

// Results of storing.
inline constexpr int appendStored = 0;
// Nothing stored: a catalogue file is missing, damaged or would pass 65 535
// profiles, another process kept the catalogue locked, or a file could not
// be written and everything was taken back.
inline constexpr int appendCatalogueFailed = 2;
// A failure that could not be taken back whole: some or all of the profiles
// are stored (StoreOutcome says which), the indexes may not show them.
inline constexpr int appendIndexesFailed = 3;

// Results of the rebuild.
inline constexpr int rebuildOk = 0;
inline constexpr int rebuildFailed = 1;
// Nothing done: another process kept the catalogue locked.
inline constexpr int rebuildBusy = 2;

// Test seam for the file operations of storing and rebuilding: called before
// each one with the DOS path it works on (for a rename, the index file
// replaced); returning false makes the operation fail as a full disk or an
// I/O error would. It is called from several threads at once while the
// index files are written.
enum class FileStep { Open, Write, Flush, Close, Rename, Truncate };
struct FileOperation {
    FileStep step;
    std::string_view path;
};
using FileFaults = std::function<bool(const FileOperation&)>;

struct StoredProfile {
    section::ProfileRecord record;
    section::DimensionSet dimensions;  // of the family of record.type
};

struct StoreOutcome {
    int result = appendStored;
    // For appendIndexesFailed: how many of the store's profiles each
    // catalogue file still holds (the first ones of its family, in the
    // order given), or that its count could not be read back.
    std::array<std::size_t, catalogueFileCount> kept{};
    std::array<bool, catalogueFileCount> unknown{};
    // The index files do not match the catalogue files: a rebuild repairs them.
    bool indexesStale = false;
    // Nothing stored because another process kept the catalogue locked past
    // the patience.
    bool busy = false;
    // Nothing stored because these catalogue files are damaged (a repair
    // salvages their sound records) or missing.
    std::vector<CatalogueFileFault> damaged;
};

// Appends the profiles, each to its family's catalogue file, and rebuilds
// the indexes once, all or nothing. Nothing is written when the catalogue
// cannot take them all: a catalogue file that is missing, unreadable or
// damaged (any fault readCatalogues finds), a profile whose type is not 1 to
// 9 or whose dimensions are not of its family, or a count N or total T that
// would pass 65 535. Any other failure, the rebuild's too, is taken back.
[[nodiscard]] StoreOutcome storeProfiles(const platform::DosDrive& drive, std::span<const StoredProfile> profiles,
                                         const FileFaults& faults = {}, const platform::LockPatience& patience = {});
// The result of storeProfiles.
[[nodiscard]] int appendProfiles(const platform::DosDrive& drive, std::span<const StoredProfile> profiles,
                                 const FileFaults& faults = {});
[[nodiscard]] int appendProfile(const platform::DosDrive& drive, const StoredProfile& profile);

// Reads the three catalogue files and rewrites the thirteen index files.
// Fails without writing anything when a catalogue file is missing or
// damaged or when they hold more than 65 535 profiles together; when an
// index file cannot be written, the others are replaced all the same.
// Removes every temporary index file, also one left over.
[[nodiscard]] int rebuildIndexes(const platform::DosDrive& drive, const FileFaults& faults = {},
                                 const platform::LockPatience& patience = {});

// Whether the index files are in step with the catalogue files: each one's
// count T is the sum of the catalogue files' N and its length fits T.
enum class IndexState { Current, Rebuilt, RebuildFailed, Busy };
// Rebuilds the indexes when they are not (or when a file cannot be read):
// looked at under the shared lock, rebuilt under the exclusive one when
// they are still out of step then.
[[nodiscard]] IndexState rebuildIfStale(const platform::DosDrive& drive, const FileFaults& faults = {},
                                        const platform::LockPatience& patience = {});

// What a repair found in one catalogue file.
struct DroppedRecords {
    std::size_t first = 0, last = 0;  // record numbers k, inclusive
    std::string why;
};
struct RepairedFile {
    std::size_t fileNumber = 0;
    ReadStatus read = ReadStatus::Ok;  // a file that is missing or unreadable is left alone
    std::size_t counted = 0;           // the N it said (0 when it had no header)
    std::size_t kept = 0;              // the sound records kept, in their order
    std::vector<DroppedRecords> dropped;
    bool rewritten = false;  // the file was written anew
};
struct RepairOutcome {
    bool busy = false;     // another process kept the catalogue locked: nothing done
    bool written = true;   // every file that needed it was rewritten
    bool rebuilt = false;  // the indexes were rebuilt from the repaired files
    std::array<RepairedFile, catalogueFileCount> files{};
};

// Salvages a damaged catalogue: in each catalogue file the records that
// check (a type of the file's family, a sound record and dimension block) are
// kept in their order and the rest dropped, listed in runs with the reason;
// a file that needs it is written anew whole or not at all (beside it, put on
// the disk, renamed over it) with its family's E and the count of what is
// kept; the indexes are rebuilt. Bytes past the last counted record are not
// part of the catalogue and go without a word.
[[nodiscard]] RepairOutcome repairCatalogue(const platform::DosDrive& drive, const FileFaults& faults = {},
                                            const platform::LockPatience& patience = {});

}  // namespace lomi::catalogue
