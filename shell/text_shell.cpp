/*
 * Runs the text part of the program from set-up to exit, each step needing the one before: screen,
 * texts, main screen, menu. The first step that fails ends the run with status 1 through
 * failedStartUp, which undoes the set-up just as the normal exit does.
 */
#include "shell/text_shell.h"

#include <string_view>

#include "graphics/platform/pc.h"
#include "graphics/screen_services/fatal.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/text_screen.h"
#include "shell/main_screen.h"

namespace lomi::shell {

using namespace lomi::services;
namespace {

int failedStartUp(std::string_view message) {
    // The mode is restored before writing, so that the message stays on the screen the user gets
    // back.
    platform::pc().restoreStartMode();
    writeToStandardOutput(message);
    releaseResidentTexts();
    return 1;
}

}  // namespace

int runTextShell(const ShellCommands& commands) {
    if (!setUpTextScreen()) return failedStartUp("Scheda grafica non compatibile.\n");
    if (!loadResidentTexts()) return failedStartUp("Errore nel caricamento dei messaggi.\n");
    if (!drawMainScreen()) return failedStartUp("Errore nell'inizializzazione dell'ambiente interattivo.\n");
    if (runMainMenu(commands) != 0) return failedStartUp("Errore nella gestione del men\x97.\n");
    platform::pc().restoreStartMode();
    releaseResidentTexts();
    return 0;
}

}  // namespace lomi::shell
