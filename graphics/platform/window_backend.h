// The desktop window (SDL2) showing the emulated screen.
#pragma once

#include <memory>
#include <string>

#include "graphics/platform/backend.h"

namespace lomi::platform {

// scale 0 picks an integer scale that fits the desktop.
// Returns nullptr with a message in error when no window can be opened.
std::unique_ptr<Backend> makeWindowBackend(int scale, std::string& error);

}  // namespace lomi::platform
