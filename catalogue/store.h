// Storing profiles in the catalogue files and rebuilding the thirteen index
// files from them.
//
// Safety of the files: a catalogue record is written and flushed to disk
// before the count that makes it part of the file, and every index file is
// written whole to a temporary file beside it, flushed and renamed over the
// old one, so a crash or a full disk leaves each file either old or new.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "graphics/platform/dos_files.h"
#include "section/profile.h"

namespace lomi::catalogue {

// Results of appending.
inline constexpr int appendStored = 0;
inline constexpr int appendCatalogueFailed = 2;  // missing, unreadable, damaged, full or not writable
inline constexpr int appendIndexesFailed = 3;    // stored, but the index rebuild failed

// Results of the rebuild.
inline constexpr int rebuildOk = 0;
inline constexpr int rebuildFailed = 1;

// Test seam: called before each rebuilt index file (0-11 the property
// indexes in rebuild order, 12 the name index) is renamed into place;
// returning false stops the rebuild there, as a crash would.
using BeforeRename = std::function<bool(std::size_t indexNumber)>;

struct StoredProfile {
    section::ProfileRecord record;
    section::DimensionSet dimensions;  // of the family of record.type
};

// Appends the profiles, each to its family's catalogue file, and rebuilds
// the indexes once. Nothing is written when a file cannot take them all: a
// catalogue file that is missing or damaged (E not its family's, shorter than
// its N records), a profile whose type is not 1 to 9 or whose dimensions are
// not of its family, or a count N or total T that would pass 65 535. A write
// that fails (a full disk) leaves that file's count as it was; files of a
// batch written before it keep their new profiles.
[[nodiscard]] int appendProfiles(const platform::DosDrive& drive, std::span<const StoredProfile> profiles,
                                 const BeforeRename& beforeRename = {});
[[nodiscard]] int appendProfile(const platform::DosDrive& drive, const StoredProfile& profile);

// Reads the three catalogue files and rewrites the thirteen index files.
// Fails without writing anything when a catalogue file is missing or
// damaged, or when they hold more than 65 535 profiles together.
[[nodiscard]] int rebuildIndexes(const platform::DosDrive& drive, const BeforeRename& beforeRename = {});

// The temporary file an index is written to before it is renamed into place.
std::string temporaryIndexPath(std::string_view indexPath);

}  // namespace lomi::catalogue
