/*
 * Puts a headless PC behind the platform calls, starts its graphics mode and counts the pixels
 * that differ between two frames.
 */
#include "graphics/tests/stroke_test_support.h"

#include <gtest/gtest.h>

#include "graphics/layout.h"
#include "graphics/screens.h"

namespace lomi::graphics::test {

HeadlessScreen::HeadlessScreen(std::string keyScript, std::filesystem::path driveRoot) {
    platform::installPc(platform::makeHeadlessPc({std::move(keyScript), "vga", std::move(driveRoot)}));
    EXPECT_TRUE(startGraphicsMode());
    EXPECT_EQ(layout().nx, 640);
    EXPECT_EQ(layout().ny, 480);
}

// Shows the PC installed last, whichever object is asked.
platform::Frame HeadlessScreen::frame() const { return platform::pc().renderScreen(); }

long HeadlessScreen::differingPixels(const platform::Frame& a, const platform::Frame& b) {
    // Unlike sizes count the pixels of both frames, and the loop below stays within b.
    if (a.width != b.width || a.height != b.height) return static_cast<long>(a.pixels.size() + b.pixels.size());
    long count = 0;
    for (std::size_t k = 0; k < a.pixels.size(); ++k) count += a.pixels[k] != b.pixels[k];
    return count;
}

}  // namespace lomi::graphics::test
