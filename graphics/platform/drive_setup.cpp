#include "graphics/platform/drive_setup.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "graphics/platform/host_lock.h"

namespace lomi::platform {

namespace fs = std::filesystem;

void removeAbandonedSetUps(const fs::path& root) {
    const std::string head = root.filename().string() + ".setup-";
    std::vector<fs::path> abandoned;
    std::error_code error;
    fs::directory_iterator entries(root.parent_path().empty() ? fs::path(".") : root.parent_path(), error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (!name.starts_with(head) || name.size() == head.size() || name.size() > head.size() + 9) continue;
        const std::string digits = name.substr(head.size());
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        if (!processRunning(std::stol(digits))) abandoned.push_back(entries->path());
    }
    for (const fs::path& part : abandoned) fs::remove_all(part, error);
}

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
    if (fs::exists(fs::symlink_status(root, failure))) return true;

    fs::create_directories(root.parent_path(), failure);
    if (failure) {
        error = "cannot make " + root.parent_path().string() + ": " + failure.message();
        return false;
    }
    fs::path part = root;
    part += ".setup-" + std::to_string(::getpid());
    fs::remove_all(part, failure);
    fs::create_directory(part, failure);
    if (!failure) fs::copy(delivered, part / "varno", fs::copy_options::recursive, failure);
    if (!failure) fs::rename(part, root, failure);
    if (failure) {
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
