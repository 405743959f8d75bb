// lomi-catalogue: the catalogue of stored profiles from the command line.
#include <chrono>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/catalogue/catalogue_cli.h"
#include "graphics/platform/pc.h"

// Settings for the drive root and lock wait are read just for commands that need a drive; for the
// rest, run gets an empty root and a zero wait.
int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    std::filesystem::path root;
    std::string error;
    std::chrono::milliseconds lockWait{};
    if (lomi::cli::catalogue::needsDrive(arguments) && (!lomi::platform::driveRootFromSettings(root, error) ||
                                                        !lomi::platform::lockWaitFromSettings(lockWait, error))) {
        std::cerr << "lomi-catalogue: " << error << '\n';
        return lomi::cli::exitBadInput;
    }
    // Must come before the first stream output; the error output above returns straight away.
    std::ios::sync_with_stdio(false);
    return lomi::cli::catalogue::run(arguments, root, std::cin, std::cout, std::cerr, lockWait);
}
