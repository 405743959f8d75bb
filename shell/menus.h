// The two text-mode menus: the main menu and the catalogue sub-menu.
#pragma once

#include <cstdint>

namespace lomi::shell {

// A menu command; the menu ignores its status. Null stands for a command
// that is not part of this build: choosing it returns at once.
using Command = int (*)();

struct MenuEntry {
    std::uint8_t enabled = 1;
    int text = 0;               // index of the label among the resident texts
    Command command = nullptr;  // none for the last entry, which leaves
    // The label as a message of the file instead, for an entry that came
    // after the resident texts were closed by their end mark; 0: none.
    int message = 0;
};

// The commands other parts of the program supply to the menus.
struct ShellCommands {
    Command design = nullptr;          // main menu 0
    Command classification = nullptr;  // main menu 1
    Command dxfDrawing = nullptr;      // main menu 3
    Command listing = nullptr;         // main menu 4
    Command checkSection = nullptr;    // main menu 6
    Command searchCriteria = nullptr;  // catalogue 0
    Command search = nullptr;          // catalogue 1
    Command storeProfile = nullptr;    // catalogue 2
    // Whether a current profile exists: entries 1, 3, 4 and 6 are enabled
    // exactly when it does. None means never.
    bool (*hasCurrentProfile)() = nullptr;
};

constexpr int mainMenuEntries = 8;
constexpr int catalogueMenuEntries = 4;
constexpr int mainMenuFirstRow = 6;  // rows of the work area
constexpr int catalogueMenuFirstRow = 8;

// Runs the main menu until its last entry is chosen: 0, or 1 when its table
// cannot be allocated.
[[nodiscard]] int runMainMenu(const ShellCommands& commands);

// The command of main-menu entry 2: 0 when left, 1 when its table cannot be
// allocated.
[[nodiscard]] int runCatalogueMenu();

}  // namespace lomi::shell
