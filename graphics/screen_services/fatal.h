// Ending the program at once on an error that cannot be recovered.
#pragma once

#include <string_view>

namespace lomi::services {

enum class FatalScreen {
    None,              // leave the screen as it is
    RestoreVideo,      // restore the default video mode, then write the message
    WriteThenRestore,  // write the message on the screen, then restore the mode
    ClearScreen,       // clear the screen, then write the message
};

// Acts on the screen as `screen` says, writes the message (code page 437)
// to standard output and ends the process with the status. With
// WriteThenRestore the message is also written on the emulated screen.
[[noreturn]] void fatalStop(FatalScreen screen, std::string_view message, int status);

// Writes code page 437 text to standard output, as the host shows it.
void writeToStandardOutput(std::string_view cp437);

}  // namespace lomi::services
