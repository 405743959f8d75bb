// The lines of a batch on standard input that hold no profile.
#pragma once

#include <string_view>

namespace lomi::cli {

// A blank line, or a comment: a line whose first character after blanks is
// '#', so that a batch file can say what its profiles are. A name that
// begins with '#' is written in double quotes.
constexpr bool holdsNoProfile(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    return first == std::string_view::npos || line[first] == '#';
}

}  // namespace lomi::cli
