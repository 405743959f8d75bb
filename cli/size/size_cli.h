// lomi-size: the lightest welded sections of a grid of plate sizes that meet
// an engineer's requirements, from the command line.
#pragma once

#include <chrono>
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
    // How long --store waits for the catalogue another process holds (LOMI_LOCK_WAIT).
    std::chrono::milliseconds lockWait{30000};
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
    bool yes = false;  // search a grid that could take more than an hour
};
[[nodiscard]] bool parseCommand(std::span<const std::string_view> arguments, Command& command, std::string& error);

// The whole command line (without the program name), ending with the
// statuses of cli/common/exit_status.h: exitOk, exitNothingMet, exitBadInput,
// exitStoreFailed, exitOutputNotWritten.
[[nodiscard]] int run(std::span<const std::string_view> arguments, const RunSettings& settings, std::ostream& out,
                      std::ostream& err);

// The time left when `done` (0 to 1) of the grid took `seconds`, at the pace
// so far: "about 12 s left", from two minutes on "about 3 min left"; empty
// before anything is done.
std::string timeLeftText(double done, double seconds);

// The progress bar's text: the bar, the share in per cent and the time left,
// always as wide.
std::string progressText(double done, double seconds);

// The progress of a long search where standard error is no terminal (a
// log, a pipe): a line every five seconds of the search, so that it shows it
// is alive.
class ProgressLines {
public:
    explicit ProgressLines(std::ostream& err) : err_(err) {}
    // `done`: the part of the grid searched; `seconds` since the start.
    void show(double done, double seconds);

private:
    std::ostream& err_;
    double next_ = 5;
};

// The largest grid that is searched.
inline constexpr double maxCandidates = 1e10;

// The number of candidates of the grid, as a double: the product of the axes'
// sizes, which a whole number could not hold.
inline double gridSize(const Problem& problem) {
    double candidates = 1;
    for (const Axis& axis : problem.axes) candidates *= static_cast<double>(axis.size());
    return candidates;
}

}  // namespace lomi::cli::size
