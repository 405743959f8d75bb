/*
 * Gives a test a scratch drive and empty criteria, and swaps a recording PC in for the length of
 * the test.
 */
#include "catalogue/tests/screen_fixture.h"

#include "catalogue/search_criteria.h"
#include "tests/support/delivered_drive.h"

namespace lomi::catalogue::testing {
void CatalogueScreenTest::SetUp() {
    test_support::copyDeliveredDrive(driveRoot);
    searchCriteria() = SearchCriteria{};  // the rest of the program state is reset for every test
}

void CatalogueScreenTest::TearDown() {
    searchCriteria() = SearchCriteria{};
    if (installed_) platform::installPc(std::move(previousPc_));
    installed_ = false;
}

void CatalogueScreenTest::startPc(const std::string& keyScript, platform::DisplayHardware hardware) {
    auto previous = services::testing::installRecordingPc(keyScript, hardware, driveRoot, recording_);
    // Only the first call keeps what it replaced; on a second, previous is this test's own PC, not
    // the one TearDown must restore.
    if (!installed_) previousPc_ = std::move(previous);
    installed_ = true;
}

}  // namespace lomi::catalogue::testing
