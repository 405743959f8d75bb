// The desktop window (SDL2) showing the emulated screen.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/platform/backend.h"

namespace lomi::platform {

// The window, made inside the window module (window_module.h). scale 0 picks
// an integer scale that fits the desktop. Returns nullptr with a message in
// error when no window can be opened.
std::unique_ptr<Backend> makeWindowBackend(int scale, std::string& error);

// Lets LOMI_VIDEO=window (the default) open this window: the window module is
// opened when the first window is made; when it is missing or cannot be
// loaded, the window cannot be opened (a bad setting).
void useWindowBackend();

// How desktop key presses become BIOS keys. Kept apart from the window so
// that they can be checked without one; the arguments are SDL's scancode and
// modifier values of a key-down event.
//
// Keys that type a character (letters, digits, punctuation, space, and the
// keypad with Num Lock on) give nothing here: they arrive as text input,
// which knows the keyboard layout.
std::optional<Key> biosKeyFromPress(int sdlScancode, unsigned sdlModifiers);

// The BIOS scan code of a physical key (0 when it has none), given with the
// characters that its text input produces.
int biosScanCode(int sdlScancode);

// The keys of a text input event (UTF-8), each with the scan code given;
// characters that code page 437 lacks are dropped.
std::vector<Key> biosKeysFromText(std::string_view utf8, int scan);

}  // namespace lomi::platform
