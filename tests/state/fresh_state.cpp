/*
 * Undoes what a test changed in state shared by the whole process: plain settings and stores are
 * overwritten, through the references their accessors return, with default-constructed values,
 * while files, texts and fonts are let go by calls of their own.
 */
#include "tests/state/fresh_state.h"

#include "design/current_profile.h"
#include "graphics/layout.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/text_screen.h"
#include "graphics/screen_services/units.h"
#include "graphics/stroke_font.h"
#include "tests/support/delivered_drive.h"

namespace lomi::test_support {

void resetProgramState() {
    platform::installPc(
        platform::makeHeadlessPc({.keyScript = "", .adapter = "vga", .driveRoot = deliveredDriveRoot()}));
    services::colours() = services::ColourScheme{};
    graphics::layout() = graphics::GraphicsLayout{};
    services::setCurrentUnit(0);
    services::closeMessageFile();
    services::releaseResidentTexts();
    // The outcome is dropped on purpose, since nothing here acts on it.
    static_cast<void>(services::takeOutcome());
    graphics::unloadStrokeFont();
    design::profileStore() = section::ProfileStore{};
    design::dimensionMemory() = section::DimensionMemory{};
}

}  // namespace lomi::test_support
