// The text shell: from the text screen's set-up to the end of the main menu.
#pragma once

#include "shell/menus.h"

namespace lomi::shell {

// Runs the start-up checks, the main menu and the shutdown of the text
// shell. Returns the process exit status: 0 after the exit entry, 1 after a
// failed start-up check (its message written to standard output).
[[nodiscard]] int runTextShell(const ShellCommands& commands);

}  // namespace lomi::shell
