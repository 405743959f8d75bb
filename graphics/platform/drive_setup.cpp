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

std::optional<DriveLanguage> driveLanguage(const std::function<std::string(const char*)>& setting, std::string& error) {
    if (const std::string chosen = setting("LOMI_LANG"); !chosen.empty()) {
        if (chosen != "it" && chosen != "en") {
            error = "LOMI_LANG must be \"it\" or \"en\", not \"" + chosen + "\"";
            return std::nullopt;
        }
        return DriveLanguage{.code = chosen, .reason = "LOMI_LANG=" + chosen};
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string locale = setting(name);
        if (locale.empty()) continue;
        return DriveLanguage{.code = locale.starts_with("it") ? "it" : "en",
                             .reason = std::string(name) + "=" + locale};
    }
    return DriveLanguage{.code = "en", .reason = "no locale set"};
}

bool setUpDrive(const fs::path& root, const fs::path& delivered, std::string_view languageCode, bool& made,
                std::string& error) {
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
    const fs::path language = delivered / ("varno-" + std::string(languageCode) + ".msg");
    std::error_code absent;  // no file of the language: the delivered varno.msg stays
    if (!failure && fs::is_regular_file(language, absent))
        fs::copy_file(language, part / "varno" / "varno.msg", fs::copy_options::overwrite_existing, failure);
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
