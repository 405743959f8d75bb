// lomi-section's listing: "--listing FILE [--unit UNIT] [--name NAME]"
// writes the listing file of the computed profile, the same file as the
// program's listing command, without printing it.
#pragma once

#include <iosfwd>

#include "cli/section/section_cli.h"

namespace lomi::cli::section {

// The listing run of a parsed command line: 0 when the file is written, 2
// for a bad unit, name or profile or a file in the data folder of the drive
// (nothing written), 1 when the file cannot be written (the file as it was).
// The message texts come from the message file of the drive (LOMI_DRIVE).
int runListing(const Options& options, std::ostream& err);

}  // namespace lomi::cli::section
