/*
 * Fills a new drive folder from the delivered data, chooses the language of its message file, and
 * words the advice for a drive that lacks data. The path read from /proc/self/exe leads
 * deliveredDataFolder to the source folder that setUpDrive copies, and the code from driveLanguage
 * picks the message file laid over that copy. setUpDrive and removeAbandonedSetUps are tied by the
 * name of a partial copy, the drive's name plus ".setup-" and a process id, so a change to that
 * pattern must be made in both.
 */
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
    // Matches are gathered first and removed after the loop, since deleting entries during the
    // walk leaves it unspecified what the iterator still sees.
    std::vector<fs::path> abandoned;
    std::error_code error;
    // A bare name such as "drive" has an empty parent path, which cannot be opened as a directory,
    // hence ".". If opening fails, nothing is removed.
    fs::directory_iterator entries(root.parent_path().empty() ? fs::path(".") : root.parent_path(), error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        // One to nine characters may follow the head, so std::stol below cannot overflow. For a
        // root named "drive" the head has 12 characters, and names of 13 to 21 pass.
        if (!name.starts_with(head) || name.size() == head.size() || name.size() > head.size() + 9) continue;
        const std::string digits = name.substr(head.size());
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        // A partial copy whose process still runs may be in the middle of being filled, so it
        // stays.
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

const std::string& programName() {
    static const std::string name = [] {
        std::error_code failure;
        const std::string own = fs::read_symlink("/proc/self/exe", failure).filename().string();
        return !failure && (own == "lomi" || own.starts_with("lomi-")) ? own : std::string("lomi");
    }();
    return name;
}

std::string driveAdvice(const DriveFacts& facts, std::string_view missing, bool italian) {
    const std::string root = facts.root.string();
    const std::string varno = (facts.root / "varno").string();
    const std::string orUnset = facts.chosenByLomiDrive
                                    ? (italian ? ", o togliere LOMI_DRIVE per usare il disco predefinito"
                                               : ", or unset LOMI_DRIVE to use the default drive")
                                    : "";
    if (facts.delivered) {
        const std::string delivered = facts.delivered->string();
        std::error_code failure;
        if (fs::is_directory(facts.root / "varno", failure))
            return (italian ? "copiare " + delivered + "/" + std::string(missing) + " in " + varno
                            : "copy " + delivered + "/" + std::string(missing) + " into " + varno) +
                   orUnset;
        // setUpDrive leaves an existing root alone, so a chosen drive without varno must be filled
        // by hand, while the default one can be removed and made afresh.
        if (facts.chosenByLomiDrive)
            return italian ? "LOMI_DRIVE indica " + root + ", che non ha la cartella varno: copiare " + delivered +
                                 " come " + varno + orUnset
                           : "LOMI_DRIVE names " + root + ", which holds no folder varno: copy " + delivered + " to " +
                                 varno + orUnset;
        return italian ? root + " non ha la cartella varno: cancellare " + root +
                             ", e la prossima esecuzione rifà il disco da " + delivered
                       : root + " holds no folder varno: remove " + root + ", and the next run makes the drive from " +
                             delivered;
    }
    if (facts.buildTree)
        return italian ? "./scripts/build mette i file dei dati in drive/varno dell'albero di costruzione; LOMI_DRIVE "
                         "indica un altro disco"
                       : "./scripts/build delivers the data files to drive/varno of the build tree; LOMI_DRIVE names "
                         "another drive folder";
    return italian ? "l'installazione non ha i suoi file dei dati (share/lomi accanto alla cartella bin): reinstallare "
                     "lomi; LOMI_DRIVE indica un altro disco"
                   : "the installation lacks its data files (share/lomi beside its bin folder): reinstall lomi; "
                     "LOMI_DRIVE names another drive folder";
}

std::optional<fs::path> deliveredDataFolder(const fs::path& programFolder) {
    if (programFolder.empty()) return std::nullopt;
    const fs::path root = programFolder.parent_path();
    // The installed layout is tried first: a program in /usr/bin gets /usr/share/lomi if varno.msg
    // is there, and otherwise /usr/drive/varno is tried.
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
        // The first variable with a value decides alone: LC_ALL=C with LANG=it_IT.UTF-8 gives
        // "en", and LANG is not consulted.
        return DriveLanguage{.code = locale.starts_with("it") ? "it" : "en",
                             .reason = std::string(name) + "=" + locale};
    }
    return DriveLanguage{.code = "en", .reason = "no locale set"};
}

bool setUpDrive(const fs::path& root, const fs::path& delivered, std::string_view languageCode, bool& made,
                std::string& error) {
    made = false;
    std::error_code failure;
    // symlink_status does not follow links, so even a dangling link at root counts as existing and
    // is left alone, with made still false.
    if (fs::exists(fs::symlink_status(root, failure))) return true;

    fs::create_directories(root.parent_path(), failure);
    if (failure) {
        error = "cannot make " + root.parent_path().string() + ": " + failure.message();
        return false;
    }
    fs::path part = root;
    // Appends to the last component without a separator: "/home/u/drive" becomes
    // "/home/u/drive.setup-4321", a sibling, as rename cannot move a folder across file systems.
    part += ".setup-" + std::to_string(::getpid());
    // Process ids are reused, so a killed run may have left a folder of this very name.
    fs::remove_all(part, failure);
    fs::create_directory(part, failure);
    // Each step runs only if failure is still clear, so the first error skips the rest, including
    // the rename, and its reason is the one reported.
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
    // Reached only after this call's own rename; a run that lost the race has returned true above
    // with made false.
    made = true;
    return true;
}

}  // namespace lomi::platform
