// The output file prompt shared by the output commands: a title, a prompt and
// a 30-character file-name field in the work area, giving an open file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "graphics/platform/dos_files.h"

namespace lomi::output {

inline constexpr int fileNameWidth = 30;

// Results of the file-name field.
inline constexpr int fieldAccepted = 0;  // left with Enter
inline constexpr int fieldEscaped = 2;   // left with Esc

// Edits `name` (padded or cut to 30 characters first) in the field at work
// area (row, column). Typing overwrites: there is no insert mode. The first
// key decides: Enter keeps the name, a printable character starts a new one,
// the right arrow starts editing at its second character.
int fileNameField(std::string& name, int row, int column);

// Asks for a file name, proposing `proposedName`, and opens the file with
// `mode` (as DosFile::open). A name that cannot be opened brings the field
// back as it was typed. Nothing when the user leaves with Esc.
std::optional<platform::DosFile> outputFilePrompt(std::string_view title, std::string_view prompt,
                                                  std::string_view proposedName, std::string_view mode);

}  // namespace lomi::output
