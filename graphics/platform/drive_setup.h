// The first run of an installation: a default drive that does not exist yet
// is made from the delivered data files, so a fresh account can start at
// once. Only the platform's own files are copied; what they hold is not read.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lomi::platform {

// The folder of the running program (from /proc/self/exe), empty when the
// host does not say: where its installed data and its window module are
// looked for, never the current directory.
std::filesystem::path programFolder();

// The name the running program reports under: its own file's name when that
// is one of lomi's commands (lomi, lomi-section, ...), else "lomi".
const std::string& programName();

// Where the delivered contents of "\varno" lie for the running program:
// share/lomi beside the bin/ folder of an installation, or drive/varno of a
// build tree (the programs lie one folder below its root). None when neither
// holds the message file.
std::optional<std::filesystem::path> deliveredDataFolder(const std::filesystem::path& programFolder);

// What is known of the drive in use, for advice on a drive that lacks the
// program's data.
struct DriveFacts {
    std::filesystem::path root;                      // the drive
    bool chosenByLomiDrive = false;                  // LOMI_DRIVE names it
    std::optional<std::filesystem::path> delivered;  // the delivered data of the running program
    bool buildTree = false;                          // the program runs from a build tree
};

// What to do about a drive that lacks `missing` (a name in its folder varno,
// "varno.msg" or "fonts"), fitting how the program was started: copy the
// delivered data of this installation or build tree, unset LOMI_DRIVE, or
// build or reinstall when the delivered data are missing too. One line,
// without the program's name and the line end, in English or Italian.
std::string driveAdvice(const DriveFacts& facts, std::string_view missing, bool italian);

// The facts of this run's drive `root` (reads LOMI_DRIVE).
DriveFacts driveFacts(const std::filesystem::path& root);

// The language of the message file a new drive gets, and what chose it.
struct DriveLanguage {
    std::string code;    // "it" or "en"
    std::string reason;  // "LOMI_LANG=en", "LANG=it_IT.UTF-8", "no locale set"
};

// LOMI_LANG when set ("it" or "en"; anything else is refused, with the
// reason in `error`), else the first of LC_ALL, LC_MESSAGES and LANG that is
// set and not empty: Italian for a locale beginning with "it", English for
// any other and when none is set. `setting` gives a variable's value, empty
// when it is unset.
std::optional<DriveLanguage> driveLanguage(const std::function<std::string(const char*)>& setting, std::string& error);

// Makes the drive `root` (with its folder varno) from the delivered data
// when `root` does not exist; an existing path is left as it is, whatever
// language it has. The drive's varno.msg is the delivered varno-CODE.msg of
// the language when there is one (else the delivered varno.msg). The copy is
// made beside `root` and renamed into place, so an interrupted set-up leaves
// no half-filled drive. False with the reason in `error` when it cannot be
// made; `made` tells whether this call made it.
bool setUpDrive(const std::filesystem::path& root, const std::filesystem::path& delivered,
                std::string_view languageCode, bool& made, std::string& error);

// Removes the partial copies "ROOT.setup-PID" beside `root` that set-ups
// killed before their rename left, those whose process is no longer running.
void removeAbandonedSetUps(const std::filesystem::path& root);

}  // namespace lomi::platform
