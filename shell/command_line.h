// The program's own command line: only --help and --version, answered
// before anything of the emulated PC starts (so no window opens).
#pragma once

#include <iosfwd>
#include <optional>
#include <string_view>
#include <vector>

namespace lomi::shell {

// The exit status when the arguments are answered here (--help, --version,
// or a bad argument), none when the program is to start.
std::optional<int> answerCommandLine(const std::vector<std::string_view>& arguments, std::ostream& out,
                                     std::ostream& err);

}  // namespace lomi::shell
