// The data files the build delivers for the "\varno" directory, and the built
// program run on a copy of them as a user would run it.
#pragma once

#include <filesystem>
#include <string>

namespace lomi::test_support {

// The drive root whose "varno" folder holds the delivered files of the build.
std::filesystem::path deliveredDriveRoot();

// Copies the delivered files into <driveRoot>/varno, made if missing: the
// message file, stroke font, empty catalogue and index files and the raster
// fonts of "varno/fonts", as ./scripts/run puts them on the user's drive.
void copyDeliveredDrive(const std::filesystem::path& driveRoot);

// Only the raster fonts, into <driveRoot>/varno/fonts: for a whole-program
// run on a drive a test fills itself. Every run of the program needs them,
// since the title screen ends the program when it finds no font.
void copyDeliveredFonts(const std::filesystem::path& driveRoot);

// A word for sh -c that stays one word whatever the text holds, quotes
// included.
std::string shellQuoted(const std::string& text);

// Runs the command with sh -c; its exit status, -1 when it did not exit
// normally.
int runShell(const std::string& command);

// What a headless run of the program needs; relative paths are taken from
// `folder`, the run's current directory.
struct HeadlessRun {
    std::filesystem::path program;
    std::filesystem::path folder;
    std::filesystem::path keyScript;  // a key-script file
    std::filesystem::path driveRoot;
};

// Runs the program headless with the key script; its standard output and
// error go to stdout.txt and stderr.txt in the folder. Returns the exit
// status, -1 when it did not exit normally.
int runHeadless(const HeadlessRun& run);

}  // namespace lomi::test_support
