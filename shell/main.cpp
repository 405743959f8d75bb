// lomi: design of welded steel sections.
#include <iostream>

#include "catalogue/criteria_editor.h"
#include "catalogue/search_screen.h"
#include "catalogue/store_command.h"
#include "check/check_command.h"
#include "classify/classification_command.h"
#include "design/current_profile.h"
#include "design/grid.h"
#include "drawing/title_screen.h"
#include "graphics/platform/pc.h"
#include "graphics/platform/window_backend.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screens.h"
#include "output/dxf_command.h"
#include "output/listing_command.h"
#include "shell/command_line.h"
#include "shell/main_screen.h"
#include "shell/menus.h"
#include "shell/text_shell.h"

int main(int argc, char** argv) {
    using namespace lomi;
    if (const auto answered = shell::answerCommandLine({argv + 1, argv + argc}, std::cout, std::cerr)) return *answered;
    platform::useWindowBackend();
    platform::pc().restoreStartMode();

    // A graphics mode is set once to learn the display; without one the
    // program cannot work and ends silently.
    if (!graphics::probeGraphicsMode()) return 1;
    // The message file comes first: without it the program can say nothing,
    // and a missing drive is told by its path. Its language is then known
    // to the title screen's messages; the text shell loads the texts anew.
    static_cast<void>(services::loadResidentTexts());
    drawing::showTitleScreen();

    shell::ShellCommands commands{};
    commands.design = design::designCommand;
    commands.searchCriteria = catalogue::editSearchCriteria;
    commands.search = catalogue::searchCatalogue;
    commands.storeProfile = catalogue::storeCurrentProfile;
    commands.dxfDrawing = output::dxfDrawingCommand;
    commands.listing = output::listingCommand;
    commands.classification = classify::classificationCommand;
    commands.checkSection = check::checkSectionCommand;
    check::useMainScreen(shell::drawMainScreen);
    commands.hasCurrentProfile = [] { return design::profileStore().hasProfile(); };
    const int status = shell::runTextShell(commands);

    platform::pc().restoreStartMode();
    return status;
}
