// lomi-size run in the test's process on the given arguments (and the drive
// of --store); its status and its standard output and error given back as
// text. Beside it, what its tests share: an output's lines, a number written
// as the programs write it.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/common/numbers.h"
#include "cli/size/size_cli.h"

namespace lomi::cli::size {

struct ProgramRun {
    int status = -1;
    std::string out, err;
};

inline ProgramRun runSize(const std::vector<std::string>& arguments, const std::filesystem::path& drive = {}) {
    std::vector<std::string_view> views(arguments.begin(), arguments.end());
    RunSettings settings;
    settings.driveRoot = drive;
    settings.driveError = "no drive";
    std::ostringstream out, err;
    ProgramRun run;
    run.status = size::run(views, settings, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

template <typename Number>
std::string valueText(Number value) {
    std::string text;
    appendNumber(text, value);
    return text;
}

}  // namespace lomi::cli::size
