/*
 * Checks that a single reset undoes a whole series of changes. Two PCs are installed in turn, then
 * the colours, layout, unit, profile and dimensions are altered through the accessors the rest of
 * the program shares. After the reset the same accessors are read back.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "design/current_profile.h"
#include "graphics/layout.h"
#include "graphics/platform/dos_files.h"
#include "graphics/platform/pc.h"
#include "graphics/platform/video_modes.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/units.h"
#include "tests/state/fresh_state.h"
#include "tests/support/delivered_drive.h"

namespace lomi::test_support {
namespace {

// Everything a test can leave behind is changed, then reset: the state must
// be the one a run starts with.
TEST(FreshState, ResetPutsBackEveryPieceOfProgramState) {
    const auto elsewhere = std::filesystem::temp_directory_path();
    platform::installPc(
        platform::makeHeadlessPc({.keyScript = "", .adapter = "mda", .driveRoot = deliveredDriveRoot()}));
    // Loaded while the delivered drive is still installed, because the next PC has another drive
    // root. A failed load would make the later count of 0 prove nothing.
    ASSERT_TRUE(services::loadResidentTexts());
    platform::installPc(platform::makeHeadlessPc({.keyScript = "", .adapter = "mda", .driveRoot = elsewhere}));
    services::colours().panel = 9;
    graphics::layout().nx = 123;
    services::setCurrentUnit(3);
    // The profile has to be there before the reset, or its absence afterwards would show nothing.
    ASSERT_TRUE(design::profileStore().replace());
    design::profileStore().setCurrentType(4);
    // Only the first value departs from the start values, so the last check hangs on that one
    // number.
    section::DimensionSet changed = section::DimensionMemory::startValues(section::Family::P2);
    changed.values[0] = 999;
    design::dimensionMemory().set(changed);

    resetProgramState();

    EXPECT_EQ(platform::pc().videoConfig().mode, platform::startMode(platform::DisplayHardware::Vga));
    EXPECT_EQ(platform::pc().drive().root(), deliveredDriveRoot());
    EXPECT_EQ(services::colours().panel, services::ColourScheme{}.panel);
    EXPECT_EQ(graphics::layout().nx, 0);
    EXPECT_EQ(services::currentUnit(), 0);
    EXPECT_EQ(services::residentTextCount(), 0);
    EXPECT_FALSE(design::profileStore().hasProfile());
    EXPECT_EQ(design::profileStore().currentType(), 0);
    EXPECT_EQ(design::dimensionMemory().get(section::Family::P2).values,
              section::DimensionMemory::startValues(section::Family::P2).values);
}

}  // namespace
}  // namespace lomi::test_support
