/*
 * Wraps the graphics start so that a caller gets control back only with a mode running; otherwise
 * the message goes to fatalStop.
 */
#include "design/graphics_restart.h"

#include <string_view>

#include "graphics/screen_services/fatal.h"
#include "graphics/screens.h"

namespace lomi::design {

namespace {
constexpr std::string_view noGraphics = "Errore nella inizializzazione della scheda grafica";
}  // namespace

void startGraphicsModeOrStop() {
    if (!graphics::startGraphicsMode()) services::fatalStop(services::FatalScreen::WriteThenRestore, noGraphics, 1);
}

}  // namespace lomi::design
