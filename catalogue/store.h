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
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "catalogue/catalogue_files.h"
#include "graphics/platform/dos_files.h"
#include "section/profile.h"

namespace lomi::catalogue {

// Results of storing.
inline constexpr int appendStored = 0;
// Nothing stored: a catalogue file is missing, damaged or would pass 65 535
// profiles, or a file could not be written and everything was taken back.
inline constexpr int appendCatalogueFailed = 2;
// A failure that could not be taken back whole: some or all of the profiles
// are stored (StoreOutcome says which), the indexes may not show them.
inline constexpr int appendIndexesFailed = 3;

// Results of the rebuild.
inline constexpr int rebuildOk = 0;
inline constexpr int rebuildFailed = 1;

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
};

// Appends the profiles, each to its family's catalogue file, and rebuilds
// the indexes once, all or nothing. Nothing is written when a file cannot
// take them all: a catalogue file that is missing or unreadable, one written
// to that is damaged (E not its family's, shorter than its N records), a
// profile whose type is not 1 to 9 or whose dimensions are not of its
// family, or a count N or total T that would pass 65 535. Any other failure,
// the rebuild's too, is taken back.
[[nodiscard]] StoreOutcome storeProfiles(const platform::DosDrive& drive, std::span<const StoredProfile> profiles,
                                         const FileFaults& faults = {});
// The result of storeProfiles.
[[nodiscard]] int appendProfiles(const platform::DosDrive& drive, std::span<const StoredProfile> profiles,
                                 const FileFaults& faults = {});
[[nodiscard]] int appendProfile(const platform::DosDrive& drive, const StoredProfile& profile);

// Reads the three catalogue files and rewrites the thirteen index files.
// Fails without writing anything when a catalogue file is missing or
// damaged or when they hold more than 65 535 profiles together; when an
// index file cannot be written, the others are replaced all the same.
// Removes every temporary index file, also one left over.
[[nodiscard]] int rebuildIndexes(const platform::DosDrive& drive, const FileFaults& faults = {});

// Whether the index files are in step with the catalogue files: each one's
// count T is the sum of the catalogue files' N and its length fits T.
enum class IndexState { Current, Rebuilt, RebuildFailed };
// Rebuilds the indexes when they are not (or when a file cannot be read).
[[nodiscard]] IndexState rebuildIfStale(const platform::DosDrive& drive, const FileFaults& faults = {});

}  // namespace lomi::catalogue
