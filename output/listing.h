// The listing of a profile: a printable text report written line by line
// into a file, then read back and sent to the first ready parallel printer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "graphics/platform/dos_files.h"
#include "graphics/screen_services/units.h"
#include "section/profile.h"

namespace lomi::output {

// What a listing shows: the profile, its type and the dimensions of its
// family (millimetres), in the length unit of this factor (mm per unit).
struct ListingProfile {
    const section::ProfileRecord& record;
    section::ProfileType type;
    const section::DimensionSet& dimensions;
    double unitFactor;
};

// Message n of the message file (tests may give their own texts).
using MessageReader = std::string (*)(int n);

// The name the listing gives the unit of this factor ("mm", "cm", ...).
using services::unitName;

// The lines of the listing in code page 437, without line ends: the text
// block of messages 31 to 175, the unit, the name, the dimension groups of
// the family and the property lines of the type.
std::vector<std::string> listingLines(const ListingProfile& profile, MessageReader message);
std::vector<std::string> listingLines(const ListingProfile& profile);  // from the message file

// Writes every line with its line end, then pushes the buffered bytes to the
// file. False at the first line that cannot be written or when the flush
// fails (a full disk shows there); the file stays open either way.
[[nodiscard]] bool writeListing(platform::DosFile& file, const std::vector<std::string>& lines);

inline constexpr int printDone = 0;
inline constexpr int printFailed = 1;  // no printer ready, or the printer reported an error

// Sends the listing file from its start to the first ready printer of LPT1
// to LPT3, one character at a time, each line followed by a carriage return,
// and then ends the print job.
int printListing(platform::DosFile& file);

}  // namespace lomi::output
