// Ending the program at once on an error that cannot be recovered.
#pragma once

#include <string_view>

namespace lomi::shell {

enum class FatalScreen {
    None,              // leave the screen as it is
    RestoreVideo,      // restore the default video mode, then write the message
    WriteThenRestore,  // write the message on the screen, then restore the mode
    ClearScreen,       // clear the screen, then write the message
};

// Writes the message to standard output (or the screen, as `screen` says)
// and ends the process with the status.
[[noreturn]] void fatalStop(FatalScreen screen, std::string_view message, int status);

}  // namespace lomi::shell
