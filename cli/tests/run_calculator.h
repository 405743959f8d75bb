// lomi-section run in the test's process on the given arguments and
// standard input; its standard output and error are given back as text.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/section/section_cli.h"

namespace lomi::section {

inline int runCommand(std::vector<std::string_view> arguments, const std::string& input, std::string& out,
                      std::string& err) {
    std::istringstream in(input);
    std::ostringstream outStream, errStream;
    const int status = lomi::cli::section::run(arguments, in, outStream, errStream);
    out = outStream.str();
    err = errStream.str();
    return status;
}

}  // namespace lomi::section
