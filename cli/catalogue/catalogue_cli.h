// lomi-catalogue: fills, lists, searches, rebuilds and checks the catalogue
// on the program's drive from the command line, through the same code as
// the program's screens.
#pragma once

#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <span>
#include <string_view>

#include "cli/common/exit_status.h"

namespace lomi::cli::catalogue {

// The whole command line (without the program name) on the drive whose root
// is `driveRoot`, ending with exitOk, exitFailed or exitBadInput
// (cli/common/exit_status.h); standard output that cannot be written is
// exitFailed too. A catalogue that another process holds is waited for up
// to `lockWait` (LOMI_LOCK_WAIT), with a line on `err`.
int run(std::span<const std::string_view> arguments, const std::filesystem::path& driveRoot, std::istream& in,
        std::ostream& out, std::ostream& err, std::chrono::milliseconds lockWait = std::chrono::seconds(30));

// Whether the command line names a command that works on the drive: --help,
// --version and an unknown command are answered without one (and make none
// on a first run).
bool needsDrive(std::span<const std::string_view> arguments);

}  // namespace lomi::cli::catalogue
