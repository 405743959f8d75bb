/*
 * Finds the delivered data from the running program's location and makes a missing drive from it.
 * deliveredDataFolder starts from a folder such as programFolder returns, and its result suits
 * setUpDrive's `delivered`.
 */
#include "graphics/platform/drive_setup.h"

#include <unistd.h>

#include <system_error>

namespace lomi::platform {

namespace fs = std::filesystem;

fs::path programFolder() {
    std::error_code failure;
    const fs::path program = fs::read_symlink("/proc/self/exe", failure);
    if (failure || program.empty()) return {};
    return program.parent_path();
}

std::optional<fs::path> deliveredDataFolder(const fs::path& programFolder) {
    if (programFolder.empty()) return std::nullopt;
    const fs::path root = programFolder.parent_path();
    for (const fs::path& candidate : {root / "share" / "lomi", root / "drive" / "varno"}) {
        std::error_code failure;
        if (fs::is_regular_file(candidate / "varno.msg", failure)) return candidate;
    }
    return std::nullopt;
}

bool setUpDrive(const fs::path& root, const fs::path& delivered, bool& made, std::string& error) {
    made = false;
    std::error_code failure;
    // symlink_status does not follow links, so even a dangling link at `root` counts as existing
    // and is left alone.
    if (fs::exists(fs::symlink_status(root, failure))) return true;

    fs::create_directories(root.parent_path(), failure);
    if (failure) {
        error = "cannot make " + root.parent_path().string() + ": " + failure.message();
        return false;
    }
    fs::path part = root;
    // For root "/home/u/drive" and process 1234 this is "/home/u/drive.setup-1234": the number
    // keeps simultaneous runs apart, and the same parent folder lets the rename work without
    // copying.
    part += ".setup-" + std::to_string(::getpid());
    // Clears what an earlier process with the same number may have left.
    fs::remove_all(part, failure);
    fs::create_directory(part, failure);
    if (!failure) fs::copy(delivered, part / "varno", fs::copy_options::recursive, failure);
    if (!failure) fs::rename(part, root, failure);
    if (failure) {
        // Saved first, since the clean-up below must not replace the reason reported.
        const std::string reason = failure.message();
        std::error_code ignored;
        fs::remove_all(part, ignored);
        // Another run may have made the drive in the meantime: then it is there.
        if (fs::is_directory(root, ignored)) return true;
        error = "cannot set up the drive " + root.string() + ": " + reason;
        return false;
    }
    made = true;
    return true;
}

}  // namespace lomi::platform
