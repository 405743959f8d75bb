// Shared piece of the stroke-text and input-line tests: a headless 640 x 480
// screen.
#pragma once

#include <filesystem>
#include <string>

#include "graphics/platform/pc.h"
#include "tests/support/delivered_drive.h"

namespace lomi::graphics::test {

// Installs a headless VGA PC in the 640 x 480 graphics mode (with the layout
// filled in); the test's fresh state takes it away after the test.
class HeadlessScreen {
public:
    explicit HeadlessScreen(std::string keyScript = "",
                            std::filesystem::path driveRoot = test_support::deliveredDriveRoot());

    platform::Frame frame() const;
    // Pixels whose palette index differs between the two frames.
    static long differingPixels(const platform::Frame& a, const platform::Frame& b);
};

}  // namespace lomi::graphics::test
