#include "catalogue/tests/screen_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "catalogue/search_criteria.h"
#include "design/current_profile.h"
#include "graphics/platform/backend.h"
#include "graphics/platform/key_script.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/units.h"
#include "graphics/stroke_font.h"
#include "tests/support/delivered_drive.h"

namespace lomi::catalogue::testing {
namespace {

// Types one step of the script at each blocking wait, after a snapshot.
class RecordingBackend : public platform::Backend {
public:
    RecordingBackend(std::vector<platform::ScriptStep> steps, std::shared_ptr<ScreenRecording> recording)
        : steps_(steps.begin(), steps.end()), recording_(std::move(recording)) {}

    void poll(const platform::Pc& pc, platform::KeyboardBuffer& keys, bool blocking) override {
        if (!blocking) return;  // keys already typed are all there is
        recording_->snapshots.push_back(services::testing::snapshotOf(pc));
        while (!steps_.empty() && steps_.front().kind != platform::ScriptStep::Kind::Keys) {
            if (steps_.front().kind == platform::ScriptStep::Kind::Shot && !pc.savePng(steps_.front().file))
                ADD_FAILURE() << "cannot write " << steps_.front().file;
            steps_.pop_front();
        }
        if (steps_.empty()) {
            // The program cannot be unwound from inside a wait; this test ends here.
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            std::fprintf(stderr, "FAILED %s.%s: the program waits for a key after the end of the key script\n",
                         test ? test->test_suite_name() : "?", test ? test->name() : "?");
            std::fflush(nullptr);
            std::_Exit(4);
        }
        for (const platform::Key& key : steps_.front().keys) keys.push(key);
        steps_.pop_front();
        ++recording_->stepsTyped;
    }
    void tone(int, int) override { recording_->beeps.push_back(recording_->stepsTyped); }
    std::uint32_t milliseconds() override { return ++clock_; }

private:
    std::deque<platform::ScriptStep> steps_;
    std::shared_ptr<ScreenRecording> recording_;
    std::uint32_t clock_ = 0;
};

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
    std::vector<platform::ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(platform::parseKeyScript(keyScript, steps, error)) << error;
    platform::PcSettings settings;
    settings.hardware = hardware;
    settings.driveRoot = driveRoot;
    auto made =
        std::make_unique<platform::Pc>(std::make_unique<RecordingBackend>(std::move(steps), recording_), settings);
    auto previous = platform::installPc(std::move(made));
    if (!installed_) previousPc_ = std::move(previous);
    installed_ = true;
}

}  // namespace lomi::catalogue::testing
