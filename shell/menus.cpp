/*
 * Each menu is a loop that redraws the whole screen, waits in select for one command or for the
 * last entry, and starts again on entry 0. The catalogue menu is itself a command of the main
 * menu, so its loop runs nested inside the main menu's select and returns there. Commands take no
 * arguments, so runMainMenu keeps the supplied set in a file-level variable before any menu runs,
 * and both the catalogue menu and the profile check read it from there.
 */
#include "shell/menus.h"

#include <memory>
#include <new>
#include <string>

#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/keys.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/text_screen.h"
#include "graphics/screen_services/units.h"
#include "shell/main_screen.h"

namespace lomi::shell {
namespace {

using lomi::platform::pc;
using namespace lomi::services;
namespace key = lomi::platform::key;

// Resident texts of the labels and the sub-menu title.
constexpr int mainMenuFirstText = 2;
// Also the label of main-menu entry 2 (2 + 2 = 4), so the sub-menu's title and the entry that
// opens it change together.
constexpr int catalogueTitleText = 4;
constexpr int catalogueFirstText = 30;
constexpr int checkSectionLabel = 900;  // message: the resident texts end before it

ShellCommands suppliedCommands;

// Borrows its entries: the table belongs to the caller and must outlive run.
struct Menu {
    MenuEntry* entries;
    int count;
    int firstRow;
    bool titled;
};

// A disabled entry under the highlight changes only its text colour and keeps the work background.
void drawEntry(const Menu& menu, int k, bool highlighted) {
    const ColourScheme& s = colours();
    const MenuEntry& e = menu.entries[k];
    if (highlighted)
        setColours(e.enabled ? s.highlightText : s.highlightedDisabledText,
                   e.enabled ? s.highlightBackground : s.workBackground);
    else
        setColours(e.enabled ? s.entryText : s.disabledEntryText, s.workBackground);
    if (e.message == 0) {
        writeCentred(menu.firstRow + k, residentText(e.text));
        return;
    }
    std::string label = readMessage(e.message);
    // Trailing blanks would count in the centring and push the label to the left.
    label.resize(trimTrailingSpace(label).size());
    writeCentred(menu.firstRow + k, label);
}

void drawMenu(const Menu& menu) {
    clearWorkArea();
    if (menu.titled) {
        setColours(colours().titleText, colours().titleBackground);
        writeCentred(1, residentText(catalogueTitleText));
    }
    // The highlight starts on entry 0 because select starts counting there; the two must agree.
    for (int k = 0; k < menu.count; ++k) drawEntry(menu, k, k == 0);
}

enum class Selection { Leave, CommandDone };

Selection select(const Menu& menu) {
    int c = 0;
    for (;;) {
        const platform::Key pressed = pc().readKey();
        if (platform::isExtended(pressed.character)) {
            if (pressed.scan != key::upScan && pressed.scan != key::downScan) continue;
            drawEntry(menu, c, false);
            c = stepCyclic(c, menu.count, pressed.scan);
            drawEntry(menu, c, true);
        } else if (pressed.character == key::enter) {
            // Leaving goes by position and is tested before enabled, so the last entry's null
            // command is never reached.
            if (c == menu.count - 1) return Selection::Leave;
            const MenuEntry& e = menu.entries[c];
            if (!e.enabled) continue;
            if (e.command) e.command();
            // Keys typed while the command ran would otherwise move or choose in the redrawn menu.
            discardPendingKeys();
            return Selection::CommandDone;
        }
    }
}

// Entries 1, 3, 4 and 6 of the main menu follow the current profile each
// time the menu is drawn, so a command that empties the store disables them.
void followCurrentProfile(const Menu& menu) {
    // The catalogue table has 4 entries, so indices 4 and 6 would lie beyond its end.
    if (menu.count != mainMenuEntries || menu.titled) return;
    const std::uint8_t enabled = suppliedCommands.hasCurrentProfile && suppliedCommands.hasCurrentProfile();
    for (int k : {1, 3, 4, 6}) menu.entries[k].enabled = enabled;
}

void run(const Menu& menu) {
    for (;;) {
        followCurrentProfile(menu);
        // A failure here leaves drawing to whatever mode is active.
        static_cast<void>(setUpTextScreen());
        drawMainScreen();
        // Must precede the outcome: the status line lies in the work area, which drawMenu clears.
        drawMenu(menu);
        // What the command just ended did, until the next command.
        if (const std::string outcome = takeOutcome(); !outcome.empty()) showStatus(outcome, colours().noteText);
        if (select(menu) == Selection::Leave) return;
    }
}

}  // namespace

int runMainMenu(const ShellCommands& commands) {
    suppliedCommands = commands;
    std::unique_ptr<MenuEntry[]> entries(new (std::nothrow) MenuEntry[mainMenuEntries]);
    if (!entries) return 1;
    // The check of the section stands before the last entry, which still leaves.
    constexpr int checkEntry = 6;
    const Command table[mainMenuEntries] = {
        commands.design,  commands.classification, runCatalogueMenu,      commands.dxfDrawing,
        commands.listing, chooseLengthUnit,        commands.checkSection, nullptr,
    };
    for (int k = 0; k < mainMenuEntries; ++k) {
        // Entry 6 has no resident text, so later entries step back by one: entry 5 takes text 7
        // and entry 7 takes text 8.
        const int resident = mainMenuFirstText + (k < checkEntry ? k : k - 1);
        entries[k] = {.enabled = 1, .text = resident, .command = table[k]};
    }
    // Replaces what the loop put here, which was the label of entry 5; a non-zero message takes
    // precedence over the text.
    entries[checkEntry] = {.enabled = 1, .command = table[checkEntry], .message = checkSectionLabel};
    run({entries.get(), mainMenuEntries, mainMenuFirstRow, false});
    return 0;
}

int runCatalogueMenu() {
    std::unique_ptr<MenuEntry[]> entries(new (std::nothrow) MenuEntry[catalogueMenuEntries]);
    // The calling menu ignores this status, so a failed allocation just brings the main menu back.
    if (!entries) return 1;
    const Command table[catalogueMenuEntries] = {
        suppliedCommands.searchCriteria,
        suppliedCommands.search,
        suppliedCommands.storeProfile,
        nullptr,
    };
    for (int k = 0; k < catalogueMenuEntries; ++k) entries[k] = {1, catalogueFirstText + k, table[k]};
    run({entries.get(), catalogueMenuEntries, catalogueMenuFirstRow, true});
    return 0;
}

}  // namespace lomi::shell
