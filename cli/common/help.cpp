/*
 * Writes the version line and the pointer to --help to the stream the caller hands in.
 */
#include "cli/common/help.h"

#include <ostream>

namespace lomi::cli {

void writeVersion(std::ostream& out, std::string_view program) { out << program << " " LOMI_VERSION "\n"; }

void writeTryHelp(std::ostream& err, std::string_view program) {
    err << "Try '" << program << " --help' for more information.\n";
}

}  // namespace lomi::cli
