// The output file prompt shared by the output commands: a title, a prompt and
// a 30-character file-name field in the work area, giving an open file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "graphics/platform/dos_files.h"

namespace lomi::output {

// Asks for a file name, proposing `proposedName`, and opens the file with
// `mode` (as DosFile::open). A name that cannot be opened brings the field
// back as it was typed. Nothing when the user leaves with Esc.
std::optional<platform::DosFile> outputFilePrompt(std::string_view title, std::string_view prompt,
                                                  std::string_view proposedName, std::string_view mode);

}  // namespace lomi::output
