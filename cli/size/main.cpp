// lomi-size: the lightest welded sections of a grid that meet the requirements.
#include <unistd.h>

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/size/size_cli.h"
#include "graphics/platform/pc.h"

int main(int argc, char** argv) {
    lomi::section::sizing::cli::RunSettings settings;
    if (!lomi::platform::driveRootFromSettings(settings.driveRoot, settings.driveError)) settings.driveRoot.clear();
    settings.progressBar = isatty(STDERR_FILENO) != 0;
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    std::ios::sync_with_stdio(false);
    return lomi::section::sizing::cli::run(arguments, settings, std::cout, std::cerr);
}
