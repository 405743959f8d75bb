// A headless PC for the shell's tests that types a key script and keeps a
// snapshot of the screen (characters and colours) each time the program waits
// for a key, plus a scratch drive holding a message file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/platform/backend.h"
#include "graphics/platform/key_script.h"
#include "graphics/platform/pc.h"
#include "tests/support/temp_dir.h"

namespace lomi::services::testing {

struct CellColours {
    int text = -1;  // -1 when the cell shows no foreground pixel
    int background = -1;
    bool operator==(const CellColours&) const = default;
};

struct Snapshot {
    std::vector<std::u32string> rows;  // 25 rows of 80 characters (Unicode)
    platform::Frame frame;

    char32_t at(int row, int column) const;  // 1-based
    std::u32string text(int row, int column, int length) const;
    CellColours colours(int row, int column) const;
    // The column where the first non-blank character of the row lies between
    // the given columns, 0 when there is none.
    int firstNonBlank(int row, int fromColumn = 2, int toColumn = 79) const;
};

Snapshot snapshotOf(const platform::Pc& pc);

// What a recording PC saw: a snapshot at each wait for a key, and for each
// beep the number of key steps typed before it.
struct ScreenRecording {
    std::vector<Snapshot> snapshots;
    std::vector<int> beeps;
    int stepsTyped = 0;
};

// A headless backend that types one step of the script at each wait for a
// key, after a snapshot, saves the script's screenshots and notes the beeps;
// a wait after the last step fails the test and ends the process.
std::unique_ptr<platform::Backend> makeRecordingBackend(std::vector<platform::ScriptStep> steps,
                                                        std::shared_ptr<ScreenRecording> recording);

// Installs a PC of this hardware on this drive that types the key script
// through a recording backend; returns the PC it replaced. A script that
// cannot be read fails the test and types nothing.
std::unique_ptr<platform::Pc> installRecordingPc(const std::string& keyScript, platform::DisplayHardware hardware,
                                                 const std::filesystem::path& driveRoot,
                                                 std::shared_ptr<ScreenRecording> recording);

std::u32string fromCp437(const std::string& cp437);

// A message file with the given texts (code page 437), every other number
// up to the highest an empty text.
std::vector<std::uint8_t> messageFileBytes(const std::map<int, std::string>& texts);

// The program state is fresh for every test (tests/state); this adds the
// test's own drive and the recording PC.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Installs a PC of this hardware that types the script, one step at each
    // wait for a key; a wait after the last step fails the test.
    void startPc(const std::string& keyScript, platform::DisplayHardware hardware = platform::DisplayHardware::Vga);

    void useDeliveredMessages(const std::string& language);  // "it" or "en"
    void writeMessageFile(const std::vector<std::uint8_t>& bytes);

    const std::vector<Snapshot>& snapshots() const { return recording_->snapshots; }

    const test_support::TestDirectory scratch_;
    const std::filesystem::path driveRoot = scratch_.path();  // the test's own

private:
    std::shared_ptr<ScreenRecording> recording_;
};

}  // namespace lomi::services::testing
