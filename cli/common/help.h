// What every command-line program here answers the way the GNU tools do:
// --help (-h) and --version (-V) on standard output with status 0, and a
// refused command line ends with a pointer to --help on standard error.
#pragma once

#include <iosfwd>
#include <string_view>

namespace lomi::cli {

inline bool asksHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }
inline bool asksVersion(std::string_view argument) { return argument == "--version" || argument == "-V"; }

// "lomi-size 0.1"
void writeVersion(std::ostream& out, std::string_view program);

// "Try 'lomi-size --help' for more information."
void writeTryHelp(std::ostream& err, std::string_view program);

}  // namespace lomi::cli
