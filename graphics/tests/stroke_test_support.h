// Shared piece of the stroke-text and input-line tests: a headless 640 x 480
// screen.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "graphics/platform/pc.h"
#include "tests/support/delivered_drive.h"

namespace lomi::graphics::test {

// Installs a headless VGA PC in the 640 x 480 graphics mode (with the layout
// filled in) for the lifetime of the object; restores the previous PC after.
class HeadlessScreen {
public:
    explicit HeadlessScreen(std::string keyScript = "",
                            std::filesystem::path driveRoot = test_support::deliveredDriveRoot());
    ~HeadlessScreen();
    HeadlessScreen(const HeadlessScreen&) = delete;
    HeadlessScreen& operator=(const HeadlessScreen&) = delete;

    platform::Frame frame() const;
    // Pixels whose palette index differs between the two frames.
    static long differingPixels(const platform::Frame& a, const platform::Frame& b);

private:
    std::unique_ptr<platform::Pc> previous_;
};

}  // namespace lomi::graphics::test
