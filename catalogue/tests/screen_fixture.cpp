#include "catalogue/tests/screen_fixture.h"

#include "catalogue/search_criteria.h"
#include "design/current_profile.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/units.h"
#include "graphics/stroke_font.h"
#include "tests/support/delivered_drive.h"

namespace lomi::catalogue::testing {
namespace {

void resetRun() {
    searchCriteria() = SearchCriteria{};
    design::profileStore() = section::ProfileStore{};
    design::dimensionMemory() = section::DimensionMemory{};
    services::setCurrentUnit(0);
    services::closeMessageFile();
    services::releaseResidentTexts();
    graphics::unloadStrokeFont();  // read again from the test's own drive
}

}  // namespace

void CatalogueScreenTest::SetUp() {
    test_support::copyDeliveredDrive(driveRoot);
    resetRun();
}

void CatalogueScreenTest::TearDown() {
    resetRun();
    if (installed_) platform::installPc(std::move(previousPc_));
    installed_ = false;
}

void CatalogueScreenTest::startPc(const std::string& keyScript, platform::DisplayHardware hardware) {
    auto previous = services::testing::installRecordingPc(keyScript, hardware, driveRoot, recording_);
    if (!installed_) previousPc_ = std::move(previous);
    installed_ = true;
}

}  // namespace lomi::catalogue::testing
