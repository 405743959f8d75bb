// The test program's entry: GoogleTest with the program state reset before
// each test starts (before its fixture is made) and after it ends (after its
// fixture is gone), so no test sees what another one left.
#include <gtest/gtest.h>

#include "tests/state/fresh_state.h"

namespace {

class FreshStateForEveryTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { lomi::test_support::resetProgramState(); }
    void OnTestEnd(const ::testing::TestInfo&) override { lomi::test_support::resetProgramState(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateForEveryTest);
    return RUN_ALL_TESTS();
}
