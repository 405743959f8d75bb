// Starting the graphics mode for the design screens.
#pragma once

namespace lomi::design {

// Starts the graphics mode; without one the design cannot go on, so the
// program stops with the fixed message and status 1.
void startGraphicsModeOrStop();

}  // namespace lomi::design
