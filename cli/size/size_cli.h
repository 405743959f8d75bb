// lomi-size: the lightest welded sections of a grid of plate sizes that meet
// an engineer's requirements, from the command line.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "cli/common/exit_status.h"
#include "cli/size/sizing.h"

namespace lomi::cli::size {

struct RunSettings {
    // The drive of --store, or empty with the reason in driveError.
    std::filesystem::path driveRoot;
    std::string driveError;
    bool progressBar = false;  // draw one on `err` for searches longer than half a second
};

// The command line read into a problem, with the options that are not part
// of it. On failure returns false with a sentence naming the argument.
struct Command {
    Problem problem;
    unsigned jobs = 1;
    std::optional<std::string> storePrefix;  // UTF-8
    bool help = false;
    bool version = false;
    bool csv = false;  // print the results as a CSV table
};
[[nodiscard]] bool parseCommand(std::span<const std::string_view> arguments, Command& command, std::string& error);

// The whole command line (without the program name), ending with the
// statuses of cli/common/exit_status.h: exitOk, exitNothingMet, exitBadInput,
// exitStoreFailed.
[[nodiscard]] int run(std::span<const std::string_view> arguments, const RunSettings& settings, std::ostream& out,
                      std::ostream& err);

// The progress bar's text when `done` (0 to 1) of the grid took `seconds`:
// the bar, the share in per cent and the time left at the pace so far
// ("about 12 s left", from two minutes on "about 3 min left").
std::string progressText(double done, double seconds);

// The largest grid that is searched.
inline constexpr double maxCandidates = 1e10;

}  // namespace lomi::cli::size
