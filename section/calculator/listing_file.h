// The calculator's listing: "--listing FILE [--unit UNIT] [--name NAME]"
// writes the listing file of the computed profile, the same file as the
// program's listing command, without printing it.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace lomi::section::calculator {

// Whether the command line asks for a listing (--listing or --unit).
bool asksForListing(std::span<const std::string_view> arguments);

// The whole command line of a listing run: 0 when the file is written, 2 for
// a bad option, name or profile, 1 when the file cannot be written. The
// message texts come from the message file of the drive (LOMI_DRIVE).
int runListing(std::span<const std::string_view> arguments, std::ostream& err);

}  // namespace lomi::section::calculator
