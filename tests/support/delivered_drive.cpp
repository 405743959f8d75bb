/*
 * Puts the data files of the build on a test's own drive and runs the program there through the
 * shell. The copy functions fill the drive first. runHeadless then joins the folder, environment
 * and redirections into one command, with its paths quoted, and leaves the running to runShell.
 */
#include "tests/support/delivered_drive.h"

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace lomi::test_support {

namespace fs = std::filesystem;

namespace {

std::string quoted(const fs::path& path) { return shellQuoted(path.string()); }

}  // namespace

std::string shellQuoted(const std::string& text) {
    std::string word = "'";
    // A quote closes the word, adds an escaped quote and opens the word again: it's becomes
    // 'it'\''s'.
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

int runShell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path deliveredDriveRoot() { return fs::path(LOMI_DRIVE_DIR).parent_path(); }

void copyDeliveredDrive(const fs::path& driveRoot) {
    fs::create_directories(driveRoot / "varno");
    // No overwrite option is given, so fs::copy throws when one of the files is already there.
    fs::copy(LOMI_DRIVE_DIR, driveRoot / "varno", fs::copy_options::recursive);
}

void copyDeliveredFonts(const fs::path& driveRoot) {
    fs::create_directories(driveRoot / "varno" / "fonts");
    fs::copy(fs::path(LOMI_DRIVE_DIR) / "fonts", driveRoot / "varno" / "fonts", fs::copy_options::recursive);
}

int runHeadless(const HeadlessRun& run) {
    // If cd fails, && skips the program and the status returned is that of cd.
    const std::string command =
        "cd " + quoted(run.folder) + " && LOMI_VIDEO=headless LOMI_KEYS=" + quoted(run.keyScript) +
        " LOMI_DRIVE=" + quoted(run.driveRoot) + " " + quoted(run.program) + " > stdout.txt 2> stderr.txt";
    return runShell(command);
}

}  // namespace lomi::test_support
