// The window backend as a module of its own, "lomi-window.so", opened only
// when a program shows its window: a headless run loads none of the
// window's libraries (SDL2 and the many libraries that come with it).
//
// The module is looked for next to the executable (the build tree), then in
// ../lib/lomi beside the executable's folder (an installed program), both
// found from the executable's own path, never from the current directory or
// the environment. The program exports its platform functions for the module.
#pragma once

#include "graphics/platform/pc.h"

namespace lomi::platform {

inline constexpr const char* windowModuleName = "lomi-window.so";
// What the module holds under the C name below; the interface number
// changes whenever the module and the program would no longer fit.
inline constexpr int windowModuleInterface = 1;
struct WindowModule {
    int interface;
    WindowBackendMaker makeBackend;
};

}  // namespace lomi::platform

extern "C" {
extern const lomi::platform::WindowModule lomi_window_module;
}
