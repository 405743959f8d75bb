#include "design/graphics_restart.h"

#include <string_view>

#include "graphics/layout.h"
#include "shell/fatal.h"

namespace lomi::design {

namespace {
constexpr std::string_view kNoGraphics = "Errore nella inizializzazione della scheda grafica";
}  // namespace

void startGraphicsModeOrStop() {
    if (!graphics::startGraphicsMode()) shell::fatalStop(shell::FatalScreen::WriteThenRestore, kNoGraphics, 1);
}

}  // namespace lomi::design
