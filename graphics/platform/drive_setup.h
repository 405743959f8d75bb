// The first run of an installation: a default drive that does not exist yet
// is made from the delivered data files, so a fresh account can start at
// once. Only the platform's own files are copied; what they hold is not read.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lomi::platform {

// The folder of the running program (from /proc/self/exe), empty when the
// host does not say: where its installed data and its window module are
// looked for, never the current directory.
std::filesystem::path programFolder();

// Where the delivered contents of "\varno" lie for the running program:
// share/lomi beside the bin/ folder of an installation, or drive/varno of a
// build tree (the programs lie one folder below its root). None when neither
// holds the message file.
std::optional<std::filesystem::path> deliveredDataFolder(const std::filesystem::path& programFolder);

// Makes the drive `root` (with its folder varno) from the delivered data
// when `root` does not exist; an existing path is left as it is. The copy is
// made beside `root` and renamed into place, so an interrupted set-up leaves
// no half-filled drive. False with the reason in `error` when it cannot be
// made; `made` tells whether this call made it.
bool setUpDrive(const std::filesystem::path& root, const std::filesystem::path& delivered, bool& made,
                std::string& error);

// Removes the partial copies "ROOT.setup-PID" beside `root` that set-ups
// killed before their rename left, those whose process is no longer running.
void removeAbandonedSetUps(const std::filesystem::path& root);

}  // namespace lomi::platform
