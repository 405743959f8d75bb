// The output file prompt shared by the output commands: a title, a prompt and
// a 30-character file-name field in the work area, giving an open file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/platform/dos_files.h"

namespace lomi::output {

// The file the prompt opened, and its name as typed (trailing blanks removed).
struct OutputFile {
    platform::DosFile file;
    std::string name;
};

// Asks for a file name, proposing `proposedName`, and opens the file with
// the writing `mode` to be replaced whole or not at all (as
// DosFile::openReplacing): the caller closes (or commits) it once every byte
// is written. A name in the data folder, or one that cannot be created, is
// refused on the status line, with the reason, and the field comes back as
// it was typed; an existing file is taken only after a yes to the question
// there. Nothing when the user leaves with Esc.
std::optional<OutputFile> outputFilePrompt(std::string_view title, std::string_view prompt,
                                           std::string_view proposedName, std::string_view mode);

// Tells, when the menu comes back, that the file was written: message n with
// the file's name ({1}, shortened from its start when the line is too short)
// and its size in bytes ({2}).
void reportWritten(int message, std::string_view name, std::int64_t bytes);

}  // namespace lomi::output
