// Opens the window module the first time a window is wanted.
#include "graphics/platform/window_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "graphics/platform/drive_setup.h"
#include "graphics/platform/window_backend.h"

namespace lomi::platform {

namespace {

namespace fs = std::filesystem;

// The module's maker once it has been opened; the module stays loaded.
WindowBackendMaker openedMaker = nullptr;

// Looks beside the program first, then in the sibling lib/lomi folder: for /opt/x/bin that is
// /opt/x/lib/lomi. openedMaker is set only on full success, so a failed attempt is repeated at the
// next call.
bool openModule(std::string& error) {
    const fs::path folder = programFolder();
    if (folder.empty()) {
        error = "cannot find the program's own folder for the window module " + std::string(windowModuleName);
        return false;
    }
    // With an error code the file test returns false instead of throwing, so an unreadable place
    // counts as not found.
    std::error_code failure;
    const fs::path candidates[] = {folder / windowModuleName, folder.parent_path() / "lib" / "lomi" / windowModuleName};
    const fs::path* found = nullptr;
    for (const fs::path& candidate : candidates)
        if (fs::is_regular_file(candidate, failure)) {
            found = &candidate;
            break;
        }
    if (!found) {
        error = "no window module " + std::string(windowModuleName) + " in " + candidates[0].parent_path().string() +
                " or " + candidates[1].parent_path().lexically_normal().string();
        return false;
    }
    // RTLD_NOW makes unresolved symbols fail here, with a message, rather than later in the middle
    // of a call.
    void* module = dlopen(found->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* reason = dlerror();
        error = "cannot load the window module " + found->string() + ": " + (reason ? reason : "unknown reason");
        return false;
    }
    const auto* entry = static_cast<const WindowModule*>(dlsym(module, "lomi_window_module"));
    // The interface number is compared before the maker is used, since a module built for another
    // interface could expect different arguments or classes.
    if (!entry || entry->interface != windowModuleInterface || !entry->makeBackend) {
        dlclose(module);
        error = "the window module " + found->string() + " does not belong to this program";
        return false;
    }
    openedMaker = entry->makeBackend;
    return true;
}

std::unique_ptr<Backend> makeBackendFromModule(int scale, std::string& error) {
    if (!openedMaker && !openModule(error)) return nullptr;
    return openedMaker(scale, error);
}

}  // namespace

// Only registers the maker; no library is loaded until a window is requested.
void useWindowBackend() { setWindowBackendMaker(&makeBackendFromModule); }

}  // namespace lomi::platform
