// A headless PC for the catalogue screens' tests: it types a key script one
// step at each wait for a key, keeps a snapshot of the screen at every wait,
// saves the script's screenshots and notes when the speaker sounds, on a scratch drive holding the
// delivered files. Each test starts with empty criteria, no current profile,
// the start dimensions and millimetres.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "graphics/platform/pc.h"
#include "graphics/screen_services/tests/text_screen_fixture.h"
#include "tests/support/temp_dir.h"

namespace lomi::catalogue::testing {

using services::testing::Snapshot;

using services::testing::ScreenRecording;

class CatalogueScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Installs a PC of this hardware that types the script; a wait after its
    // last step fails the test.
    void startPc(const std::string& keyScript, platform::DisplayHardware hardware = platform::DisplayHardware::Vga);

    // The screen at each wait for a key, the first before any key is typed.
    const std::vector<Snapshot>& snapshots() const { return recording_->snapshots; }
    // For each beep, the number of key steps typed before it.
    const std::vector<int>& beeps() const { return recording_->beeps; }

    const test_support::TestDirectory scratch_;
    const std::filesystem::path driveRoot = scratch_.path();

private:
    std::shared_ptr<ScreenRecording> recording_ = std::make_shared<ScreenRecording>();
    std::unique_ptr<platform::Pc> previousPc_;
    bool installed_ = false;
};

}  // namespace lomi::catalogue::testing
