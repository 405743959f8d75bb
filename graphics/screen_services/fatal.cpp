/*
 * Ends the process on an unrecoverable error: the emulated screen is dealt with first, while it
 * still exists, then the message goes out as UTF-8.
 */
#include "graphics/screen_services/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics/platform/cp437.h"
#include "graphics/platform/pc.h"

namespace lomi::services {

void writeToStandardOutput(std::string_view cp437) {
    // The program's texts are code page 437; the host's terminal reads UTF-8.
    const std::string utf8 = platform::cp437ToUtf8(cp437);
    // Written by size, so the text needs no terminating zero, and no newline is added.
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
}

void fatalStop(FatalScreen screen, std::string_view message, int status) {
    using namespace lomi::platform;
    switch (screen) {
        case FatalScreen::None: break;
        case FatalScreen::RestoreVideo: pc().restoreStartMode(); break;
        case FatalScreen::WriteThenRestore:
            pc().outText(message);
            pc().restoreStartMode();
            break;
        case FatalScreen::ClearScreen: pc().clearScreen(Clear::Screen); break;
    }
    writeToStandardOutput(message);
    // Destructors of the callers' local objects do not run.
    std::exit(status);
}

}  // namespace lomi::services
