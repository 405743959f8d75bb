// lomi-size: the lightest welded sections of a grid that meet the requirements.
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/common/program_opening.h"
#include "cli/size/size_cli.h"
#include "graphics/platform/pc.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    lomi::cli::size::RunSettings settings;
    // --help and --version answer without a drive (and make none on a first run).
    const bool answersOnly = std::any_of(arguments.begin(), arguments.end(), [](std::string_view argument) {
        return lomi::cli::asksHelp(argument) || lomi::cli::asksVersion(argument);
    });
    if (!answersOnly && !lomi::platform::driveRootFromSettings(settings.driveRoot, settings.driveError))
        settings.driveRoot.clear();
    if (std::string error; !answersOnly && !lomi::platform::lockWaitFromSettings(settings.lockWait, error)) {
        std::cerr << "lomi-size: " << error << '\n';
        return lomi::cli::exitBadInput;
    }
    settings.progressBar = isatty(STDERR_FILENO) != 0;
    std::ios::sync_with_stdio(false);
    return lomi::cli::size::run(arguments, settings, std::cout, std::cerr);
}
