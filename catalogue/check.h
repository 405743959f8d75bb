// Verifies the catalogue on a drive: every catalogue file against its size
// and its family, and every index file against the catalogue files.
#pragma once

#include <string>
#include <vector>

#include "graphics/platform/dos_files.h"

namespace lomi::catalogue {

// One line per fault, each beginning with the DOS path of the file; empty
// when the files are consistent. A file that cannot be checked because
// another one is faulty is not reported again.
std::vector<std::string> checkCatalogueFiles(const platform::DosDrive& drive);

}  // namespace lomi::catalogue
